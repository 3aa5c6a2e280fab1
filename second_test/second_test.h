// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

// The test of Morvela 1: the life forms of gymnosperms, which plants are gymnosperms, whether the
// pine is evergreen, in which cones pine pollen forms, on which cones' scales pine seeds lie.
const TestDefinition &SecondTest();
