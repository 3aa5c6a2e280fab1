# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The tests of the Windows build, run under Wine: included by tests/CMakeLists.txt on Windows
# before the test programs marked WINE are declared there. Each test program runs in a Wine prefix
# of its own (wine_run.sh), finding Qt's DLLs and MinGW's runtime where they lie. The end-to-end
# test of the installer and the portable folder carries the labels "installer" and "wine".
set(wine_dll_path)
foreach(folder IN ITEMS ${MORVELA_QT_PREFIX}/bin ${MORVELA_MINGW_RUNTIME})
    list(APPEND wine_dll_path --dll-path ${folder})
endforeach()
# The window tests show their windows on a private X server with room for the whole window, also
# at scale factor 2, through Qt's Windows platform and Wine's display driver: as on Windows.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_run.sh ${wine_dll_path}
    --screen 3840x2160 --qt-test)

# End to end: the installer, the installed programs, the portable folder and the uninstaller,
# under Wine on a private X server, with the native build's tools (the answer key, screenshots).
# Screenshots in build-windows/shots/.
add_test(NAME wine_installer
    COMMAND ${MORVELA_PYTHON} -m pytest --confcutdir ${CMAKE_CURRENT_SOURCE_DIR}/windows
            ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_windows.py
            --build-dir ${PROJECT_BINARY_DIR} --morvela-version ${PROJECT_VERSION}
            --content-dir ${CMAKE_CURRENT_SOURCE_DIR}/content
            --facts ${MORVELA_HOST_TOOLS}/tests/program_facts
            --window-shot ${MORVELA_HOST_TOOLS}/tests/window_shot
            --shot-dir ${PROJECT_BINARY_DIR}/shots)
set_tests_properties(wine_installer PROPERTIES LABELS "installer;wine" TIMEOUT 900
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

# What the build hands on besides the programs: the guides as HTML, the name of Qt's source, the
# source archive.
add_test(NAME windows_package_contents
    COMMAND ${MORVELA_PYTHON} -m pytest -p no:cacheprovider
            --confcutdir ${CMAKE_CURRENT_SOURCE_DIR}/windows
            ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_package_contents.py
            --build-dir ${PROJECT_BINARY_DIR} --morvela-version ${PROJECT_VERSION}
            --source-dir ${PROJECT_SOURCE_DIR})
set_tests_properties(windows_package_contents PROPERTIES LABELS "installer" TIMEOUT 120
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

# The check of what a Windows program asks of Windows, tried on every Windows build: on programs
# made with this build's compiler to ask for what Windows 7 lacks, and its reading of import tables
# against objdump's.
add_test(NAME windows_import_checker
    COMMAND ${MORVELA_PYTHON} -m pytest -p no:cacheprovider
            --confcutdir ${CMAKE_CURRENT_SOURCE_DIR}/windows
            ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_import_checker.py
            --build-dir ${PROJECT_BINARY_DIR} --morvela-version ${PROJECT_VERSION}
            --objdump ${CMAKE_OBJDUMP} --compiler ${CMAKE_CXX_COMPILER})
set_tests_properties(windows_import_checker PROPERTIES LABELS "installer" TIMEOUT 120
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

# What the 32-bit build, the one for Windows 7 SP1 and later, asks of Windows: read from the
# import tables of every program and DLL of its folder. The 64-bit build is for Windows 10 and 11.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_test(NAME windows7_imports
        COMMAND ${MORVELA_PYTHON} -m pytest -p no:cacheprovider
                --confcutdir ${CMAKE_CURRENT_SOURCE_DIR}/windows
                ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_imports.py
                --build-dir ${PROJECT_BINARY_DIR} --morvela-version ${PROJECT_VERSION})
    set_tests_properties(windows7_imports PROPERTIES LABELS "installer" TIMEOUT 120
        ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
endif()

# Signed builds: the build's own packaging command, written here for the test with @OUT@ for its
# folder, run with a certificate made for the test.
morvela_package_command(package_command @OUT@)
string(JOIN "\n" package_command ${package_command})
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/package-command.txt CONTENT "${package_command}")
add_test(NAME wine_signing
    COMMAND ${MORVELA_PYTHON} -m pytest -p no:cacheprovider
            --confcutdir ${CMAKE_CURRENT_SOURCE_DIR}/windows
            ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_signing.py
            --build-dir ${PROJECT_BINARY_DIR} --morvela-version ${PROJECT_VERSION})
set_tests_properties(wine_signing PROPERTIES LABELS "installer;wine" TIMEOUT 900
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

# The Windows Installer package under Wine's msiexec, in a Wine prefix of its own (it runs beside
# wine_installer): installed, its programs started, upgraded and downgraded by packages of other
# versions that the test makes with the same generator, and removed. It takes the options every
# test under Wine takes, and the generator and the icon the package carries.
get_property(windows_icons GLOBAL PROPERTY MORVELA_WINDOWS_ICONS)
list(GET windows_icons 0 product_icon)
add_test(NAME wine_msi
    COMMAND ${MORVELA_PYTHON} -m pytest --confcutdir ${CMAKE_CURRENT_SOURCE_DIR}/windows
            ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_msi.py
            --build-dir ${PROJECT_BINARY_DIR} --morvela-version ${PROJECT_VERSION}
            --make-msi ${PROJECT_SOURCE_DIR}/windows/make_msi.py --msi-icon ${product_icon}
            --content-dir ${CMAKE_CURRENT_SOURCE_DIR}/content
            --facts ${MORVELA_HOST_TOOLS}/tests/program_facts
            --window-shot ${MORVELA_HOST_TOOLS}/tests/window_shot
            --shot-dir ${PROJECT_BINARY_DIR}/shots)
set_tests_properties(wine_msi PROPERTIES LABELS "installer;wine" TIMEOUT 600
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

# The installer as a deployment tool runs it: its refusals, upgrades and the uninstaller's, under
# Wine in a prefix of its own (so it runs beside wine_installer), with installers of an older and
# a newer version made from the same script for it.
find_program(MORVELA_MAKENSIS makensis REQUIRED)
# Any icon does for them: NSIS's own.
find_file(MORVELA_NSIS_ICON modern-install.ico PATHS /usr/share/nsis/Contrib/Graphics/Icons
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_test(NAME wine_installer_faults
    COMMAND ${MORVELA_PYTHON} -m pytest --confcutdir ${CMAKE_CURRENT_SOURCE_DIR}/windows
            ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_installer.py
            --build-dir ${PROJECT_BINARY_DIR} --morvela-version ${PROJECT_VERSION}
            --content-dir ${CMAKE_CURRENT_SOURCE_DIR}/content
            --facts ${MORVELA_HOST_TOOLS}/tests/program_facts
            --window-shot ${MORVELA_HOST_TOOLS}/tests/window_shot
            --shot-dir ${PROJECT_BINARY_DIR}/shots
            --make-installer ${PROJECT_SOURCE_DIR}/windows/make_installer.sh
            --makensis ${MORVELA_MAKENSIS}
            --icon ${MORVELA_NSIS_ICON})
set_tests_properties(wine_installer_faults PROPERTIES LABELS "installer;wine" TIMEOUT 1800
    ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)
