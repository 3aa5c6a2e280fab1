// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversions.h"
#include "picture_box.h"
#include "test_support.h"
#include "test_window.h"
#include "test_window_style.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

// Clicks the named control in its middle; a missing one fails the test with its name.
#define CLICK(window, name)                                                                        \
    do {                                                                                           \
        FIND(QWidget, clicked_, window, name);                                                     \
        QTest::mouseClick(clicked_, Qt::LeftButton);                                               \
    } while (false)

// Declares `variable` as a window of the row's test, shown and active as a pupil finds it; a
// window that never becomes active fails the test (keys and focus would go nowhere).
#define OPEN(variable, testName)                                                                   \
    const auto variable = std::make_unique<TestWindow>(ShippedDefinition(testName));               \
    variable->ShowCentred();                                                                       \
    QVERIFY2(QTest::qWaitForWindowActive(variable.get()), "the window did not become active")

namespace {

// Gives an empty string when no widget has the focus, so a lost focus shows up as a failed
// comparison of names instead of a null dereference.
QString FocusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// Rows carry only the test's name; each test slot looks the definition up again with
// ShippedDefinition.
void AddRowPerShippedTest()
{
    QTest::addColumn<QString>("test");
    for (const auto &[name, definition] : ShippedDefinitions())
        QTest::newRow(qPrintable(name)) << name;
}

// One row per option of every shipped test: test, question, option.
void AddRowPerOption()
{
    // Question and option count from 1, so the slots subtract 1 to index the definition. The row
    // for question 1, option 3 of the test "first" is tagged "first Check3", which names the
    // failing box in the log.
    QTest::addColumn<QString>("test");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("option");
    for (const auto &[name, definition] : ShippedDefinitions()) {
        for (int q = 1; q <= kQuestionCount; ++q) {
            const auto &options = definition->questions[q - 1].options;
            for (int k = 1; k <= static_cast<int>(options.size()); ++k)
                QTest::addRow("%s %s", qPrintable(name), options[k - 1].boxName.data())
                    << name << q << k;
        }
    }
}

} // namespace

// Drives real windows with simulated clicks, keys and accessibility calls and compares the outcome
// with the shipped definitions. A slot that needs a window opens its own through OPEN and destroys
// it on return, so ticks, marks and focus do not carry over from one row to the next. Slots that
// run once per test or once per option share the two row helpers above; the others fill tables of
// their own.
class TestTestWindow : public QObject
{
    Q_OBJECT

private slots:
    void startState_data() { AddRowPerShippedTest(); }
    void startState();
    void tickHidesOthersUntickShowsThem_data() { AddRowPerOption(); }
    void tickHidesOthersUntickShowsThem();
    void grading_data();
    void grading();
    void markStaysUntilNextGrade_data() { AddRowPerShippedTest(); }
    void markStaysUntilNextGrade();
    void spaceTicksAndUnticks_data() { AddRowPerShippedTest(); }
    void spaceTicksAndUnticks();
    void tabOrder_data();
    void tabOrder();
    void skippedNumbersHaveNoControl_data();
    void skippedNumbersHaveNoControl();
    void clickingAnswerTextDoesNothing_data() { AddRowPerShippedTest(); }
    void clickingAnswerTextDoesNothing();
    void enterAndEscapePressNoButton_data() { AddRowPerShippedTest(); }
    void enterAndEscapePressNoButton();
    void geometryAndFonts_data();
    void geometryAndFonts();
    void textsFit_data();
    void textsFit();
    void accessibleNames_data() { AddRowPerOption(); }
    void accessibleNames();
    void answerTextLabelsItsBox_data() { AddRowPerOption(); }
    void answerTextLabelsItsBox();
    void pictureIsNamedImage_data() { AddRowPerShippedTest(); }
    void pictureIsNamedImage();
    void noMaximizeButton_data() { AddRowPerShippedTest(); }
    void noMaximizeButton();
    void scrollAreaChildrenFollowItsBars_data() { AddRowPerShippedTest(); }
    void scrollAreaChildrenFollowItsBars();
    void accessibleToggleTicks_data() { AddRowPerShippedTest(); }
    void accessibleToggleTicks();
    void hiddenBoxRefusesAccessibleToggle_data() { AddRowPerShippedTest(); }
    void hiddenBoxRefusesAccessibleToggle();
    void buttonsAndMarkReadAsShown_data() { AddRowPerShippedTest(); }
    void buttonsAndMarkReadAsShown();
    void focusMarkVisible_data() { AddRowPerShippedTest(); }
    void focusMarkVisible();
    void pictureStretchedAtDrawnSize_data() { AddRowPerShippedTest(); }
    void pictureStretchedAtDrawnSize();
    void pictureIsBaselineJpeg();
    void endsEventLoop_data();
    void endsEventLoop();
};

void TestTestWindow::startState()
{
    QFETCH(QString, test);
    OPEN(window, test);
    // The expected names and texts come from the same definition the window was built from, so
    // this checks that the window follows it, not that the definition itself is right.
    const TestDefinition &definition = ShippedDefinition(test);

    QCOMPARE(window->objectName(), QStringLiteral("Form1"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Тест"));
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
    // A window not yet graded shows no mark at all; "0" is already the result of a grading.
    QCOMPARE(mark->text(), QString());
    // Other tests rely on this: spaceTicksAndUnticks sends its first key to whatever has the focus
    // and expects that to be Check1.
    QCOMPARE(FocusName(), QStringLiteral("Check1"));
}

// Clicks one box twice and looks at all boxes of the window after each click: the tick must hide
// the other boxes of its own question and no more, and the second click must bring them back.
void TestTestWindow::tickHidesOthersUntickShowsThem()
{
    QFETCH(QString, test);
    QFETCH(int, question);
    QFETCH(int, option);
    OPEN(window, test);
    const TestDefinition &definition = ShippedDefinition(test);
    const auto &options = definition.questions[question - 1].options;
    const QString ticked = Text(options[option - 1].boxName);

    // Returns an empty string when all is as expected, otherwise a text on the first control that
    // differs, which QCOMPARE then prints. QVERIFY cannot be used in here, because on failure it
    // returns without a value.
    const auto boxesShown = [&](const QString &expectShownOnly) {
        for (int q = 1; q <= kQuestionCount; ++q) {
            for (const OptionDefinition &each : definition.questions[q - 1].options) {
                const QString name = Text(each.boxName);
                // With Check1 ticked in question 1, Check2 must be hidden while Check5 of question
                // 2 stays shown. An empty argument means nothing is ticked, so every box must
                // show.
                const bool expected =
                    q != question || expectShownOnly.isEmpty() || name == expectShownOnly;
                const auto *box = window->findChild<QCheckBox *>(name);
                const auto *label = window->findChild<QLabel *>(Text(each.labelName));
                if (!box || !label)
                    return "no control " + (box ? Text(each.labelName) : name);
                if (box->isVisible() != expected)
                    return name + (expected ? " is hidden" : " is shown");
                // Only boxes are hidden; the answer texts stay readable whatever is ticked.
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

    // The ticked box is the one of its question still shown, so the same spot can be clicked again
    // to undo the choice.
    CLICK(*window, ticked);
    QVERIFY(!box->isChecked());
    QCOMPARE(boxesShown(QString()), QString());
}

void TestTestWindow::grading_data()
{
    QTest::addColumn<QString>("test");
    // Names of boxes to click, in order and parted by spaces; a name given twice is ticked and
    // then unticked.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("mark");

    QTest::newRow("first: nothing ticked") << "first"
                                           << ""
                                           << "0";
    QTest::newRow("first: all right") << "first"
                                      << "Check3 Check8 Check10 Check12 Check17"
                                      << "5";
    QTest::newRow("first: top answer of each question") << "first"
                                                        << "Check1 Check5 Check9 Check11 Check15"
                                                        << "0";
    QTest::newRow("first: only Check17") << "first"
                                         << "Check17"
                                         << "1";
    // Unticking a right answer does not take its point away: Check3 is clicked twice and ends up
    // unticked, yet the mark is 1.
    QTest::newRow("first: right, then unticked") << "first"
                                                 << "Check3 Check3"
                                                 << "1";
    // A wrong answer that was taken back does no harm: after Check1 is unticked, ticking Check3
    // still earns the point.
    QTest::newRow("first: wrong, unticked, right") << "first"
                                                   << "Check1 Check1 Check3"
                                                   << "1";
    // The point kept after unticking is lost once a wrong answer is ticked: Check3 on, Check3 off,
    // Check4 on gives 0.
    QTest::newRow("first: right, unticked, wrong") << "first"
                                                   << "Check3 Check3 Check4"
                                                   << "0";
    // Check7 takes the place of Check8, so four of the five questions are right and the mark is 4.
    QTest::newRow("first: all right but question 2") << "first"
                                                     << "Check3 Check7 Check10 Check12 Check17"
                                                     << "4";
    QTest::newRow("second: nothing ticked") << "second"
                                            << ""
                                            << "0";
    QTest::newRow("second: all right") << "second"
                                       << "Check2 Check6 Check9 Check11 Check16"
                                       << "5";
    QTest::newRow("second: all wrong") << "second"
                                       << "Check1 Check5 Check10 Check12 Check15"
                                       << "0";
    QTest::newRow("second: only Check16") << "second"
                                          << "Check16"
                                          << "1";
    QTest::newRow("second: right, then unticked") << "second"
                                                  << "Check2 Check2"
                                                  << "1";
    QTest::newRow("second: all right but question 5") << "second"
                                                      << "Check2 Check6 Check9 Check11 Check17"
                                                      << "4";
}

void TestTestWindow::grading()
{
    QFETCH(QString, test);
    QFETCH(QString, clicks);
    QFETCH(QString, mark);
    OPEN(window, test);
    FIND(const QLabel, shown, *window, "Label18");

    // Without SkipEmptyParts an empty list of clicks would split into one empty name, and the loop
    // would look for a control of that name.
    for (const QString &name : clicks.split(u' ', Qt::SkipEmptyParts))
        CLICK(*window, name);
    CLICK(*window, "Command1");
    QCOMPARE(shown->text(), mark);
    // Grading again without a change must give the same mark: five right answers stay 5 and do not
    // add up to 10.
    CLICK(*window, "Command1");
    QCOMPARE(shown->text(), mark);
}

// Follows the mark through two gradings. The first gives 0; ticking the right answer leaves 0 on
// show until the second gives 1; unticking leaves that 1 in place. The label may change only when
// Command1 is pressed, not when a box is.
void TestTestWindow::markStaysUntilNextGrade()
{
    QFETCH(QString, test);
    OPEN(window, test);
    const QuestionDefinition &first = ShippedDefinition(test).questions[0];
    // rightOption counts from 1, so the box is found at rightOption - 1.
    const QString right = Text(first.options[first.rightOption - 1].boxName);
    FIND(const QLabel, mark, *window, "Label18");

    CLICK(*window, "Command1");
    QCOMPARE(mark->text(), QStringLiteral("0"));
    CLICK(*window, right);
    QCOMPARE(mark->text(), QStringLiteral("0"));
    CLICK(*window, "Command1");
    QCOMPARE(mark->text(), QStringLiteral("1"));
    CLICK(*window, right);
    QCOMPARE(mark->text(), QStringLiteral("1"));
}

// Works the box by keyboard alone. Both key presses go to the widget that has the focus at that
// moment, so the test also needs the focus to stay on Check1 while the other boxes of its question
// are hidden and shown again.
void TestTestWindow::spaceTicksAndUnticks()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QCheckBox, check1, *window, "Check1");
    FIND(QCheckBox, check2, *window, "Check2");

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(check1->isChecked());
    QVERIFY(!check2->isVisible());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(!check1->isChecked());
    QVERIFY(check2->isVisible());
}

void TestTestWindow::tabOrder_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<QString>("order"); // the focus from Check1 on, Tab after Tab

    // The list ends with Check1 again, so the step from the last button back to the first box is
    // checked as well.
    QTest::newRow("first: nothing ticked")
        << "first"
        << ""
        << "Check1 Check2 Check3 Check4 Check5 Check6 Check7 Check8 Check9 Check10 Check11 "
           "Check12 Check13 Check14 Check15 Check16 Check17 Command1 Command2 Check1";
    // Ticking Check1 hides Check2, Check3 and Check4, so the next Tab lands on Check5: hidden
    // boxes drop out of the order.
    QTest::newRow("first: Check1 ticked")
        << "first"
        << "Check1"
        << "Check1 Check5 Check6 Check7 Check8 Check9 Check10 Check11 Check12 Check13 Check14 "
           "Check15 Check16 Check17 Command1 Command2 Check1";
    // Check10 hides Check9, and Check16 hides both Check15 and Check17, so the gaps lie before and
    // after the ticked boxes.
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

void TestTestWindow::tabOrder()
{
    QFETCH(QString, test);
    QFETCH(QString, ticked);
    QFETCH(QString, order);
    OPEN(window, test);
    for (const QString &name : ticked.split(u' ', Qt::SkipEmptyParts))
        CLICK(*window, name);
    FIND(QWidget, check1, *window, "Check1");
    // The clicks above may have left the focus on another box, so the walk is put back to its
    // start by hand.
    check1->setFocus(Qt::OtherFocusReason);

    QStringList visited{FocusName()};
    // Names are parted by single spaces, so the number of spaces is the number of Tab presses: the
    // 20 names of the first row need 19.
    const int steps = static_cast<int>(order.count(u' '));
    for (int step = 0; step < steps; ++step) {
        // The target is fetched anew at each step, since the Tab before has moved the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << FocusName();
    }
    QCOMPARE(visited.join(u' '), order);
}

void TestTestWindow::skippedNumbersHaveNoControl_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    // Both the box and the label of each skipped number must be absent, not merely hidden:
    // findChild would return a hidden widget too.
    for (const char *name : {"Check4", "Check8", "Check14", "Label4", "Label8", "Label14"})
        QTest::addRow("second %s", name) << "second" << name;
}

void TestTestWindow::skippedNumbersHaveNoControl()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    OPEN(window, test);
    QVERIFY(!window->findChild<QWidget *>(name));
    // Numbers 1 to 17 without the three skipped ones leave 14 boxes. The labels are the 14 answer
    // texts and the mark, 15 in all, so turning any other control into a QLabel would break the
    // second count.
    QCOMPARE(window->findChildren<QCheckBox *>().size(), 14);
    QCOMPARE(window->findChildren<QLabel *>().size(), 15);
}

void TestTestWindow::clickingAnswerTextDoesNothing()
{
    QFETCH(QString, test);
    OPEN(window, test);
    const TestDefinition &definition = ShippedDefinition(test);

    for (const QuestionDefinition &question : definition.questions) {
        for (const OptionDefinition &option : question.options) {
            FIND(QLabel, label, *window, Text(option.labelName));
            // Clicks near the left end, where even a short text can be hit, and then, by the
            // default position, in the middle of the label.
            QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, label->height() / 2));
            QTest::mouseClick(label, Qt::LeftButton);
        }
    }
    for (const QCheckBox *box : window->findChildren<QCheckBox *>()) {
        QVERIFY2(!box->isChecked(), box->objectName().toUtf8());
        QVERIFY2(box->isVisible(), box->objectName().toUtf8());
    }
    // The focus must not move either, or the next Space would act on another box.
    QCOMPARE(FocusName(), QStringLiteral("Check1"));
}

// Sends the three keys to the focused box. In a QDialog, Return and Enter would press a default
// button and Escape would close the window; here none of them may do anything. Besides the click
// counts, the empty mark shows that no grading took place by another way, and the visible window
// that Escape did not close it.
void TestTestWindow::enterAndEscapePressNoButton()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QPushButton, gradeButton, *window, "Command1");
    FIND(QPushButton, exitButton, *window, "Command2");
    FIND(const QLabel, mark, *window, "Label18");
    // The spies must exist before the keys are sent, since they count only signals emitted after
    // their construction.
    QSignalSpy grade(gradeButton, &QPushButton::clicked);
    QSignalSpy exit(exitButton, &QPushButton::clicked);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(QApplication::focusWidget(), key);

    QCOMPARE(grade.count(), 0);
    QCOMPARE(exit.count(), 0);
    QVERIFY(window->isVisible());
    QCOMPARE(mark->text(), QString());
    QVERIFY(!gradeButton->isDefault());
    QVERIFY(!exitButton->isDefault());
}

// The fonts every test window uses, by kind of control: 9.75, 12 and 24 points are 13, 16 and
// 32 pixels at 0.75 point to the pixel, as at 96 dpi.
struct ExpectedFont
{
    int pixelSize; // 0: the control has no font of its own
    QFont::Weight weight;
    bool underline;
};
Q_DECLARE_METATYPE(ExpectedFont)

// Every control of every shipped test, where the definition puts it, with its font.
void TestTestWindow::geometryAndFonts_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<ExpectedFont>("font");

    const ExpectedFont none{0, QFont::Normal, false};
    const ExpectedFont question{16, QFont::Bold, true};
    const ExpectedFont answer{13, QFont::Normal, false};
    const ExpectedFont button{16, QFont::Normal, false};
    const ExpectedFont mark{32, QFont::Bold, false};
    // Named, not a structured binding: Clang 14 cannot capture one in a lambda.
    for (const NamedDefinition &named : ShippedDefinitions()) {
        const QString &test = named.first;
        const TestDefinition *definition = named.second;
        // Turns a control's definition into a row. The rectangle is converted with Pixels here, so
        // the test slot can compare it directly with the widget's geometry.
        const auto add = [&](std::string_view name, std::string_view parent, const TwipRect &rect,
                             const ExpectedFont &font) {
            QTest::addRow("%s %s", qPrintable(test), name.data())
                << test << Text(name) << Text(parent) << Pixels(rect) << font;
        };
        for (const QuestionDefinition &frame : definition->questions) {
            // Frames are placed on the form and options inside their frame, so the parent column
            // also says what a rectangle is measured from.
            add(frame.frameName, "Form1", frame.frameRect, question);
            for (const OptionDefinition &option : frame.options) {
                add(option.boxName, frame.frameName, option.boxRect, none);
                add(option.labelName, frame.frameName, option.labelRect, answer);
            }
        }
        const TestDefinition &d = *definition;
        add(d.gradeButton.name, "Form1", d.gradeButton.rect, button);
        add(d.exitButton.name, "Form1", d.exitButton.rect, button);
        add(d.resultLabel.name, "Form1", d.resultLabel.rect, mark);
        add(d.pictureBox.name, "Form1", d.pictureBox.rect, none);
    }
}

void TestTestWindow::geometryAndFonts()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QFETCH(ExpectedFont, font);
    OPEN(window, test);
    FIND(const QWidget, control, *window, name);

    // What the definition places on the window lies on the window's client area.
    if (parent == u"Form1") {
        QCOMPARE(control->parentWidget(), window->ClientArea());
    } else {
        FIND(const QWidget, frame, *window, parent);
        QCOMPARE(control->parentWidget(), frame);
    }
    // A widget's geometry is relative to its parent, so the rectangle means something only once
    // the parent has been checked above.
    QCOMPARE(control->geometry(), rect);
    if (font.pixelSize == 0)
        return;

    // First the font the control asks for, then the one the system delivers; the two can differ
    // when a family is not installed.
    const QFont actual = control->font();
    QCOMPARE(actual.pixelSize(), font.pixelSize);
    QCOMPARE(actual.weight(), font.weight);
    QCOMPARE(actual.underline(), font.underline);
    QVERIFY(!actual.italic());
    QVERIFY(!actual.strikeOut());

    // QFontInfo describes the font that was actually matched. Two families are accepted, but
    // whichever it is must cover Cyrillic, since the texts are Russian, and must come out in the
    // weight and pixel size asked for.
    const QFontInfo resolved(actual);
    QVERIFY2(resolved.family() == QStringLiteral("MS Sans Serif") ||
                 resolved.family() == QStringLiteral("Liberation Sans"),
             qPrintable("resolved to " + resolved.family()));
    QVERIFY(QFontDatabase::writingSystems(resolved.family()).contains(QFontDatabase::Cyrillic));
    QCOMPARE(resolved.bold(), font.weight == QFont::Bold);
    QCOMPARE(resolved.pixelSize(), actual.pixelSize());
}

void TestTestWindow::textsFit_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    for (const auto &[test, definition] : ShippedDefinitions()) {
        for (const QuestionDefinition &question : definition->questions) {
            QTest::addRow("%s %s", qPrintable(test), question.frameName.data())
                << test << Text(question.frameName) << Text(question.questionText);
            for (const OptionDefinition &option : question.options)
                QTest::addRow("%s %s", qPrintable(test), option.labelName.data())
                    << test << Text(option.labelName) << Text(option.answerText);
        }
        QTest::addRow("%s Command1", qPrintable(test)) << test << "Command1"
                                                       << "Оценка";
        QTest::addRow("%s Command2", qPrintable(test)) << test << "Command2"
                                                       << "Выход";
        // Five questions give marks from 0 to 5, and each of them must fit in the label.
        for (int mark = 0; mark <= 5; ++mark)
            QTest::addRow("%s Label18 %d", qPrintable(test), mark)
                << test << "Label18" << QString::number(mark);
    }
}

// With the font this machine actually resolves, no caption, answer or mark is cut off.
void TestTestWindow::textsFit()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    QFETCH(QString, text);
    OPEN(window, test);
    FIND(QWidget, control, *window, name);
    // Taken from the control's own font, so the widths below are those of the text as this control
    // draws it.
    const QFontMetrics metrics(control->font());
    const QRect inside(QPoint(0, 0), control->size());

    if (auto *frame = qobject_cast<QGroupBox *>(control)) {
        QCOMPARE(frame->title(), text);
        // The option is filled in by hand because QGroupBox::initStyleOption is protected. The
        // style works out the caption's rectangle from these fields, so text, alignment and
        // sub-controls must match those of the real frame.
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = text;
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.lineWidth = 1;
        const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, frame);
        QVERIFY2(caption.width() >= metrics.horizontalAdvance(text),
                 qPrintable(QStringLiteral("caption needs %1 px, gets %2")
                                .arg(metrics.horizontalAdvance(text))
                                .arg(caption.width())));
        QVERIFY2(inside.contains(caption), "caption reaches past its frame");
        // The caption's rectangle and the y of a child box are both in the frame's coordinates, so
        // they can be compared directly.
        const int firstRow = frame->findChild<QCheckBox *>()->y();
        QVERIFY2(caption.bottom() < firstRow, "caption runs into the first answer");
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
        // The size hint covers the caption and the margins the style puts round it, so a button at
        // least that large does not cut its text.
        QVERIFY2(button->sizeHint().width() <= button->width(), "caption wider than its button");
        QVERIFY2(button->sizeHint().height() <= button->height(), "caption taller than its button");
    } else {
        // What is neither frame nor button must be a label; anything else fails here and is not
        // measured.
        auto *label = qobject_cast<QLabel *>(control);
        QVERIFY(label);
        // Needed for the mark, which is empty in a fresh window; an answer label gets the text of
        // its own definition.
        label->setText(text);
        // Measured from the top, where the label sets its text: the ink of every glyph.
        const QRect ink = metrics.tightBoundingRect(text).translated(0, metrics.ascent());
        // Both checks are needed: the advance decides whether the line fits the width, while
        // single glyphs can reach beyond their advance or above and below the label.
        QVERIFY2(metrics.horizontalAdvance(text) <= label->width(),
                 qPrintable(QStringLiteral("needs %1 px, gets %2")
                                .arg(metrics.horizontalAdvance(text))
                                .arg(label->width())));
        QVERIFY2(inside.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside")
                                                      .arg(ink.x())
                                                      .arg(ink.y())
                                                      .arg(ink.width())
                                                      .arg(ink.height())));
    }
}

void TestTestWindow::accessibleNames()
{
    QFETCH(QString, test);
    QFETCH(int, question);
    QFETCH(int, option);
    OPEN(window, test);
    const QuestionDefinition &definition = ShippedDefinition(test).questions[question - 1];
    const OptionDefinition &answer = definition.options[option - 1];

    FIND(QCheckBox, check, *window, Text(answer.boxName));
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(check);
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::CheckBox);
    // A box's caption is its control name, which would tell a listener nothing, so the accessible
    // name has to be the answer's text.
    QCOMPARE(box->text(QAccessible::Name), Text(answer.answerText));
    // The question is the frame's name, read on entering the frame, not again with every answer.
    QVERIFY2(box->text(QAccessible::Description).isEmpty(),
             qPrintable(box->text(QAccessible::Description)));
    QVERIFY(box->parent());
    QCOMPARE(box->parent()->role(), QAccessible::Grouping);
    QCOMPARE(box->parent()->text(QAccessible::Name), Text(definition.questionText));
    QVERIFY(!box->state().checked);
}

// The answer's text is its box's label; it names itself only while the box is hidden, since the
// box already carries the answer as its name: a screen reader's review reads each answer once.
void TestTestWindow::answerTextLabelsItsBox()
{
    QFETCH(QString, test);
    QFETCH(int, question);
    QFETCH(int, option);
    OPEN(window, test);
    const QuestionDefinition &definition = ShippedDefinition(test).questions[question - 1];
    const OptionDefinition &answer = definition.options[option - 1];
    FIND(QCheckBox, check, *window, Text(answer.boxName));
    FIND(QLabel, label, *window, Text(answer.labelName));
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(check);
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(label);
    QVERIFY(box && text);

    QCOMPARE(text->role(), QAccessible::StaticText);
    // The relation is asked from both ends. Here the text must point to one control, its own box;
    // further down the box must list this text among its labels.
    const auto labelled = text->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), check);
    // Labelled by its text (and by its frame's caption, as Qt gives every box in a frame).
    QList<QObject *> labels;
    // The box has more than one label, so they are gathered and searched, without relying on their
    // order.
    for (const auto &[other, relation] : box->relations(QAccessible::Label))
        labels << other->object();
    QVERIFY(labels.contains(label));

    QCOMPARE(box->text(QAccessible::Name), Text(answer.answerText));
    QCOMPARE(text->text(QAccessible::Name), QString());
    // Another answer ticked hides this box: its text then reads as the answer.
    const int other = option == 1 ? 2 : 1;
    FIND(QCheckBox, otherBox, *window, Text(definition.options[other - 1].boxName));
    otherBox->click();
    QVERIFY(check->isHidden());
    QCOMPARE(text->text(QAccessible::Name), Text(answer.answerText));
    // The second click unticks the other box and brings this one back. The text's name must go
    // empty again, so it has to follow the box's visibility each time and cannot be set once.
    otherBox->click();
    QVERIFY(!check->isHidden());
    QCOMPARE(text->text(QAccessible::Name), QString());
}

// To assistive tools the picture is an image with a short text of what it shows.
void TestTestWindow::pictureIsNamedImage()
{
    QFETCH(QString, test);
    OPEN(window, test);
    const PictureDefinition &definition = ShippedDefinition(test).pictureBox;
    FIND(QWidget, picture, *window, Text(definition.name));
    QAccessibleInterface *image = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(image);
    QCOMPARE(image->role(), QAccessible::Graphic);
    // The text does not come from the definition: the same words are expected for every shipped
    // test.
    QCOMPARE(image->text(QAccessible::Name), QStringLiteral("Хвойное дерево в снегу"));
}

// The window cannot grow: its title bar offers minimize and close, no maximize.
void TestTestWindow::noMaximizeButton()
{
    QFETCH(QString, test);
    OPEN(window, test);
    // Reads the flags of the native window, which are what the platform gets to see. The handle
    // exists only because OPEN has already shown the window.
    const Qt::WindowFlags flags = window->windowHandle()->flags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
}

// A screen reader's toggle of a box has the same effect as a click.
void TestTestWindow::accessibleToggleTicks()
{
    QFETCH(QString, test);
    // Actions are known by name, and Qt supplies the name of the toggle, so the test spells out no
    // string of its own.
    const QString action = QAccessibleActionInterface::toggleAction();
    OPEN(window, test);
    FIND(QCheckBox, check1, *window, "Check1");
    FIND(QCheckBox, check2, *window, "Check2");
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(check1);
    QVERIFY(box && box->actionInterface());
    QVERIFY(box->actionInterface()->actionNames().contains(action));

    box->actionInterface()->doAction(action);
    // The toggle need not be finished when doAction returns, so QTRY_VERIFY keeps events running
    // until the box has changed or the wait times out.
    QTRY_VERIFY(check1->isChecked());
    // Read through the interface fetched before the toggle: it must report the present state, not
    // the one at the time it was fetched.
    QVERIFY(box->state().checked);
    QVERIFY(!check2->isVisible());

    // The same action also unticks and must show the other boxes again, just as a second click
    // does.
    box->actionInterface()->doAction(action);
    QTRY_VERIFY(!check1->isChecked());
    QVERIFY(check2->isVisible());
}

// An assistive tool can still reach a hidden box; toggling it must not tick a second answer.
void TestTestWindow::hiddenBoxRefusesAccessibleToggle()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QCheckBox, check1, *window, "Check1");
    FIND(QCheckBox, check2, *window, "Check2");
    CLICK(*window, "Check1");
    QVERIFY(!check2->isVisible());

    // A hidden widget still has an accessible interface, so hiding a box does not by itself keep
    // it from being toggled.
    QAccessibleInterface *hidden = QAccessible::queryAccessibleInterface(check2);
    QVERIFY(hidden && hidden->actionInterface());
    hidden->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());

    QVERIFY(!check2->isChecked());
    QVERIFY(!check2->isVisible());
    QVERIFY(check1->isChecked());
    // The answer sheet behind the boxes is checked as well as the widgets, since a change there
    // alone would alter the mark without being seen.
    QCOMPARE(window->Sheet().State(1, 2), BoxState::Unchecked);
    // Grading confirms it from outside. In the test "second" Check2 is the right answer, so a
    // toggle that got through to the sheet could show up as a 1.
    CLICK(*window, "Command1");
    FIND(const QLabel, mark, *window, "Label18");
    QCOMPARE(mark->text(), QStringLiteral("0")); // Check1 is wrong
}

void TestTestWindow::buttonsAndMarkReadAsShown()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QWidget, grade, *window, "Command1");
    FIND(QWidget, exit, *window, "Command2");
    FIND(QWidget, mark, *window, "Label18");
    const auto name = [](QWidget *control) {
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    };

    QCOMPARE(name(grade), QStringLiteral("Оценка"));
    QCOMPARE(name(exit), QStringLiteral("Выход"));
    // The mark is empty until it is graded, so there is a name to read only after this click; it
    // must then be the number on show.
    CLICK(*window, "Command1");
    QCOMPARE(name(mark), QStringLiteral("0"));
}

// The focused box carries a solid mark of two pixels round its square, in the colour the style
// gives the mark for the window's palette; a box without focus carries none.
void TestTestWindow::focusMarkVisible()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QCheckBox, check1, *window, "Check1");
    // A fresh window has the focus on Check1, so the first picture is taken without sending any
    // key.
    QVERIFY(check1->hasFocus());

    // Which colour the palette gives the mark is tested in tst_focus_mark.
    const QColor mark = TestWindowStyle::FocusMarkColor(check1->palette());

    // In device pixels: at a scale factor of 2 the box and its mark are twice as wide.
    const QImage focused = check1->grab().toImage();
    const int ratio = qRound(focused.devicePixelRatio());
    QCOMPARE(focused.size(), QSize(17, 17) * ratio);
    // Collects every pixel that lies within two logical pixels of an edge. At ratio 1 that is 17 x
    // 17 less the inner 13 x 13, 120 pixels; at ratio 2 it is 34 x 34 less 26 x 26, 480 pixels.
    const auto ringPixels = [ratio](const QImage &image) {
        QList<QPoint> ring;
        const int w = 2 * ratio;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (x < w || y < w || x >= image.width() - w || y >= image.height() - w)
                    ring << QPoint(x, y);
            }
        }
        return ring;
    };
    // Every pixel of the ring must have exactly the mark's colour, so a dotted or smoothed line
    // fails. rgb() leaves transparency out of the comparison.
    for (const QPoint &pixel : ringPixels(focused))
        QCOMPARE(focused.pixelColor(pixel).rgb(), mark.rgb());

    QTest::keyClick(check1, Qt::Key_Tab);
    QVERIFY(!check1->hasFocus());
    const QImage unfocused = check1->grab().toImage();
    // Every single pixel has to differ, so even a corner of the mark left behind after the focus
    // has gone fails the test.
    for (const QPoint &pixel : ringPixels(unfocused))
        QVERIFY(unfocused.pixelColor(pixel).rgb() != mark.rgb());
}

void TestTestWindow::pictureStretchedAtDrawnSize()
{
    QFETCH(QString, test);
    OPEN(window, test);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    FIND(PictureBox, picture, *window, "Image1");

    const QImage shown = picture->grab().toImage();
    const qreal ratio = picture->devicePixelRatioF();
    // The picture is kept at the size it is drawn in device pixels: at a ratio of 1.5, 228 x 580
    // becomes 342 x 870. Kept at the logical size, it would be scaled up again and look blurred.
    QCOMPARE(picture->Picture().size(), (QSizeF(228, 580) * ratio).toSize());

    // The whole picture, proportions not kept: each part of the box shows the same part of the
    // picture, within what scaling and JPEG blur allow.
    QImage source(ShippedDefinition(test).pictureBox.resource.data());
    QVERIFY(!source.isNull());
    // The reference is stretched in the same way, without regard to proportions. A 556 x 1332
    // picture scaled to a width of 228 with its proportions kept would be only about 546 high and
    // not fill the 580.
    source = source.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Places are fractions of the box, so they hold at any scale factor. They lie near the edges
    // as well as inside, where a shifted or cropped picture would show.
    for (const QPointF &at : {QPointF(0.1, 0.05), QPointF(0.5, 0.4), QPointF(0.9, 0.95),
                              QPointF(0.05, 0.7), QPointF(0.5, 0.99)}) {
        // Multiplying by the size less 1 keeps the index in range: 0.99 of a height of 580 gives
        // row 573, and even 1.0 would give the last row, 579.
        const QPoint pixel(int(at.x() * (shown.width() - 1)), int(at.y() * (shown.height() - 1)));
        const QColor a = shown.pixelColor(pixel);
        const QColor b = source.pixelColor(pixel);
        // The differences of the three channels are added up, so the sum can run from 0 to 765;
        // anything below 60 passes as blur.
        const int difference = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                               std::abs(a.blue() - b.blue());
        QVERIFY2(difference < 60,
                 qPrintable(QStringLiteral("at %1,%2").arg(pixel.x()).arg(pixel.y())));
    }
}

void TestTestWindow::pictureIsBaselineJpeg()
{
    QFile file(Text(ShippedDefinition("first").pictureBox.resource));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // FF D8 opens every JPEG file, FF C0 starts a baseline frame and FF C2 a progressive one.
    // Within the compressed data JPEG puts a 00 or a restart marker after each FF byte, so these
    // searches do not hit it by chance there.
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    QVERIFY2(bytes.contains("\xFF\xC0"), "no baseline frame header");
    QVERIFY2(!bytes.contains("\xFF\xC2"), "progressive JPEG");

    // The byte search alone would accept a damaged file, so Qt's own reader must also recognise
    // the format and find the expected size.
    QImageReader reader(file.fileName());
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(556, 1332));
}

// There are two ways out for each shipped test, the exit button and closing the window, and both
// must end the program alike.
void TestTestWindow::endsEventLoop_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<bool>("closeWindow"); // else the exit button
    for (const auto &[name, definition] : ShippedDefinitions()) {
        QTest::addRow("%s exit button", qPrintable(name)) << name << false;
        QTest::addRow("%s window closed", qPrintable(name)) << name << true;
    }
}

void TestTestWindow::endsEventLoop()
{
    QFETCH(QString, test);
    QFETCH(bool, closeWindow);
    OPEN(window, test);
    FIND(QPushButton, gradeButton, *window, "Command1");
    FIND(QPushButton, exitButton, *window, "Command2");
    // Counts clicks of the grade button, which stand for any work still handled after the exit was
    // asked for.
    QSignalSpy grade(gradeButton, &QPushButton::clicked);

    // Runs only once exec() below has started, which matters because a request to quit made before
    // the loop runs has no effect. With the window as context the call is dropped if the window is
    // gone by then.
    QTimer::singleShot(0, window.get(), [&] {
        if (closeWindow)
            window->close();
        else
            QTest::mouseClick(exitButton, Qt::LeftButton);
        // Queued behind the exit: must never run.
        QMetaObject::invokeMethod(gradeButton, &QPushButton::click, Qt::QueuedConnection);
    });
    // A guard against hanging: if neither way ends the loop, it stops after ten seconds with code
    // 3, and the comparison with 0 fails.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });

    QCOMPARE(QCoreApplication::exec(), 0);
    // The queued click is still waiting when the loop ends, so the count stays 0. A count of 1
    // would mean that events went on being handled after the exit.
    QCOMPARE(grade.count(), 0);
}

// To assistive tools the scroll area holds its viewport and the scroll bars that show; a child
// asked for by an index counted before a bar went is none, rather than a read past the list.
void TestTestWindow::scrollAreaChildrenFollowItsBars()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QScrollArea, scroll, *window, QStringLiteral("Form1Scroll"));
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(scroll);
    QVERIFY(area);
    QCOMPARE(area->role(), QAccessible::Client);
    // The size of the client area is the size at which no scroll bar is needed; it is kept so that
    // the window can be set back to it.
    const QSize whole = window->ClientArea()->size();

    // At half the size the content overflows both ways, so both bars must appear. They may do so
    // only after the resize has been handled, hence the waiting check.
    window->setFixedSize(whole / 2);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible() &&
                scroll->verticalScrollBar()->isVisible());
    // One viewport and two bars make three children, with the viewport at index 0. Asking for
    // child 2 and then for its index must lead back to 2.
    QCOMPARE(area->childCount(), 3);
    QCOMPARE(area->child(0)->object(), scroll->viewport());
    QCOMPARE(area->indexOfChild(area->child(2)), 2);

    window->setFixedSize(whole);
    QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible() &&
                !scroll->verticalScrollBar()->isVisible());
    QCOMPARE(area->childCount(), 1);
    QCOMPARE(area->child(0)->object(), scroll->viewport());
    // Indexes 1 and 2 were the two bars a moment ago. With the bars hidden the count is 1, so both
    // must now give null.
    QCOMPARE(area->child(1), nullptr);
    QCOMPARE(area->child(2), nullptr);
}

// Widgets, focus and event loops need a QApplication, which this macro creates before it runs the
// slots.
QTEST_MAIN(TestTestWindow)
#include "tst_test_window.moc"
