// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "test_support.h"

void AddRowPerDefinition(const QList<NamedDefinition> &definitions)
{
    QTest::addColumn<const TestDefinition *>("test");
    for (const auto &[name, test] : definitions)
        QTest::newRow(qPrintable(name)) << test;
}

QString BrokenInvariant(const AnswerSheet &sheet, const TestDefinition &test)
{
    for (int q = 1; q <= kQuestionCount; ++q) {
        const int count = static_cast<int>(test.questions[q - 1].options.size());
        int checked = 0;
        for (int k = 1; k <= count; ++k)
            checked += sheet.State(q, k) == BoxState::Checked;
        if (checked > 1)
            return QStringLiteral("question %1 has %2 boxes checked").arg(q).arg(checked);
        for (int k = 1; k <= count; ++k) {
            const bool isChecked = sheet.State(q, k) == BoxState::Checked;
            const bool shown = sheet.BoxVisibility(q, k) == Visibility::Shown;
            if (shown != (checked == 0 || isChecked))
                return QStringLiteral("box %1.%2 is %3")
                    .arg(q)
                    .arg(k)
                    .arg(shown ? "shown" : "hidden");
        }
    }
    return {};
}
