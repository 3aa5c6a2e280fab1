// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

// The start of a program: builds the window of a test, shows it and runs the event loop until
// the program ends; returns the program's exit status. The desktop id names the program's desktop
// entry and icon.
//
// What a start settles before the window opens, so that a bad start ends cleanly and a run leaves
// no trace: the program takes no arguments (given any, it says so on one line and ends with
// status 2); without a display or a screen the toolkit's message ends it with status 1 rather
// than an abort and a core file; so does a thread the toolkit cannot make, rather than a hang,
// and a display with too few colours to draw on, rather than a black window, each with a line
// that says what to do; outside a desktop session no D-Bus daemon is launched that would outlive
// the program; and no session manager brings it back at the next login.
int RunTest(const TestDefinition &definition, const char *desktopId, int argc, char *argv[]);

class QGuiApplication;

// The program ends when its one window is closed, by its close control or by "Выход", at once,
// rather than after whatever else is queued.
void EndWithLastWindow(QGuiApplication &application);
