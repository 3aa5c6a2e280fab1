// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "test_support.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 3, 0)
namespace {

// The warning that fails the row it was set for, passed on in any case to the handler before.
struct WarningWatch
{
    QRegularExpression pattern;
    QByteArray function;
    QByteArray row;
    // Null until the first FailOnWarning installs the handler, which is also how later calls know
    // that it is in place.
    QtMessageHandler before = nullptr;
};
// There is one watch for the whole binary: a later FailOnWarning replaces the pattern and the row
// of the one before.
WarningWatch g_watch;

void FailOnWatchedWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The handler stays installed after its row ends. Comparing the running function and row with
    // the stored ones is what makes the watch lapse by itself.
    const bool watching =
        g_watch.function == QTest::currentTestFunction() && g_watch.row == QTest::currentDataTag();
    if (watching && type == QtWarningMsg && g_watch.pattern.match(message).hasMatch())
        QTest::qFail(qPrintable(QStringLiteral("a warning that fails the test: ") + message),
                     __FILE__, __LINE__);
    g_watch.before(type, context, message);
}

} // namespace
#endif

void FailOnWarning(const QRegularExpression &pattern)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 3, 0)
    QTest::failOnWarning(pattern);
#else
    g_watch.pattern = pattern;
    g_watch.function = QTest::currentTestFunction();
    g_watch.row = QTest::currentDataTag();
    // Installed once only: a second installation would return this very handler as the one before,
    // and it would then call itself without end.
    if (!g_watch.before)
        g_watch.before = qInstallMessageHandler(FailOnWatchedWarning);
#endif
}

void AddRowPerDefinition(const QList<NamedDefinition> &definitions)
{
    // The rows hold pointers, so the definitions must outlive the run. The column's type needs the
    // Q_DECLARE_METATYPE in the header.
    QTest::addColumn<const TestDefinition *>("test");
    for (const auto &[name, test] : definitions)
        QTest::newRow(qPrintable(name)) << test;
}

void AddRowPerShippedTest()
{
    QTest::addColumn<QString>("test");
    // Only the name goes into the row; a test finds the definition again through
    // ShippedDefinition.
    for (const auto &[name, definition] : ShippedDefinitions())
        QTest::newRow(qPrintable(name)) << name;
}

void AddRowPerOption()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("option");
    for (const auto &[name, definition] : ShippedDefinitions()) {
        // Questions and options count from 1, as the sheet counts them, hence the - 1 at each
        // array.
        for (int q = 1; q <= kQuestionCount; ++q) {
            const auto &options = definition->questions[q - 1].options;
            for (int k = 1; k <= static_cast<int>(options.size()); ++k)
                QTest::addRow("%s %s", qPrintable(name), options[k - 1].boxName.data())
                    << name << q << k;
        }
    }
}

// Counts each question's checked boxes before looking at visibility, since what should be shown
// depends on that count. The first break found is returned.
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
            // With box 2 of three checked, 1 and 3 must be hidden and 2 shown; with none checked,
            // all three must be shown. A checked box that is hidden is caught here too.
            if (shown != (checked == 0 || isChecked))
                return QStringLiteral("box %1.%2 is %3")
                    .arg(q)
                    .arg(k)
                    .arg(shown ? "shown" : "hidden");
        }
    }
    return {};
}
