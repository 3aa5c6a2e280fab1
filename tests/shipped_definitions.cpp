#include "shipped_definitions.h"

#include "first_test.h"
#include "fixture_test.h"
#include "second_test.h"

QList<NamedDefinition> ShippedDefinitions()
{
    return {
        {QStringLiteral("first"), &FirstTest()},
        {QStringLiteral("second"), &SecondTest()},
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
