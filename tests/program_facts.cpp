// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints what each shipped test sets, as the pupil meets it, for the end-to-end tests: one JSON
// object, keyed by the test's row name, with its first question and, per question, the number
// of answers and which of them (from the top) is right.
#include "conversions.h"
#include "shipped_definitions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main()
{
    QJsonObject tests;
    for (const auto &[name, test] : ShippedDefinitions()) {
        QJsonArray options;
        QJsonArray right;
        for (const QuestionDefinition &question : test->questions) {
            options.append(static_cast<int>(question.options.size()));
            right.append(question.rightOption);
        }
        tests[name] = QJsonObject{
            {QStringLiteral("first_question"), Text(test->questions[0].questionText)},
            {QStringLiteral("options"), options},
            {QStringLiteral("right"), right},
        };
    }
    std::fputs(QJsonDocument(tests).toJson().constData(), stdout);
    return 0;
}
