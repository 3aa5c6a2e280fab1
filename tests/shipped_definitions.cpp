// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shipped_definitions.h"

#include "fixture_test.h"
// Made by the build from the programs declared: each shipped test's header and row.
#include "shipped_headers.inc"

QList<NamedDefinition> ShippedDefinitions()
{
    return {
#include "shipped_rows.inc"
    };
}

QList<NamedDefinition> AllDefinitions()
{
    return ShippedDefinitions() << NamedDefinition{QStringLiteral("fixture"), &FixtureTest()};
}

const TestDefinition &ShippedDefinition(const QString &name)
{
    for (const auto &[shippedName, test] : ShippedDefinitions()) {
        if (shippedName == name)
            return *test;
    }
    qFatal("no shipped test is named %s", qPrintable(name));
}
