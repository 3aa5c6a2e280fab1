// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "program_start.h"
#include "second_test.h"

int main(int argc, char *argv[])
{
    return RunTest(SecondTest(), MORVELA_DESKTOP_ID, argc, argv);
}
