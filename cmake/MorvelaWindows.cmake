# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The programs on Windows: each with its icon, version information and manifest compiled in; then
# one folder of everything they load, the installer made from it, the portable archive of it and
# the source archive beside them.

# Windows 7 SP1 is the oldest the programs run on: the headers declare nothing newer, so that a
# direct call of a later function fails to compile; such a function is looked up while the
# program runs, with what to do without it.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)

# A program's resources: the icon from the same pixels as its Linux icons, version information
# in Russian and English, and the manifest (per-monitor DPI awareness, the Windows versions it was
# made for).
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

# MinGW's runtime, which the programs and Qt load. GCC's own unwinds by SEH on 64-bit Windows, by
# DWARF tables on 32-bit.
set(MORVELA_MINGW_RUNTIME)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(libgcc libgcc_s_dw2-1.dll)
else()
    set(libgcc libgcc_s_seh-1.dll)
endif()
foreach(library IN ITEMS libstdc++-6.dll ${libgcc} libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "MinGW's ${library} is not found by ${CMAKE_CXX_COMPILER}")
    endif()
    get_filename_component(folder ${path} DIRECTORY)
    list(APPEND MORVELA_MINGW_RUNTIME ${folder})
endforeach()
list(REMOVE_DUPLICATES MORVELA_MINGW_RUNTIME)

# The command that lays out the folder and makes the installer and the archives in OUT, for the
# build and for the test that makes them signed.
function(morvela_package_command variable out)
    get_property(programs GLOBAL PROPERTY MORVELA_PROGRAMS)
    get_property(icons GLOBAL PROPERTY MORVELA_WINDOWS_ICONS)
    list(GET icons 0 icon)
    set(files)
    foreach(target IN LISTS programs)
        list(APPEND files $<TARGET_FILE:${target}>)
    endforeach()
    set(${variable} ${CMAKE_COMMAND} -E env PYTHON=${MORVELA_PYTHON}
        ${PROJECT_SOURCE_DIR}/windows/package.sh ${out} ${PROJECT_VERSION} ${MORVELA_QT_PREFIX}
        ${CMAKE_OBJDUMP} ${CMAKE_STRIP} ${icon} ${MORVELA_MINGW_RUNTIME} -- ${files} PARENT_SCOPE)
endfunction()

# After both programs are declared: the folder, the installer, the Windows Installer package and
# the archives, in build-windows/.
function(morvela_windows_package)
    find_program(MORVELA_WIXL wixl)
    find_program(MORVELA_MSIBUILD msibuild)
    if(NOT MORVELA_WIXL OR NOT MORVELA_MSIBUILD)
        message(FATAL_ERROR "The Windows Installer package needs wixl and msibuild "
                            "(./dev.sh windows installs wixl and msitools)")
    endif()
    get_property(programs GLOBAL PROPERTY MORVELA_PROGRAMS)
    get_property(icons GLOBAL PROPERTY MORVELA_WINDOWS_ICONS)
    morvela_package_command(command ${PROJECT_BINARY_DIR})
    set(stem morvela-${PROJECT_VERSION})
    set(outputs ${PROJECT_BINARY_DIR}/${stem}-setup.exe ${PROJECT_BINARY_DIR}/${stem}-windows.zip
                ${PROJECT_BINARY_DIR}/${stem}-source.tar.xz ${PROJECT_BINARY_DIR}/${stem}.msi)
    # The programs as laid out in the folder, which the benchmarks and the UIA tests start.
    foreach(target IN LISTS programs)
        get_target_property(name ${target} MORVELA_NAME)
        list(APPEND outputs "${PROJECT_BINARY_DIR}/Morvela/${name}.exe")
    endforeach()
    file(GLOB screenshots ${PROJECT_SOURCE_DIR}/assets/screenshots/*.png)
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${command}
        DEPENDS ${programs} ${icons}
                ${PROJECT_SOURCE_DIR}/windows/package.sh ${PROJECT_SOURCE_DIR}/windows/installer.nsi
                ${PROJECT_SOURCE_DIR}/windows/make_installer.sh ${PROJECT_SOURCE_DIR}/windows/make_msi.py
                ${PROJECT_SOURCE_DIR}/windows/make_guide.py ${PROJECT_SOURCE_DIR}/windows/sign.sh
                ${PROJECT_SOURCE_DIR}/windows/qt-source.txt.in
                ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/README.ru.md ${screenshots}
        BYPRODUCTS ${PROJECT_BINARY_DIR}/${stem}.wxs
        VERBATIM)
    add_custom_target(windows_package ALL DEPENDS ${outputs})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL morvela_windows_package)
