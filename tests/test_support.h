// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers the suites share.

#include "answer_sheet.h"
#include "shipped_definitions.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(const TestDefinition *)

// Declares `variable` as the child of `parent` with that name and type; when there is none, fails
// the running test with the name, so that a renamed control fails its rows instead of taking the
// whole binary down.
#define FIND(Type, variable, parent, name)                                                         \
    Type *const variable = (parent).findChild<Type *>(name);                                       \
    QVERIFY2(variable, qPrintable(QStringLiteral("no control ") + (name)))

// A column "test" holding the definition, and one row per definition, named after it.
void AddRowPerDefinition(const QList<NamedDefinition> &definitions);

// What breaks the rule's invariants on the sheet (at most one box checked per question, the
// others hidden while it is, all shown while none is, a hidden box never checked); empty when
// nothing does.
QString BrokenInvariant(const AnswerSheet &sheet, const TestDefinition &test);

// A column "test" holding the name of a shipped test, and one row per shipped test, named after it.
void AddRowPerShippedTest();

// Columns "test", "question" and "option", and one row per option of every shipped test, named
// after the test and the option's box.
void AddRowPerOption();

// From here to the end of the running test function's row, a warning that matches fails it, as
// QTest::failOnWarning does (Qt 6.3 on).
void FailOnWarning(const QRegularExpression &pattern);

// For the tests of the real window, which include test_window.h.

// Declares `variable` as a window of the named shipped test, shown and active as a pupil finds it;
// a window that never becomes active fails the test (keys and focus would go nowhere).
#define OPEN(variable, testName)                                                                   \
    const auto variable = std::make_unique<TestWindow>(ShippedDefinition(testName));               \
    variable->ShowCentred();                                                                       \
    QVERIFY2(QTest::qWaitForWindowActive(variable.get()), "the window did not become active")

// Clicks the named control in its middle; a missing one fails the test with its name.
#define CLICK(window, name)                                                                        \
    do {                                                                                           \
        FIND(QWidget, clicked_, window, name);                                                     \
        QTest::mouseClick(clicked_, Qt::LeftButton);                                               \
    } while (false)
