// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

// A small test made for the engine's tests: two, three, four, two and three options, the right
// answer at the bottom, top, bottom, top and middle, and the numbers 3, 4 and 8 left out.
const TestDefinition &FixtureTest();
