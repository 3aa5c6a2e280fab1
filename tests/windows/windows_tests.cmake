# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The tests of the Windows build, run under Wine: included by tests/CMakeLists.txt on Windows
# before the test programs marked WINE are declared there. Each test program runs in a Wine prefix
# of its own (wine_run.sh), finding Qt's DLLs and MinGW's runtime where they lie. The end-to-end
# test of the installer and the portable folder carries the labels "installer" and "wine".
set(wine_dll_path)
foreach(folder IN ITEMS ${QT6_INSTALL_PREFIX}/bin ${MORVELA_MINGW_RUNTIME})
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
