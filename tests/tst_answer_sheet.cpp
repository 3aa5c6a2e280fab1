// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "answer_sheet.h"
#include "fixture_test.h"
#include "test_support.h"

#include <QTest>

#include <initializer_list>

namespace {

// Plays a script of ticks ("+2.3": tick question 2, option 3) and unticks ("-2.3") on a sheet.
void Play(AnswerSheet &sheet, const QString &script)
{
    // Skipping empty parts lets an empty script play nothing, which the rows that start from a
    // blank sheet rely on.
    for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
        // For "+2.3", mid(1) leaves "2.3", which splits into question 2 and option 3.
        const QStringList parts = step.mid(1).split(u'.');
        const BoxState state = step.startsWith(u'+') ? BoxState::Checked : BoxState::Unchecked;
        // The outcome is dropped, so a refused step does not stop the script; it shows only in the
        // state and the slots compared afterwards.
        sheet.OptionChanged(parts.at(0).toInt(), parts.at(1).toInt(), state);
    }
}

// A tick or an untick of a question's option, as Play reads it.
QString Step(char sign, int question, int option)
{
    return QStringLiteral("%1%2.%3").arg(QLatin1Char(sign)).arg(question).arg(option);
}

// The score slots with the given questions' slots 1.
QString SlotsOf(std::initializer_list<int> scored)
{
    // One character per question, the first for question 1: {1, 3, 5} gives "10101" and an empty
    // list gives "00000".
    QString scores(kQuestionCount, u'0');
    for (const int q : scored)
        scores[q - 1] = u'1';
    return scores;
}

// Writes the sheet's slots in the form SlotsOf gives, so that a failed comparison shows which
// question differs and not just a different total.
QString Slots(const AnswerSheet &sheet)
{
    QString scores;
    for (int q = 1; q <= kQuestionCount; ++q)
        scores += QString::number(sheet.ScoreSlot(q));
    return scores;
}

} // namespace

// For QCOMPARE to show an outcome that differs ("accepted, checked, others: 2 hidden"). Outside the
// unnamed namespace, where QCOMPARE finds it beside the type.
char *toString(const ChangeOutcome &outcome)
{
    QString text = outcome.verdict == Verdict::Accepted ? QStringLiteral("accepted")
                                                        : QStringLiteral("refused");
    text += outcome.state == BoxState::Checked ? QStringLiteral(", checked, others:")
                                               : QStringLiteral(", unchecked, others:");
    for (const BoxChange &change : outcome.others)
        text += QStringLiteral(" %1 %2")
                    .arg(change.option)
                    .arg(change.visibility == Visibility::Shown ? QStringLiteral("shown")
                                                                : QStringLiteral("hidden"));
    // A refused change is expected to list no others, so the empty list is spelled out to be told
    // from a cut-off message.
    if (outcome.others.empty())
        text += QStringLiteral(" none");
    // QTest frees the text with delete[], which matches the new[] that qstrdup allocates with.
    return qstrdup(qPrintable(text));
}

// QTest runs each test function once per row of the function of the same name ending in _data.
// Each run builds its own sheet, so rows share no state and can be added or reordered freely.
class TestAnswerSheet : public QObject
{
    Q_OBJECT

private slots:
    void startsBlank_data();
    void startsBlank();
    void tickHidesOthersUntickShowsThem_data();
    void tickHidesOthersUntickShowsThem();
    void scoreSlots_data();
    void scoreSlots();
    void refusesBrokenCalls_data();
    void refusesBrokenCalls();
    void ignoresIndicesOutsideTheTest_data();
    void ignoresIndicesOutsideTheTest();
};

void TestAnswerSheet::startsBlank_data()
{
    AddRowPerDefinition(AllDefinitions());
}

void TestAnswerSheet::startsBlank()
{
    QFETCH(const TestDefinition *, test);
    const AnswerSheet sheet(*test);

    QCOMPARE(sheet.Total(), 0);
    QCOMPARE(Slots(sheet), QStringLiteral("00000"));
    for (int q = 1; q <= kQuestionCount; ++q) {
        // The number of options differs between questions, so the loop ends at this question's own
        // count.
        for (int k = 1; k <= static_cast<int>(test->questions[q - 1].options.size()); ++k) {
            QCOMPARE(sheet.State(q, k), BoxState::Unchecked);
            QCOMPARE(sheet.BoxVisibility(q, k), Visibility::Shown);
        }
    }
}

// One row per option of every definition: exactly the other options of its question change,
// hidden on the tick and shown on the untick, whatever the question's number of options.
void TestAnswerSheet::tickHidesOthersUntickShowsThem_data()
{
    // AddRowPerOption covers the shipped tests alone and passes their names; these rows take in
    // the fixture too and pass the definition itself.
    QTest::addColumn<const TestDefinition *>("test");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("option");
    for (const auto &[name, test] : AllDefinitions()) {
        for (int q = 1; q <= kQuestionCount; ++q) {
            for (int k = 1; k <= static_cast<int>(test->questions[q - 1].options.size()); ++k) {
                QTest::addRow("%s %s", qPrintable(name),
                              test->questions[q - 1].options[k - 1].boxName.data())
                    << test << q << k;
            }
        }
    }
}

void TestAnswerSheet::tickHidesOthersUntickShowsThem()
{
    QFETCH(const TestDefinition *, test);
    QFETCH(int, question);
    QFETCH(int, option);
    AnswerSheet sheet(*test);
    const int count = static_cast<int>(test->questions[question - 1].options.size());

    // Both lists are in rising order of option, the order the sheet is expected to report. For
    // option 2 of three, they hold 1 and 3.
    std::vector<BoxChange> hidden;
    std::vector<BoxChange> shown;
    for (int k = 1; k <= count; ++k) {
        if (k != option) {
            hidden.push_back({k, Visibility::Hidden});
            shown.push_back({k, Visibility::Shown});
        }
    }

    // The outcome stands in parentheses because the preprocessor would otherwise take the commas
    // within its braces as separators of QCOMPARE's arguments.
    QCOMPARE(sheet.OptionChanged(question, option, BoxState::Checked),
             (ChangeOutcome{Verdict::Accepted, BoxState::Checked, hidden}));
    QCOMPARE(sheet.State(question, option), BoxState::Checked);
    // The ticked box itself must stay visible, or the pupil could not untick it.
    QCOMPARE(sheet.BoxVisibility(question, option), Visibility::Shown);
    QCOMPARE(BrokenInvariant(sheet, *test), QString());

    // This needs the tick above on the same sheet: the untick of a box that is not ticked is
    // refused.
    QCOMPARE(sheet.OptionChanged(question, option, BoxState::Unchecked),
             (ChangeOutcome{Verdict::Accepted, BoxState::Unchecked, shown}));
    QCOMPARE(sheet.State(question, option), BoxState::Unchecked);
    QCOMPARE(BrokenInvariant(sheet, *test), QString());
}

// The rule on every definition, with its own answer key: a question scores by the last answer
// ticked, an untick keeps its score; then a few scripts on the fixture, whose right answers are
// written out (1.2, 2.1, 3.4, 4.1 and 5.2).
void TestAnswerSheet::scoreSlots_data()
{
    QTest::addColumn<const TestDefinition *>("test");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("scores");
    QTest::addColumn<int>("total");

    for (const NamedDefinition &definition : AllDefinitions()) {
        // A plain variable, which the lambda below can capture (Clang 14 cannot capture a
        // structured binding).
        const TestDefinition *test = definition.second;
        const QByteArray tag = definition.first.toUtf8();
        QStringList allRight;
        QStringList allWrong;
        for (int q = 1; q <= kQuestionCount; ++q) {
            const int right = test->questions[q - 1].rightOption;
            // The first answer serves as the wrong one unless it is the right one, and then the
            // second does. On the fixture, question 2 (right: 1) gets 2 and question 3 (right: 4)
            // gets 1.
            const int wrong = right == 1 ? 2 : 1;
            // Adds a row that plays its steps on one question and expects that question's slot
            // alone to be 1, with a total of 1, or all slots 0 with a total of 0. It captures by
            // reference, so it is to be called within this pass of the loop.
            const auto row = [&](const char *what, std::initializer_list<QString> steps,
                                 bool scores) {
                QTest::addRow("%s: question %d %s", tag.constData(), q, what)
                    << test << QStringList(steps).join(u' ')
                    << (scores ? SlotsOf({q}) : SlotsOf({})) << int(scores);
            };
            row("right", {Step('+', q, right)}, true);
            row("wrong", {Step('+', q, wrong)}, false);
            row("right, untick keeps its point", {Step('+', q, right), Step('-', q, right)}, true);
            // The untick in between is needed: while the wrong answer is ticked the right one's
            // box is hidden, and its tick would be refused.
            row("wrong, untick, right",
                {Step('+', q, wrong), Step('-', q, wrong), Step('+', q, right)}, true);
            row("right, untick, wrong",
                {Step('+', q, right), Step('-', q, right), Step('+', q, wrong)}, false);
            // The total must be 1 here, not 2: a slot is set by a tick, not added to.
            row("right, untick, right again",
                {Step('+', q, right), Step('-', q, right), Step('+', q, right)}, true);
            // Gathers one step per question; the rows after the loop join them into a single
            // script over the whole test.
            allRight << Step('+', q, right);
            allWrong << Step('+', q, wrong);
        }
        QTest::addRow("%s: nothing ticked", tag.constData())
            << test << QString() << SlotsOf({}) << 0;
        QTest::addRow("%s: all right", tag.constData())
            << test << allRight.join(u' ') << SlotsOf({1, 2, 3, 4, 5}) << 5;
        QTest::addRow("%s: all wrong", tag.constData())
            << test << allWrong.join(u' ') << SlotsOf({}) << 0;
    }

    const TestDefinition *fixture = &FixtureTest();
    QTest::newRow("fixture script: all right") << fixture << "+1.2 +2.1 +3.4 +4.1 +5.2"
                                               << "11111" << 5;
    // The unticks leave every box unchecked and shown, yet the total stays 5, so the score cannot
    // be worked out from the boxes' present state.
    QTest::newRow("fixture script: all right, all unticked")
        << fixture << "+1.2 +2.1 +3.4 +4.1 +5.2 -1.2 -2.1 -3.4 -4.1 -5.2"
        << "11111" << 5;
    QTest::newRow("fixture script: all wrong, the third answer where there is one")
        << fixture << "+1.1 +2.3 +3.1 +4.2 +5.3"
        << "00000" << 0;
    // Questions 1, 3 and 5 get their right answers, 2 and 4 a wrong one: "10101", a total of 3.
    QTest::newRow("fixture script: three right, two wrong") << fixture << "+1.2 +2.2 +3.4 +4.2 +5.2"
                                                            << "10101" << 3;
    // Question 1 goes from wrong to right, question 2 from right to wrong, question 4 from wrong
    // to right; 3 and 5 are never touched. That leaves "10010", a total of 2.
    QTest::newRow("fixture script: last tick of each question counts")
        << fixture << "+1.1 -1.1 +1.2 +2.1 -2.1 +2.2 +4.2 -4.2 +4.1"
        << "10010" << 2;
}

void TestAnswerSheet::scoreSlots()
{
    QFETCH(const TestDefinition *, test);
    QFETCH(QString, script);
    QFETCH(QString, scores);
    QFETCH(int, total);
    AnswerSheet sheet(*test);

    Play(sheet, script);

    // The slots come before the total, as QCOMPARE leaves the function at the first difference and
    // the slots tell more.
    QCOMPARE(Slots(sheet), scores);
    QCOMPARE(sheet.Total(), total);
    QCOMPARE(BrokenInvariant(sheet, *test), QString());
}

// Calls that a window keeping its boxes in step with the sheet never makes; the sheet must not
// let them break its rule, and says what the box is to be put back to.
void TestAnswerSheet::refusesBrokenCalls_data()
{
    // The script that brings the sheet to the state the refused call meets; its own steps are all
    // valid.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("scores");
    QTest::addColumn<bool>("kept"); // whether the box is to stay checked

    QTest::newRow("tick a hidden box") << "+1.1" << 1 << 2 << true << "00000" << false;
    // Question 1 already has its point from 1.2. The refused tick of the wrong answer must not
    // take it away.
    QTest::newRow("tick a hidden box beside the right answer")
        << "+1.2" << 1 << 1 << true << "10000" << false;
    QTest::newRow("untick a hidden box") << "+3.4" << 3 << 1 << false << "00100" << false;
    // The one row whose box stays checked: the call is refused, but the box is to be put back to
    // checked, not cleared.
    QTest::newRow("tick a ticked box") << "+2.2" << 2 << 2 << true << "00000" << true;
    QTest::newRow("untick an unticked box") << "" << 5 << 1 << false << "00000" << false;
}

void TestAnswerSheet::refusesBrokenCalls()
{
    QFETCH(QString, before);
    QFETCH(int, question);
    QFETCH(int, option);
    QFETCH(bool, tick);
    QFETCH(QString, scores);
    QFETCH(bool, kept);
    AnswerSheet sheet(FixtureTest());
    Play(sheet, before);
    // Read before the call, so that the comparison below shows the refusal left the sheet's own
    // state alone.
    const BoxState stateBefore = sheet.State(question, option);

    const ChangeOutcome outcome =
        sheet.OptionChanged(question, option, tick ? BoxState::Checked : BoxState::Unchecked);

    const BoxState keptState = kept ? BoxState::Checked : BoxState::Unchecked;
    // A refusal carries the state the box is to be put back to and no changes for the other boxes.
    QCOMPARE(outcome, (ChangeOutcome{Verdict::Refused, keptState, {}}));
    QCOMPARE(sheet.State(question, option), stateBefore);
    QCOMPARE(Slots(sheet), scores);
    QCOMPARE(BrokenInvariant(sheet, FixtureTest()), QString());
}

void TestAnswerSheet::ignoresIndicesOutsideTheTest_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("option");

    QTest::newRow("question 0") << 0 << 1;
    QTest::newRow("question 6") << 6 << 1;
    QTest::newRow("negative question") << -1 << 1;
    QTest::newRow("option 0") << 2 << 0;
    // Question 1 has two options while question 3 has four, so a check against the widest question
    // alone would let this one through.
    QTest::newRow("option past a two-option question") << 1 << 3;
    QTest::newRow("option past the widest question") << 3 << 5;
    QTest::newRow("negative option") << 3 << -2;
}

void TestAnswerSheet::ignoresIndicesOutsideTheTest()
{
    QFETCH(int, question);
    QFETCH(int, option);
    AnswerSheet sheet(FixtureTest());
    // Starts from a sheet in use, with question 1 right and question 3 wrong, so that a stray
    // change would show in the slots or the invariants; a blank sheet could hide it.
    Play(sheet, "+1.2 +3.1");

    const ChangeOutcome refused{Verdict::Refused, BoxState::Unchecked, {}};
    QCOMPARE(sheet.OptionChanged(question, option, BoxState::Checked), refused);
    QCOMPARE(sheet.OptionChanged(question, option, BoxState::Unchecked), refused);
    // Reading outside the test must be harmless as well: the answer is Unchecked, the same state
    // the refusals carry.
    QCOMPARE(sheet.State(question, option), BoxState::Unchecked);
    QCOMPARE(Slots(sheet), QStringLiteral("10000"));
    QCOMPARE(BrokenInvariant(sheet, FixtureTest()), QString());
}

// Runs without an application object, since the sheet is tested here with no window, event loop or
// platform.
QTEST_APPLESS_MAIN(TestAnswerSheet)
#include "tst_answer_sheet.moc"
