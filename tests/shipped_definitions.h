#pragma once

#include "test_definition.h"

#include <QList>
#include <QString>
#include <utility>

// The definitions that every table test runs over, by the name its rows carry.
QList<std::pair<QString, const TestDefinition *>> AllDefinitions();
