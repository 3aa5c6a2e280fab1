// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

#include <QList>
#include <QString>
#include <utility>

using NamedDefinition = std::pair<QString, const TestDefinition *>;

// The tests the programs carry, by the name the test rows carry.
QList<NamedDefinition> ShippedDefinitions();

// The shipped tests and the engine tests' own fixture.
QList<NamedDefinition> AllDefinitions();

// The shipped test of a row's name; fails the test when there is none.
const TestDefinition &ShippedDefinition(const QString &name);
