# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The programs on Windows: each with its icon, version information and manifest compiled in; then
# one folder of everything they load, the installer made from it and the portable archive of it.

# A program's resources: the icon from the same pixels as its Linux icons, version information
# in Russian and English, and the manifest (per-monitor DPI awareness, Windows 10 and 11).
function(morvela_windows_program target name id pngs)
    if(NOT MORVELA_PYTHON)
        message(FATAL_ERROR "The Windows build needs a python3 with pyatspi, Xlib and pytest "
                            "(./dev.sh windows installs python3-pyatspi, python3-xlib, python3-pytest)")
    endif()
    set(binary ${CMAKE_CURRENT_BINARY_DIR}/windows/${target})
    set(ico ${binary}/${target}.ico)
    add_custom_command(OUTPUT ${ico}
        COMMAND ${MORVELA_PYTHON} ${PROJECT_SOURCE_DIR}/windows/make_ico.py ${ico} ${pngs}
        DEPENDS ${PROJECT_SOURCE_DIR}/windows/make_ico.py ${pngs}
        VERBATIM)
    set(APP_NAME ${name})
    set(APP_ICON ${ico})
    set(APP_MANIFEST ${PROJECT_SOURCE_DIR}/windows/morvela.manifest)
    string(REPLACE "." "," APP_VERSION_COMMAS "${PROJECT_VERSION}.0")
    configure_file(${PROJECT_SOURCE_DIR}/windows/program.rc.in ${binary}/${target}.rc @ONLY)
    set_source_files_properties(${binary}/${target}.rc PROPERTIES
        OBJECT_DEPENDS "${ico};${APP_MANIFEST}")
    target_sources(${target} PRIVATE ${binary}/${target}.rc)
    # No console window of its own: it is started from the Start menu.
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    set_property(GLOBAL APPEND PROPERTY MORVELA_WINDOWS_ICONS ${ico})
endfunction()

# MinGW's runtime, which the programs and Qt load.
set(MORVELA_MINGW_RUNTIME)
foreach(library IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "MinGW's ${library} is not found by ${CMAKE_CXX_COMPILER}")
    endif()
    get_filename_component(folder ${path} DIRECTORY)
    list(APPEND MORVELA_MINGW_RUNTIME ${folder})
endforeach()
list(REMOVE_DUPLICATES MORVELA_MINGW_RUNTIME)

# After both programs are declared: the folder, the installer and the archive, in build-windows/.
function(morvela_windows_package)
    get_property(programs GLOBAL PROPERTY MORVELA_PROGRAMS)
    get_property(icons GLOBAL PROPERTY MORVELA_WINDOWS_ICONS)
    list(GET icons 0 icon)
    set(files)
    set(targets)
    foreach(target IN LISTS programs)
        list(APPEND files $<TARGET_FILE:${target}>)
        list(APPEND targets ${target})
    endforeach()
    set(stem morvela-${PROJECT_VERSION})
    set(outputs ${PROJECT_BINARY_DIR}/${stem}-setup.exe ${PROJECT_BINARY_DIR}/${stem}-windows.zip)
    add_custom_command(OUTPUT ${outputs} ${PROJECT_BINARY_DIR}/Morvela/Morvela.exe
        COMMAND ${PROJECT_SOURCE_DIR}/windows/package.sh ${PROJECT_BINARY_DIR} ${PROJECT_VERSION}
                ${QT6_INSTALL_PREFIX} ${CMAKE_OBJDUMP} ${CMAKE_STRIP} ${icon}
                ${MORVELA_MINGW_RUNTIME} -- ${files}
        DEPENDS ${targets} ${icons} ${PROJECT_SOURCE_DIR}/windows/package.sh
                ${PROJECT_SOURCE_DIR}/windows/installer.nsi
                ${PROJECT_SOURCE_DIR}/windows/make_installer.sh
        VERBATIM)
    add_custom_target(windows_package ALL DEPENDS ${outputs})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL morvela_windows_package)
