// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "first_test.h"
#include "program_start.h"

int main(int argc, char *argv[])
{
    return RunTest(FirstTest(), MORVELA_DESKTOP_ID, argc, argv);
}
