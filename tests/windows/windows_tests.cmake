# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The tests of the Windows build, run under Wine: included by tests/CMakeLists.txt on Windows.
# Each test program runs in a Wine prefix of its own (wine_run.sh), finding Qt's DLLs and MinGW's
# runtime where they lie. Labels: "wine" on all, with "unit" or "window" as on Linux, and
# "installer" on the end-to-end test of the installer and the portable folder.
set(wine_dll_path)
foreach(folder IN ITEMS ${QT6_INSTALL_PREFIX}/bin ${MORVELA_MINGW_RUNTIME})
    list(APPEND wine_dll_path --dll-path ${folder})
endforeach()
# The window tests show their windows on a private X server with room for the whole window, also
# at scale factor 2, through Qt's Windows platform and Wine's display driver: as on Windows.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine_run.sh ${wine_dll_path}
    --screen 3840x2160 --qt-test)

# The engine and the window's pure functions.
morvela_add_qt_test(tst_test_definition LABELS unit wine LIBRARIES morvela_test_definitions)
morvela_add_qt_test(tst_answer_sheet LABELS unit wine LIBRARIES morvela_test_definitions)
morvela_add_qt_test(tst_answer_sheet_model LABELS unit wine LIBRARIES morvela_test_definitions)
morvela_add_qt_test(tst_window_size LABELS unit wine LIBRARIES morvela_window)
set(wine_unit tst_test_definition tst_answer_sheet tst_answer_sheet_model tst_window_size)

# The real window, through Qt's Windows platform: the rule and its keys, what assistive tools
# read, the texts fitting their controls, the title bar and the end. Not the faces the fonts
# resolve to, which are Linux's in tst_window_fonts: Wine has neither "MS Sans Serif" with
# Cyrillic nor "Microsoft Sans Serif", and the window takes the fallback of the desktop's.
set(wine_window)
foreach(test IN ITEMS tst_window_rule tst_window_accessibility tst_window_text_fit
                      tst_window_title_bar)
    morvela_add_qt_test(${test} LABELS window wine
        LIBRARIES morvela_test_definitions morvela_window)
    list(APPEND wine_window ${test})
endforeach()
morvela_add_qt_test(tst_focus_mark LABELS window wine LIBRARIES morvela_window)
morvela_add_qt_test(tst_window_monkey LABELS window wine
    LIBRARIES morvela_test_definitions morvela_window)
list(APPEND wine_window tst_focus_mark tst_window_monkey)

set_tests_properties(${wine_unit} ${wine_window} PROPERTIES TIMEOUT 300)
# Many windows, each slow to come up under Wine.
set_tests_properties(tst_window_rule tst_window_accessibility PROPERTIES TIMEOUT 900)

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
