# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# A program is declared once, with morvela_add_program; everything else reads it from here.
#
#   morvela_add_program(ID org.morvela.Example NAME "Example" DIR example_test
#                       HEADER example_test.h ACCESSOR ExampleTest ROW example [MARK 2]
#                       SUMMARY "..." SUMMARY_RU "..." TOPICS "..." TOPICS_RU "...")
#
# DIR holds the test's definition, a file pair whose HEADER declares the accessor ACCESSOR(),
# and the program's entry, DIR/main.cpp. The program is built and installed as NAME with its
# desktop entry, AppStream data, manual page and icons (the picture, with MARK drawn on it where
# given, so that the programs' icons tell them apart). SUMMARY says in a line which test it is
# and on what, to tell it from the other programs in a menu or a software centre. Its test is
# named ROW in the tests' tables (their rows, tests/content/ROW.txt).
#
# Whatever reads the programs (the tests, the screenshots, the benchmarks, the package) takes
# the list of their targets from the global property MORVELA_PROGRAMS and each one's facts
# from properties of its target: MORVELA_ID, MORVELA_NAME, MORVELA_ROW, MORVELA_MARK,
# MORVELA_DIR (its built files), MORVELA_SCREENSHOT (the name of its picture in
# assets/screenshots/), MORVELA_DEFINITION (the library of its test), MORVELA_HEADER and
# MORVELA_ACCESSOR.

set(MORVELA_ICON_SIZES 16 24 32 48 64 128 256)
# The sizes title bars and task bars draw the window's own icon at.
set(MORVELA_WINDOW_ICON_SIZES 16 32 48)

# One of a program's icons, made from the picture by make_icon: OUTPUT.png for the theme,
# OUTPUT.argb as bare pixels; MARK is the program's mark, or empty.
function(morvela_make_icon output size mark)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:make_icon> ${PROJECT_SOURCE_DIR}/assets/winter_pine.jpg ${size}
                ${output} ${mark}
        DEPENDS make_icon ${PROJECT_SOURCE_DIR}/assets/winter_pine.jpg
        VERBATIM)
endfunction()

function(morvela_add_program)
    cmake_parse_arguments(PARSE_ARGV 0 arg ""
        "ID;NAME;DIR;HEADER;ACCESSOR;ROW;MARK;SUMMARY;SUMMARY_RU;TOPICS;TOPICS_RU" "")
    foreach(required IN ITEMS ID NAME DIR HEADER ACCESSOR ROW SUMMARY SUMMARY_RU TOPICS TOPICS_RU)
        if(NOT arg_${required})
            message(FATAL_ERROR "morvela_add_program: ${required} is missing")
        endif()
    endforeach()
    set(source ${PROJECT_SOURCE_DIR}/${arg_DIR})
    set(binary ${PROJECT_BINARY_DIR}/${arg_DIR})

    # The test's definition, its header's file pair, a library the tests link too.
    set(definition morvela_${arg_DIR})
    string(REGEX REPLACE "\\.h$" ".cpp" definition_source ${arg_HEADER})
    add_library(${definition} STATIC ${source}/${arg_HEADER} ${source}/${definition_source})
    target_include_directories(${definition} PUBLIC ${source})
    target_link_libraries(${definition} PUBLIC morvela_engine PRIVATE morvela_classic_window)

    # The program; its target's name has no blank, its file's name may.
    string(REPLACE " " "_" program "${arg_NAME}")
    morvela_add_executable(${program} ${source}/main.cpp)
    set_target_properties(${program} PROPERTIES OUTPUT_NAME "${arg_NAME}"
        RUNTIME_OUTPUT_DIRECTORY ${binary})
    target_compile_definitions(${program} PRIVATE MORVELA_DESKTOP_ID="${arg_ID}")
    target_link_libraries(${program} PRIVATE ${definition} morvela_window)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

    # Icons, installed in the theme; those of the window's title bar also compiled in, as bare
    # pixels that the window shows as they lie.
    set(theme_icons)
    foreach(size IN LISTS MORVELA_ICON_SIZES)
        set(icon ${binary}/icons/${size}/${arg_ID}.png)
        morvela_make_icon(${icon} ${size} "${arg_MARK}")
        list(APPEND theme_icons ${icon})
        install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(icons_${program} ALL DEPENDS ${theme_icons})
    if(WIN32)
        morvela_windows_program(${program} "${arg_NAME}" ${arg_ID} "${theme_icons}")
    endif()
    set(icons)
    foreach(size IN LISTS MORVELA_WINDOW_ICON_SIZES)
        set(icon ${binary}/icons/${size}/${arg_ID}.argb)
        morvela_make_icon(${icon} ${size} "${arg_MARK}")
        set_source_files_properties(${icon} PROPERTIES QT_RESOURCE_ALIAS ${size}.argb)
        list(APPEND icons ${icon})
    endforeach()
    # Uncompressed, so that the pixels are read where they lie.
    morvela_add_resources(${program} "icon_${program}" PREFIX "/morvela/icon" OPTIONS --no-compress
        FILES ${icons})

    # The desktop entry, AppStream data and manual page, from one template each.
    set(APP_ID ${arg_ID})
    set(APP_NAME ${arg_NAME})
    set(APP_EXEC ${arg_NAME})
    if(arg_NAME MATCHES " ")
        set(APP_EXEC "\"${arg_NAME}\"")
    endif()
    set(APP_TOPICS_LIST ${arg_TOPICS})
    set(APP_TOPICS "Questions: ${arg_TOPICS}.")
    set(APP_TOPICS_RU ${arg_TOPICS_RU})
    set(APP_SUMMARY ${arg_SUMMARY})
    set(APP_SUMMARY_RU ${arg_SUMMARY_RU})
    string(TOLOWER "${arg_NAME}" screenshot)
    string(REPLACE " " "-" screenshot "${screenshot}.png")
    set(templates ${PROJECT_SOURCE_DIR}/assets/desktop)
    configure_file(${templates}/app.desktop.in ${binary}/${arg_ID}.desktop @ONLY)
    configure_file(${templates}/app.metainfo.xml.in ${binary}/${arg_ID}.metainfo.xml @ONLY)
    # The manual pages, English and Russian, each named after the command, blank and all. On
    # their NAME line the name's blanks are no-break spaces (UTF-8 C2 A0), since whatis and
    # apropos skip a name with a blank in it.
    string(ASCII 194 160 no_break_space)
    string(REPLACE " " "${no_break_space}" APP_MAN_NAME "${arg_NAME}")
    # Elsewhere in the text a blank that neither breaks nor stretches.
    string(REPLACE " " "\\ " APP_ROFF_NAME "${arg_NAME}")
    set(manuals)
    foreach(language IN ITEMS en ru)
        set(suffix)
        set(folder man1)
        if(NOT language STREQUAL "en")
            set(suffix .${language})
            set(folder ${language}/man1)
        endif()
        set(page ${binary}/${arg_ID}${suffix}.1)
        configure_file(${templates}/app${suffix}.1.in ${page} @ONLY)
        set(manual "${binary}/man/${folder}/${arg_NAME}.1.gz")
        add_custom_command(OUTPUT ${manual}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${binary}/man/${folder}
            COMMAND gzip -9 -n -c ${page} > ${manual}
            DEPENDS ${page}
            VERBATIM)
        list(APPEND manuals ${manual})
        install(FILES ${manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder})
    endforeach()
    add_custom_target(manual_${arg_ID} ALL DEPENDS ${manuals})
    install(FILES ${binary}/${arg_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${binary}/${arg_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    set_property(GLOBAL APPEND PROPERTY MORVELA_PROGRAMS ${program})
    set_target_properties(${program} PROPERTIES
        MORVELA_ID ${arg_ID} MORVELA_NAME "${arg_NAME}" MORVELA_ROW ${arg_ROW}
        MORVELA_MARK "${arg_MARK}" MORVELA_DIR ${binary} MORVELA_SCREENSHOT ${screenshot}
        MORVELA_DEFINITION ${definition} MORVELA_HEADER ${arg_HEADER}
        MORVELA_ACCESSOR ${arg_ACCESSOR})
endfunction()

# Writes PROJECT_BINARY_DIR/programs.tsv, one line a program: its desktop id, its name, the
# folder of its built files below PROJECT_BINARY_DIR and its test's row name in the test tables,
# for the tests that read the list.
function(morvela_write_program_list)
    get_property(programs GLOBAL PROPERTY MORVELA_PROGRAMS)
    set(lines)
    foreach(program IN LISTS programs)
        foreach(fact IN ITEMS ID NAME DIR ROW)
            get_target_property(${fact} ${program} MORVELA_${fact})
        endforeach()
        file(RELATIVE_PATH DIR ${PROJECT_BINARY_DIR} ${DIR})
        string(APPEND lines "${ID}\t${NAME}\t${DIR}\t${ROW}\n")
    endforeach()
    file(WRITE ${PROJECT_BINARY_DIR}/programs.tsv "${lines}")
endfunction()
