// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Helpers the suites share.

#include "answer_sheet.h"
#include "shipped_definitions.h"

#include <QTest>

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
