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
morvela_add_qt_test(tst_test_definition LIBRARIES morvela_test_definitions)
morvela_add_qt_test(tst_answer_sheet LIBRARIES morvela_test_definitions)
morvela_add_qt_test(tst_answer_sheet_model LIBRARIES morvela_test_definitions)
morvela_add_qt_test(tst_window_size LIBRARIES morvela_window)
set(wine_unit tst_test_definition tst_answer_sheet tst_answer_sheet_model tst_window_size)

# The real window, with the fonts Windows (here Wine) has.
morvela_add_qt_test(tst_test_window LIBRARIES morvela_test_definitions morvela_window)
add_test(NAME tst_test_window_scale_2 COMMAND tst_test_window)
set_tests_properties(tst_test_window_scale_2 PROPERTIES ENVIRONMENT QT_SCALE_FACTOR=2)
morvela_add_qt_test(tst_focus_mark LIBRARIES morvela_window)
morvela_add_qt_test(tst_window_monkey LIBRARIES morvela_test_definitions morvela_window)
morvela_add_qt_test(tst_window_style LIBRARIES morvela_test_definitions morvela_window)
set(wine_window tst_test_window tst_test_window_scale_2 tst_focus_mark tst_window_monkey
    tst_window_style)

set_tests_properties(${wine_unit} PROPERTIES LABELS "unit;wine" TIMEOUT 300)
set_tests_properties(${wine_window} PROPERTIES LABELS "window;wine" TIMEOUT 300)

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
