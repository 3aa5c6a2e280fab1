#include "shipped_definitions.h"

#include "fixture_test.h"

QList<std::pair<QString, const TestDefinition *>> AllDefinitions()
{
    return {
        {QStringLiteral("fixture"), &FixtureTest()},
    };
}
