// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rule as a pupil meets it in the real window: the window at its start, a tick hiding the
// other answers of its question and an untick bringing them back, the mark shown when asked and
// kept until asked again; and the keys: Space ticks, Tab visits the shown boxes in question order
// and then the buttons, Enter and Escape press no button.

#include "conversions.h"
#include "fixture_test.h"
#include "test_support.h"
#include "test_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Works the real window with simulated clicks and keys and reads the outcome from the controls,
// found by object name, not from the answer sheet. Data functions supply the rows, and each row
// gets a window of its own, so a test can count on nothing being ticked and the focus being on
// Check1. Expected answers come from the test definitions, while tab orders and the fixture's
// marks are written out by hand. Question and option numbers count from 1, and the lists behind
// them from 0.
QString FocusName()
{
    // No widget has the focus while the application is inactive; the empty name then fails the
    // comparison instead of crashing the test.
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

} // namespace

// QtTest runs each slot once for every row of the slot with the same name and "_data" added. The
// column names and types there must match the QFETCH lines of the test.
class TestWindowRule : public QObject
{
    Q_OBJECT

private slots:
    void startState_data() { AddRowPerShippedTest(); }
    void startState();
    void skippedNumbersHaveNoControl_data();
    void skippedNumbersHaveNoControl();
    void tickHidesOthersUntickShowsThem_data() { AddRowPerOption(); }
    void tickHidesOthersUntickShowsThem();
    void clickingAnswerTextDoesNothing_data() { AddRowPerShippedTest(); }
    void clickingAnswerTextDoesNothing();
    void grading_data();
    void grading();
    void markStaysUntilNextGrade_data() { AddRowPerShippedTest(); }
    void markStaysUntilNextGrade();
    void spaceTicksAndUnticks_data() { AddRowPerShippedTest(); }
    void spaceTicksAndUnticks();
    void tabOrder_data();
    void tabOrder();
    void enterAndEscapePressNoButton_data() { AddRowPerShippedTest(); }
    void enterAndEscapePressNoButton();
};

void TestWindowRule::startState()
{
    QFETCH(QString, test);
    OPEN(window, test);
    const TestDefinition &definition = ShippedDefinition(test);

    QCOMPARE(window->objectName(), QStringLiteral("Form1"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Тест"));
    // The full size needs a screen with room for it; on a smaller one the window would be cut down
    // to scroll.
    QCOMPARE(window->size(), QSize(882, 719));
    for (const QuestionDefinition &question : definition.questions) {
        for (const OptionDefinition &option : question.options) {
            FIND(const QCheckBox, box, *window, Text(option.boxName));
            FIND(const QLabel, label, *window, Text(option.labelName));
            QVERIFY2(!box->isChecked(), box->objectName().toUtf8());
            QVERIFY2(box->isVisible(), box->objectName().toUtf8());
            QVERIFY(box->isEnabled());
            QVERIFY2(label->isVisible(), label->objectName().toUtf8());
            QCOMPARE(label->text(), Text(option.answerText));
        }
    }
    FIND(const QLabel, mark, *window, "Label18");
    // Empty, not "0": a mark of 0 appears only after grading, so the two states can be told apart.
    QCOMPARE(mark->text(), QString());
    QCOMPARE(FocusName(), QStringLiteral("Check1"));
}

void TestWindowRule::skippedNumbersHaveNoControl_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    for (const char *name : {"Check4", "Check8", "Check14", "Label4", "Label8", "Label14"})
        QTest::addRow("second %s", name) << "second" << name;
}

void TestWindowRule::skippedNumbersHaveNoControl()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    OPEN(window, test);
    QVERIFY(!window->findChild<QWidget *>(name));
    // Of the numbers 1 to 17 three are skipped, which leaves 14 boxes. The labels are one for each
    // box and Label18 for the mark, so 15. The counts also catch an extra control under some other
    // name.
    QCOMPARE(window->findChildren<QCheckBox *>().size(), 14);
    QCOMPARE(window->findChildren<QLabel *>().size(), 15);
}

void TestWindowRule::tickHidesOthersUntickShowsThem()
{
    QFETCH(QString, test);
    QFETCH(int, question);
    QFETCH(int, option);
    OPEN(window, test);
    const TestDefinition &definition = ShippedDefinition(test);
    const auto &options = definition.questions[question - 1].options;
    const QString ticked = Text(options[option - 1].boxName);

    // Returns an empty string when all is as expected, otherwise a message about the first control
    // that differs. Compared with QString(), that message ends up in the test's output; a QVERIFY
    // in here would leave only the lambda.
    const auto boxesShown = [&](const QString &expectShownOnly) {
        for (int q = 1; q <= kQuestionCount; ++q) {
            for (const OptionDefinition &each : definition.questions[q - 1].options) {
                const QString name = Text(each.boxName);
                // With Check1 of the first question ticked, Check2 is expected hidden, because it
                // shares the question, and Check5 shown, because it does not. An empty argument
                // means nothing is ticked, so every box is expected. Labels stay visible in either
                // case.
                const bool expected =
                    q != question || expectShownOnly.isEmpty() || name == expectShownOnly;
                const auto *box = window->findChild<QCheckBox *>(name);
                const auto *label = window->findChild<QLabel *>(Text(each.labelName));
                if (!box || !label)
                    return "no control " + (box ? Text(each.labelName) : name);
                if (box->isVisible() != expected)
                    return name + (expected ? " is hidden" : " is shown");
                if (!label->isVisible())
                    return label->objectName() + " is hidden";
            }
        }
        return QString();
    };

    FIND(QCheckBox, box, *window, ticked);
    CLICK(*window, ticked);
    QVERIFY(box->isChecked());
    QCOMPARE(boxesShown(ticked), QString());

    // A second click on the same box unticks it. The other answers are hidden by now, so this is
    // the way back to them.
    CLICK(*window, ticked);
    QVERIFY(!box->isChecked());
    QCOMPARE(boxesShown(QString()), QString());
}

void TestWindowRule::clickingAnswerTextDoesNothing()
{
    QFETCH(QString, test);
    OPEN(window, test);
    const TestDefinition &definition = ShippedDefinition(test);

    for (const QuestionDefinition &question : definition.questions) {
        for (const OptionDefinition &option : question.options) {
            FIND(QLabel, label, *window, Text(option.labelName));
            // One click near the left edge and one in the centre, where QTest clicks when given no
            // position. A label that passed clicks on to its box would tick it, and one that took
            // the focus would fail the last check.
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, label->height() / 2));
            QTest::mouseClick(label, Qt::LeftButton);
        }
    }
    for (const QCheckBox *box : window->findChildren<QCheckBox *>()) {
        QVERIFY2(!box->isChecked(), box->objectName().toUtf8());
        QVERIFY2(box->isVisible(), box->objectName().toUtf8());
    }
    QCOMPARE(FocusName(), QStringLiteral("Check1"));
}

// Each rule on every shipped test, with the answers it names taken from the test's own key (the
// key itself is pinned by the reviewed copy of the window); and a few clicked by hand on the
// fixture, where the key is written out.
void TestWindowRule::grading_data()
{
    QTest::addColumn<const TestDefinition *>("definition");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("mark");

    for (const auto &[name, definition] : ShippedDefinitions()) {
        // Copied to plain variables, as the name is below, because the lambdas capture them and
        // C++17 does not allow capturing a structured binding.
        const TestDefinition *test = definition;
        const auto box = [test](int q, int k) {
            return Text(test->questions[q - 1].options[k - 1].boxName);
        };
        const auto right = [&](int q) { return box(q, test->questions[q - 1].rightOption); };
        // Picks the first option, or the second when the first is the right one: a right option of
        // 1 gives 2, and 3 gives 1. Each question therefore needs at least two options.
        const auto wrong = [&](int q) {
            return box(q, test->questions[q - 1].rightOption == 1 ? 2 : 1);
        };
        const QString testName = name;
        // The clicks travel as one string with spaces between the names, which grading() splits
        // again, so no box name may hold a space. The mark is text because it is compared with the
        // label.
        const auto row = [&](const QString &rule, const QStringList &clicks, int mark) {
            QTest::addRow("%s: %s", qPrintable(testName), qPrintable(rule))
                << test << clicks.join(u' ') << QString::number(mark);
        };
        QStringList allRight;
        QStringList allWrong;
        for (int q = 1; q <= kQuestionCount; ++q) {
            allRight << right(q);
            allWrong << wrong(q);
        }
        row(QStringLiteral("nothing ticked"), {}, 0);
        row(QStringLiteral("all right"), allRight, 5);
        row(QStringLiteral("a wrong answer to each"), allWrong, 0);
        // Each question is tried alone and left out alone, so one that counted twice, or not at
        // all, would show up as a mark other than 1 or 4.
        for (int q = 1; q <= kQuestionCount; ++q) {
            row(QStringLiteral("only question %1 right").arg(q), {right(q)}, 1);
            QStringList butOne = allRight;
            butOne[q - 1] = wrong(q);
            row(QStringLiteral("all right but question %1").arg(q), butOne, 4);
        }
        // Unticking does not take the answer back: the last box ticked in a question is what
        // counts, even when it is ticked no more. So this row gives 1, and only ticking a wrong
        // answer afterwards brings it to 0. The untick in between is needed because the other
        // boxes are hidden until then.
        row(QStringLiteral("right, then unticked"), {right(1), right(1)}, 1);
        row(QStringLiteral("wrong, unticked, right"), {wrong(1), wrong(1), right(1)}, 1);
        row(QStringLiteral("right, unticked, wrong"), {right(1), right(1), wrong(1)}, 0);
    }

    // The fixture's key: Check2, Check5, Check12, Check13, Check16.
    const TestDefinition *fixture = &FixtureTest();
    QTest::newRow("fixture: its key") << fixture << "Check2 Check5 Check12 Check13 Check16"
                                      << "5";
    // Check5 and Check13 are in the key, the other three are not, hence 2.
    QTest::newRow("fixture: the top answer of each")
        << fixture << "Check1 Check5 Check9 Check13 Check15"
        << "2";
    // Check12 is right, but Check9 replaces it as the answer to the third question, so only Check2
    // earns a point.
    QTest::newRow("fixture: right, unticked, wrong of four")
        << fixture << "Check12 Check12 Check9 Check2"
        << "1";
}

void TestWindowRule::grading()
{
    QFETCH(const TestDefinition *, definition);
    QFETCH(QString, clicks);
    QFETCH(QString, mark);
    // Built straight from the definition, since the fixture is not among the shipped tests that
    // are opened by name.
    const auto window = std::make_unique<TestWindow>(*definition);
    window->ShowCentred();
    QVERIFY2(QTest::qWaitForWindowActive(window.get()), "the window did not become active");
    FIND(const QLabel, shown, *window, "Label18");

    // The row with nothing ticked has an empty string, which would otherwise split into one empty
    // name and send a click to a control that does not exist.
    for (const QString &name : clicks.split(u' ', Qt::SkipEmptyParts))
        CLICK(*window, name);
    CLICK(*window, "Command1");
    QCOMPARE(shown->text(), mark);
    // Asking again must count afresh, not add to the mark: all right stays 5 and does not become
    // 10.
    CLICK(*window, "Command1");
    QCOMPARE(shown->text(), mark);
}

void TestWindowRule::markStaysUntilNextGrade()
{
    QFETCH(QString, test);
    OPEN(window, test);
    const QuestionDefinition &first = ShippedDefinition(test).questions[0];
    const QString right = Text(first.options[first.rightOption - 1].boxName);
    FIND(const QLabel, mark, *window, "Label18");

    CLICK(*window, "Command1");
    QCOMPARE(mark->text(), QStringLiteral("0"));
    CLICK(*window, right);
    // The right answer is ticked by now, yet the label keeps the old mark until Command1 is
    // clicked again.
    QCOMPARE(mark->text(), QStringLiteral("0"));
    CLICK(*window, "Command1");
    QCOMPARE(mark->text(), QStringLiteral("1"));
    CLICK(*window, right);
    QCOMPARE(mark->text(), QStringLiteral("1"));
}

void TestWindowRule::spaceTicksAndUnticks()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QCheckBox, check1, *window, "Check1");
    FIND(QCheckBox, check2, *window, "Check2");

    // The key goes to whichever widget has the focus, not to Check1 by name, so this also relies
    // on the window starting with the focus there. Check2 belongs to the same question and must
    // vanish with the tick.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(check1->isChecked());
    QVERIFY(!check2->isVisible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!check1->isChecked());
    QVERIFY(check2->isVisible());
}

void TestWindowRule::tabOrder_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("order"); // the focus from Check1 on, Tab after Tab

    QTest::newRow("first: nothing ticked")
        << "first"
        << ""
        << "Check1 Check2 Check3 Check4 Check5 Check6 Check7 Check8 Check9 Check10 Check11 "
           "Check12 Check13 Check14 Check15 Check16 Check17 Command1 Command2 Check1";
    QTest::newRow("first: Check1 ticked")
        << "first"
        << "Check1"
        << "Check1 Check5 Check6 Check7 Check8 Check9 Check10 Check11 Check12 Check13 Check14 "
           "Check15 Check16 Check17 Command1 Command2 Check1";
    // Check10 hides Check9, and Check16 hides Check15 and Check17, so Tab skips those three. Each
    // order ends with Check1 again to show that the focus wraps around after the buttons.
    QTest::newRow("first: Check10 and Check16 ticked")
        << "first"
        << "Check10 Check16"
        << "Check1 Check2 Check3 Check4 Check5 Check6 Check7 Check8 Check10 Check11 Check12 "
           "Check13 Check14 Check16 Command1 Command2 Check1";
    QTest::newRow("second: nothing ticked")
        << "second"
        << ""
        << "Check1 Check2 Check3 Check5 Check6 Check7 Check9 Check10 Check11 Check12 Check13 "
           "Check15 Check16 Check17 Command1 Command2 Check1";
    QTest::newRow("second: Check16 ticked")
        << "second"
        << "Check16"
        << "Check1 Check2 Check3 Check5 Check6 Check7 Check9 Check10 Check11 Check12 Check13 "
           "Check16 Command1 Command2 Check1";
}

void TestWindowRule::tabOrder()
{
    QFETCH(QString, test);
    QFETCH(QString, ticked);
    QFETCH(QString, order);
    OPEN(window, test);
    for (const QString &name : ticked.split(u' ', Qt::SkipEmptyParts))
        CLICK(*window, name);
    FIND(QWidget, check1, *window, "Check1");
    // The clicks may have moved the focus, so it is put back to a known start. This needs Check1
    // to be visible: a row that ticked another answer to the first question would hide it.
    check1->setFocus(Qt::OtherFocusReason);

    QStringList visited{FocusName()};
    // One Tab for each space: 20 names have 19 spaces, and the first name is where the focus
    // already is.
    const int steps = static_cast<int>(order.count(u' '));
    for (int step = 0; step < steps; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << FocusName();
    }
    QCOMPARE(visited.join(u' '), order);
}

void TestWindowRule::enterAndEscapePressNoButton()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QPushButton, gradeButton, *window, "Command1");
    FIND(QPushButton, exitButton, *window, "Command2");
    FIND(const QLabel, mark, *window, "Label18");
    QSignalSpy grade(gradeButton, &QPushButton::clicked);
    QSignalSpy exit(exitButton, &QPushButton::clicked);

    // Return and the keypad's Enter are separate keys to Qt, so both are tried. The focus is on a
    // box, so a button could react only by being the default one or through a shortcut.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(QApplication::focusWidget(), key);

    QCOMPARE(grade.count(), 0);
    QCOMPARE(exit.count(), 0);
    QVERIFY(window->isVisible());
    QCOMPARE(mark->text(), QString());
    QVERIFY(!gradeButton->isDefault());
    QVERIFY(!exitButton->isDefault());
}

QTEST_MAIN(TestWindowRule)
#include "tst_window_rule.moc"
