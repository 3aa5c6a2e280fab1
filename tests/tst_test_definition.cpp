// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixture_test.h"
#include "test_definition.h"
#include "test_support.h"

#include <algorithm>

// Exercises the lookups FindBox, RightOption and OtherOptions and the check IsWellFormed on test
// definitions. Qt Test runs each test slot once per row of the table filled by the slot of the
// same name ending in _data, so column names and types must agree between the two. Definitions
// travel through the rows as pointers to what FixtureTest and ShippedDefinition return, while the
// malformed cases edit a copy, so that no row can disturb the next. Any type used as a column,
// such as this optional, must be known to Qt's meta-type system.
Q_DECLARE_METATYPE(std::optional<OptionIndex>)

class TestTestDefinition : public QObject
{
    Q_OBJECT

private slots:
    void findBox_data();
    void findBox();
    void everyBoxIsFound_data();
    void everyBoxIsFound();
    void rightOption_data();
    void rightOption();
    void otherOptions_data();
    void otherOptions();
    void rejectsMalformed_data();
    void rejectsMalformed();
};

void TestTestDefinition::findBox_data()
{
    QTest::addColumn<const TestDefinition *>("test");
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<OptionIndex>>("expected");

    const TestDefinition *fixture = &FixtureTest();
    QTest::newRow("fixture: first box") << fixture << "Check1" << std::optional(OptionIndex{1, 1});
    QTest::newRow("fixture: bottom of a two-option question")
        << fixture << "Check2" << std::optional(OptionIndex{1, 2});
    QTest::newRow("fixture: top of question 2")
        << fixture << "Check5" << std::optional(OptionIndex{2, 1});
    QTest::newRow("fixture: last box") << fixture << "Check17" << std::optional(OptionIndex{5, 3});
    // Box numbers may have holes, so the question cannot be worked out from the digits of a name.
    // A name that no box carries gives an empty optional, not the nearest box.
    QTest::newRow("fixture: skipped number 3")
        << fixture << "Check3" << std::optional<OptionIndex>();
    QTest::newRow("fixture: skipped number 8")
        << fixture << "Check8" << std::optional<OptionIndex>();
    QTest::newRow("fixture: past the last box")
        << fixture << "Check18" << std::optional<OptionIndex>();
    QTest::newRow("fixture: a label's name") << fixture << "Label1" << std::optional<OptionIndex>();
    QTest::newRow("fixture: empty") << fixture << "" << std::optional<OptionIndex>();
    // Names must match whole: a lookup that compared only the beginning would take "Check" for
    // Check1.
    QTest::newRow("fixture: prefix of a name")
        << fixture << "Check" << std::optional<OptionIndex>();

    const TestDefinition *second = &ShippedDefinition("second");
    QTest::newRow("second: skipped Check4") << second << "Check4" << std::optional<OptionIndex>();
    QTest::newRow("second: skipped Check8") << second << "Check8" << std::optional<OptionIndex>();
    QTest::newRow("second: skipped Check14") << second << "Check14" << std::optional<OptionIndex>();
    // With Check4 skipped, Check5 is option 1 of question 2, although it is only the fourth box of
    // the definition.
    QTest::newRow("second: Check5 opens question 2")
        << second << "Check5" << std::optional(OptionIndex{2, 1});
    QTest::newRow("second: Check9 opens question 3")
        << second << "Check9" << std::optional(OptionIndex{3, 1});
    QTest::newRow("second: Check15 opens question 5")
        << second << "Check15" << std::optional(OptionIndex{5, 1});
}

void TestTestDefinition::findBox()
{
    QFETCH(const TestDefinition *, test);
    QFETCH(QString, name);
    QFETCH(std::optional<OptionIndex>, expected);

    // The string_view does not own its bytes, so the array is kept in a variable that outlives the
    // lookup.
    const QByteArray utf8 = name.toUtf8();
    QCOMPARE(FindBox(*test, std::string_view(utf8.constData(), utf8.size())), expected);
}

// The window maps boxes by name: each box of every definition must lead back to itself.
void TestTestDefinition::everyBoxIsFound_data()
{
    AddRowPerDefinition(AllDefinitions());
}

void TestTestDefinition::everyBoxIsFound()
{
    QFETCH(const TestDefinition *, test);
    // Questions and options count from 1, as in OptionIndex, while the containers count from 0;
    // hence the - 1 at each access.
    for (int q = 1; q <= kQuestionCount; ++q) {
        const auto &options = test->questions[q - 1].options;
        for (int k = 1; k <= static_cast<int>(options.size()); ++k) {
            const auto found = FindBox(*test, options[k - 1].boxName);
            // The first operand guards the dereference when nothing is found. The parentheses
            // round OptionIndex{q, k} are needed too: without them the preprocessor would split
            // the macro's arguments at the comma.
            QVERIFY2(found && *found == (OptionIndex{q, k}), options[k - 1].boxName.data());
        }
    }
}

void TestTestDefinition::rightOption_data()
{
    QTest::addColumn<const TestDefinition *>("test");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("expected"); // 0: none

    const TestDefinition *fixture = &FixtureTest();
    QTest::newRow("fixture: question 1") << fixture << 1 << 2;
    QTest::newRow("fixture: question 2") << fixture << 2 << 1;
    QTest::newRow("fixture: question 3") << fixture << 3 << 4;
    QTest::newRow("fixture: question 5") << fixture << 5 << 2;
    QTest::newRow("fixture: question 0") << fixture << 0 << 0;
    QTest::newRow("fixture: question 6") << fixture << 6 << 0;
    // The shipped tests' answer keys are pinned by the reviewed copies (tst_content).
}

void TestTestDefinition::rightOption()
{
    QFETCH(const TestDefinition *, test);
    QFETCH(int, question);
    QFETCH(int, expected);
    // Options count from 1, so 0 is free to stand for "no such question" in the expected column.
    QCOMPARE(RightOption(*test, question).value_or(0), expected);
}

void TestTestDefinition::otherOptions_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("option");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("two options, top") << 1 << 1 << QList<int>{2};
    QTest::newRow("two options, bottom") << 1 << 2 << QList<int>{1};
    QTest::newRow("three options, middle") << 2 << 2 << QList<int>{1, 3};
    QTest::newRow("four options, bottom") << 3 << 4 << QList<int>{1, 2, 3};
    // An option the question lacks has no others: option 3 of the two-option question 1 gives an
    // empty list, not {1, 2}.
    QTest::newRow("option past the question") << 1 << 3 << QList<int>{};
    QTest::newRow("option 0") << 3 << 0 << QList<int>{};
    QTest::newRow("question 6") << 6 << 1 << QList<int>{};
}

void TestTestDefinition::otherOptions()
{
    QFETCH(int, question);
    QFETCH(int, option);
    QFETCH(QList<int>, expected);
    const std::vector<int> others = OtherOptions(FixtureTest(), question, option);
    // Converted so that both sides have one type for QCOMPARE. The comparison heeds order, so the
    // others must come in ascending order.
    QCOMPARE(QList<int>(others.begin(), others.end()), expected);
}

// One value for each way to spoil the fixture. A new value needs a row in rejectsMalformed_data
// and a case in rejectsMalformed that makes the edit.
enum class Fault
{
    None,
    RightOptionZero,
    RightOptionPastEnd,
    FrameTooShort,
    OneOption,
    FiveOptions,
    RowOutOfPlace,
    DuplicateTab,
    TabGap,
    LabelPastFrame,
    CaptionNotName,
    PictureNotStretched,
};
Q_DECLARE_METATYPE(Fault)

namespace {

// Gives every tab position its rank among all of them (ties in the order met), so that a row
// that changes the number of options keeps the tab order free of gaps and duplicates.
void CloseTabGaps(TestDefinition &test, std::span<std::vector<OptionDefinition>> options)
{
    // Holds pointers into the definition and the option vectors, so neither may be resized before
    // the ranks are written back.
    std::vector<std::uint16_t *> positions;
    for (int q = 0; q < kQuestionCount; ++q) {
        positions.push_back(&test.questions[q].frameTabPosition);
        for (OptionDefinition &option : options[q]) {
            positions.push_back(&option.boxTabPosition);
            positions.push_back(&option.labelTabPosition);
        }
    }
    positions.push_back(&test.gradeButton.tabPosition);
    positions.push_back(&test.exitButton.tabPosition);
    positions.push_back(&test.resultLabel.tabPosition);
    // Sorts the pointers by the values they point to. Positions 0, 1, 1, 4 become 0, 1, 2, 3: the
    // tie is parted in the order of collection and the gap closes.
    std::ranges::stable_sort(positions, {}, [](const std::uint16_t *p) { return *p; });
    for (std::size_t rank = 0; rank < positions.size(); ++rank)
        *positions[rank] = static_cast<std::uint16_t>(rank);
}

} // namespace

// Each row breaks exactly one rule of a well-formed definition (the fixture); the row that
// breaks none shows that what the rows do besides stays within the rules.
void TestTestDefinition::rejectsMalformed_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("nothing broken") << Fault::None;
    QTest::newRow("right option 0") << Fault::RightOptionZero;
    QTest::newRow("right option past the last") << Fault::RightOptionPastEnd;
    QTest::newRow("frame too short for its options") << Fault::FrameTooShort;
    QTest::newRow("one option") << Fault::OneOption;
    QTest::newRow("five options") << Fault::FiveOptions;
    QTest::newRow("row off its pitch") << Fault::RowOutOfPlace;
    QTest::newRow("two controls on one tab position") << Fault::DuplicateTab;
    QTest::newRow("gap in the tab positions") << Fault::TabGap;
    QTest::newRow("label past its frame") << Fault::LabelPastFrame;
    QTest::newRow("box caption not its name") << Fault::CaptionNotName;
    QTest::newRow("picture not stretched") << Fault::PictureNotStretched;
}

void TestTestDefinition::rejectsMalformed()
{
    QFETCH(Fault, fault);
    TestDefinition test = FixtureTest();
    // Options are edited in vectors, which can grow and shrink, and go back into the definition
    // after the switch.
    std::array<std::vector<OptionDefinition>, kQuestionCount> allOptions;
    for (int q = 0; q < kQuestionCount; ++q)
        allOptions[q].assign(test.questions[q].options.begin(), test.questions[q].options.end());
    // The cases below build on these three options: 4 is the first right option past the end, a
    // frame for 2 rows is one row short, and options[2] is the last row.
    QuestionDefinition &question = test.questions[1]; // three options
    std::vector<OptionDefinition> &options = allOptions[1];

    switch (fault) {
    case Fault::None:
        break;
    case Fault::RightOptionZero:
        question.rightOption = 0;
        break;
    case Fault::RightOptionPastEnd:
        question.rightOption = 4;
        break;
    case Fault::FrameTooShort:
        question.frameRect.height = FrameHeightFor(2);
        break;
    case Fault::OneOption:
        // Frame height, right option and tab positions are brought into line with the single row,
        // so that the number of options is the only thing wrong.
        options.resize(1);
        question.frameRect.height = FrameHeightFor(1);
        question.rightOption = 1;
        CloseTabGaps(test, allOptions);
        break;
    case Fault::FiveOptions:
        // Adds rows 4 and 5 as copies of the last option. Box and label move down together, to
        // kRowPitch * 4 and then kRowPitch * 5, so the new rows keep the pitch.
        for (int row = 4; row <= 5; ++row) {
            OptionDefinition extra = options.back();
            extra.boxRect.top = extra.labelRect.top = kRowPitch * row;
            options.push_back(extra);
        }
        question.frameRect.height = FrameHeightFor(5);
        CloseTabGaps(test, allOptions);
        break;
    case Fault::RowOutOfPlace:
        // Box and label get the same top, so they still agree with each other and only the pitch
        // is broken.
        options[1].boxRect.top = options[1].labelRect.top = 700;
        break;
    case Fault::DuplicateTab:
        options[0].labelTabPosition = options[0].boxTabPosition;
        break;
    case Fault::TabGap:
        test.resultLabel.tabPosition += 1;
        break;
    case Fault::LabelPastFrame:
        // A label as wide as its frame sticks out on the right as soon as it starts anywhere right
        // of the frame's left edge.
        options[2].labelRect.width = question.frameRect.width;
        break;
    case Fault::CaptionNotName:
        // The first box of question 2 is Check5, so this caption is a plausible name but not its
        // own.
        options[0].boxCaption = "Check6";
        break;
    case Fault::PictureNotStretched:
        test.pictureBox.stretch = false;
        break;
    }
    // Done once the vectors have their final sizes, since resize and push_back can move their
    // elements.
    for (int q = 0; q < kQuestionCount; ++q)
        test.questions[q].options = allOptions[q];

    QCOMPARE(IsWellFormed(test), fault == Fault::None);
}

QTEST_APPLESS_MAIN(TestTestDefinition)
#include "tst_test_definition.moc"
