// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Random play against a second, independent statement of the rule: per question, which option
// is ticked (if any) and what its score slot holds.

#include "answer_sheet.h"
#include "test_support.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

struct ModelQuestion
{
    int options = 0;
    int right = 0;
    int ticked = 0; // 0: none
    int slot = 0;
};

class Model
{
public:
    explicit Model(const TestDefinition &test)
    {
        for (int q = 0; q < kQuestionCount; ++q) {
            m_questions[q].options = static_cast<int>(test.questions[q].options.size());
            m_questions[q].right = test.questions[q].rightOption;
        }
    }

    int Options(int q) const { return m_questions[q - 1].options; }
    bool Shown(int q, int k) const
    {
        const int ticked = m_questions[q - 1].ticked;
        return ticked == 0 || ticked == k;
    }
    bool Checked(int q, int k) const { return m_questions[q - 1].ticked == k; }
    int Total() const
    {
        int total = 0;
        for (const ModelQuestion &question : m_questions)
            total += question.slot;
        return total;
    }

    // What a click on a shown box does; what the sheet should answer: taken, with the box's new
    // state and the boxes that must change.
    ChangeOutcome Click(int q, int k)
    {
        ModelQuestion &question = m_questions[q - 1];
        const Visibility others = question.ticked == k ? Visibility::Shown : Visibility::Hidden;
        if (question.ticked == k) {
            question.ticked = 0;
        } else {
            question.ticked = k;
            question.slot = k == question.right;
        }
        ChangeOutcome outcome{
            Verdict::Accepted, question.ticked == k ? BoxState::Checked : BoxState::Unchecked, {}};
        for (int other = 1; other <= question.options; ++other) {
            if (other != k)
                outcome.others.push_back({other, others});
        }
        return outcome;
    }

    // What the sheet should answer to a call it must refuse: the box stays as it is.
    ChangeOutcome Refusal(int q, int k) const
    {
        return {Verdict::Refused, Checked(q, k) ? BoxState::Checked : BoxState::Unchecked, {}};
    }

private:
    std::array<ModelQuestion, kQuestionCount> m_questions;
};

QString Describe(const QStringList &steps)
{
    return steps.join(u' ');
}

} // namespace

class TestAnswerSheetModel : public QObject
{
    Q_OBJECT

private slots:
    void randomPlay_data();
    void randomPlay();
};

void TestAnswerSheetModel::randomPlay_data()
{
    QTest::addColumn<const TestDefinition *>("test");
    QTest::addColumn<quint32>("seed");
    for (const auto &[name, test] : ShippedDefinitions())
        QTest::newRow(qPrintable(name)) << test << quint32(qHash(name) ^ 20261230u);
}

// 100,000 sequences of 1 to 40 steps on each test: clicks on shown boxes, which the window
// passes on; ticks and unticks of hidden or unchanged boxes, which it never does and the sheet
// must refuse, the box to be put back as it was; and readings of the mark. After every step,
// sheet and model agree everywhere.
void TestAnswerSheetModel::randomPlay()
{
    QFETCH(const TestDefinition *, test);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);

    for (int sequence = 0; sequence < 100000; ++sequence) {
        AnswerSheet sheet(*test);
        Model model(*test);
        QStringList steps;
        const int length = random.bounded(1, 41);
        for (int step = 0; step < length; ++step) {
            const int q = random.bounded(1, kQuestionCount + 1);
            const int k = random.bounded(1, model.Options(q) + 1);
            const int kind = random.bounded(10);
            ChangeOutcome expected;
            ChangeOutcome actual;
            if (kind < 7 && model.Shown(q, k)) {
                const bool tick = !model.Checked(q, k);
                steps
                    << QStringLiteral("%1%2.%3").arg(QLatin1String(tick ? "+" : "-")).arg(q).arg(k);
                expected = model.Click(q, k);
                actual = sheet.OptionChanged(q, k, tick ? BoxState::Checked : BoxState::Unchecked);
            } else if (kind < 9) {
                // A call that changes nothing: the box's present state, or a tick while hidden.
                const bool tick = model.Checked(q, k) || !model.Shown(q, k);
                steps << QStringLiteral("!%1%2.%3")
                             .arg(QLatin1String(tick ? "+" : "-"))
                             .arg(q)
                             .arg(k);
                expected = model.Refusal(q, k);
                actual = sheet.OptionChanged(q, k, tick ? BoxState::Checked : BoxState::Unchecked);
            } else {
                steps << QStringLiteral("grade");
            }

            if (actual != expected)
                QFAIL(qPrintable("changes differ after " + Describe(steps)));
            if (sheet.Total() != model.Total() || sheet.Total() < 0 || sheet.Total() > 5)
                QFAIL(qPrintable("mark differs after " + Describe(steps)));
            for (int question = 1; question <= kQuestionCount; ++question) {
                for (int option = 1; option <= model.Options(question); ++option) {
                    const bool isChecked = sheet.State(question, option) == BoxState::Checked;
                    const bool shown = sheet.BoxVisibility(question, option) == Visibility::Shown;
                    if (isChecked != model.Checked(question, option) ||
                        shown != model.Shown(question, option))
                        QFAIL(qPrintable(
                            QStringLiteral("box %1.%2 differs after ").arg(question).arg(option) +
                            Describe(steps)));
                }
            }
            if (const QString broken = BrokenInvariant(sheet, *test); !broken.isEmpty())
                QFAIL(qPrintable(broken + " after " + Describe(steps)));
        }
    }
}

QTEST_APPLESS_MAIN(TestAnswerSheetModel)
#include "tst_answer_sheet_model.moc"
