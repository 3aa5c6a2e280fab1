#include "fixture_test.h"
#include "second_test.h"
#include "shipped_definitions.h"
#include "test_definition.h"

#include <QTest>

Q_DECLARE_METATYPE(const TestDefinition *)
Q_DECLARE_METATYPE(std::optional<OptionIndex>)

class TestTestDefinition : public QObject
{
    Q_OBJECT

private slots:
    void findBox_data();
    void findBox();
    void everyBoxIsFound_data();
    void everyBoxIsFound();
    void skippedNumbersOfTheSecondTest_data();
    void skippedNumbersOfTheSecondTest();
    void rightOption_data();
    void rightOption();
    void otherOptions_data();
    void otherOptions();
    void wellFormed_data();
    void wellFormed();
    void rejectsMalformed_data();
    void rejectsMalformed();
};

void TestTestDefinition::findBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<OptionIndex>>("expected");

    QTest::newRow("first box") << "Check1" << std::optional(OptionIndex{1, 1});
    QTest::newRow("bottom of a two-option question")
        << "Check2" << std::optional(OptionIndex{1, 2});
    QTest::newRow("top of question 2") << "Check5" << std::optional(OptionIndex{2, 1});
    QTest::newRow("last box") << "Check17" << std::optional(OptionIndex{5, 3});
    QTest::newRow("skipped number 3") << "Check3" << std::optional<OptionIndex>();
    QTest::newRow("skipped number 8") << "Check8" << std::optional<OptionIndex>();
    QTest::newRow("past the last box") << "Check18" << std::optional<OptionIndex>();
    QTest::newRow("a label's name") << "Label1" << std::optional<OptionIndex>();
    QTest::newRow("empty") << "" << std::optional<OptionIndex>();
    QTest::newRow("prefix of a name") << "Check" << std::optional<OptionIndex>();
}

void TestTestDefinition::findBox()
{
    QFETCH(QString, name);
    QFETCH(std::optional<OptionIndex>, expected);

    const QByteArray utf8 = name.toUtf8();
    const auto found = FindBox(FixtureTest(), std::string_view(utf8.constData(), utf8.size()));

    QCOMPARE(found.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(found->question, expected->question);
        QCOMPARE(found->option, expected->option);
    }
}

// The window maps boxes by name: each box of every definition must lead back to itself.
void TestTestDefinition::everyBoxIsFound_data()
{
    QTest::addColumn<const TestDefinition *>("test");
    for (const auto &[name, test] : AllDefinitions())
        QTest::newRow(qPrintable(name)) << test;
}

void TestTestDefinition::everyBoxIsFound()
{
    QFETCH(const TestDefinition *, test);
    for (int q = 1; q <= kQuestionCount; ++q) {
        const auto &options = test->questions[q - 1].options;
        for (int k = 1; k <= static_cast<int>(options.size()); ++k) {
            const auto found = FindBox(*test, options[k - 1].boxName);
            QVERIFY2(found && *found == (OptionIndex{q, k}), options[k - 1].boxName.data());
        }
    }
}

void TestTestDefinition::skippedNumbersOfTheSecondTest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<OptionIndex>>("expected");
    QTest::newRow("Check4") << "Check4" << std::optional<OptionIndex>();
    QTest::newRow("Check8") << "Check8" << std::optional<OptionIndex>();
    QTest::newRow("Check14") << "Check14" << std::optional<OptionIndex>();
    QTest::newRow("Check5 opens question 2") << "Check5" << std::optional(OptionIndex{2, 1});
    QTest::newRow("Check9 opens question 3") << "Check9" << std::optional(OptionIndex{3, 1});
    QTest::newRow("Check15 opens question 5") << "Check15" << std::optional(OptionIndex{5, 1});
}

void TestTestDefinition::skippedNumbersOfTheSecondTest()
{
    QFETCH(QString, name);
    QFETCH(std::optional<OptionIndex>, expected);
    const QByteArray utf8 = name.toUtf8();
    QCOMPARE(FindBox(SecondTest(), std::string_view(utf8.constData(), utf8.size())), expected);
}

void TestTestDefinition::rightOption_data()
{
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("expected"); // 0: none

    QTest::newRow("question 1") << 1 << 2;
    QTest::newRow("question 2") << 2 << 1;
    QTest::newRow("question 3") << 3 << 4;
    QTest::newRow("question 5") << 5 << 2;
    QTest::newRow("question 0") << 0 << 0;
    QTest::newRow("question 6") << 6 << 0;
}

void TestTestDefinition::rightOption()
{
    QFETCH(int, question);
    QFETCH(int, expected);
    QCOMPARE(RightOption(FixtureTest(), question).value_or(0), expected);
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
    QCOMPARE(QList<int>(others.begin(), others.end()), expected);
}

void TestTestDefinition::wellFormed_data()
{
    everyBoxIsFound_data();
}

// Every definition keeps the rules checked at compile time; this also shows each question's
// frame height against its number of options, should a definition ever be built otherwise.
void TestTestDefinition::wellFormed()
{
    QFETCH(const TestDefinition *, test);
    QVERIFY(IsWellFormed(*test));
    for (const QuestionDefinition &question : test->questions) {
        QCOMPARE(question.frameRect.height, FrameHeightFor(question.options.size()));
        QVERIFY(question.rightOption >= 1 &&
                question.rightOption <= static_cast<int>(question.options.size()));
    }
}

enum class Fault
{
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
};

void TestTestDefinition::rejectsMalformed_data()
{
    QTest::addColumn<Fault>("fault");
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
}

void TestTestDefinition::rejectsMalformed()
{
    QFETCH(Fault, fault);
    TestDefinition test = FixtureTest();
    QuestionDefinition &question = test.questions[1]; // three options
    std::vector<OptionDefinition> options(question.options.begin(), question.options.end());

    switch (fault) {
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
        options.resize(1);
        question.frameRect.height = FrameHeightFor(1);
        question.rightOption = 1;
        break;
    case Fault::FiveOptions:
        for (int row = 4; row <= 5; ++row) {
            OptionDefinition extra = options.back();
            extra.boxRect.top = extra.labelRect.top = kRowPitch * row;
            options.push_back(extra);
        }
        question.frameRect.height = FrameHeightFor(5);
        break;
    case Fault::RowOutOfPlace:
        options[1].boxRect.top = options[1].labelRect.top = 700;
        break;
    case Fault::DuplicateTab:
        options[0].labelTabPosition = options[0].boxTabPosition;
        break;
    case Fault::TabGap:
        test.resultLabel.tabPosition += 1;
        break;
    case Fault::LabelPastFrame:
        options[2].labelRect.width = question.frameRect.width;
        break;
    case Fault::CaptionNotName:
        options[0].boxCaption = "Check6";
        break;
    }
    question.options = options;

    QVERIFY(!IsWellFormed(test));
}

QTEST_APPLESS_MAIN(TestTestDefinition)
#include "tst_test_definition.moc"
