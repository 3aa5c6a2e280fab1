// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

// The test of Morvela: how gymnosperms differ from ferns, the marks of the higher seed plants,
// the cones of the Scots pine, pollination, the ripening of pine seeds.
const TestDefinition &FirstTest();
