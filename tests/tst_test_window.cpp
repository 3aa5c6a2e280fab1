#include "picture_box.h"
#include "shipped_definitions.h"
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
#include <QSignalSpy>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(const FontSpec *)

namespace {

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// 15 twips make a pixel of the window.
QRect Pixels(const TwipRect &rect)
{
    return {rect.left / 15, rect.top / 15, rect.width / 15, rect.height / 15};
}

// A window of the row's test, shown and active as a pupil finds it.
std::unique_ptr<TestWindow> Open(const QString &testName)
{
    auto window = std::make_unique<TestWindow>(ShippedDefinition(testName));
    window->ShowCentred();
    if (!QTest::qWaitForWindowActive(window.get()))
        qWarning("the window did not become active");
    return window;
}

template <typename Control> Control *Find(const QWidget &window, const QString &name)
{
    auto *control = window.findChild<Control *>(name);
    if (!control)
        qWarning("no control %s", qPrintable(name));
    return control;
}

void Click(const QWidget &window, const QString &name)
{
    QTest::mouseClick(Find<QWidget>(window, name), Qt::LeftButton);
}

QString FocusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

double Luminance(const QColor &color)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void AddRowPerShippedTest()
{
    QTest::addColumn<QString>("test");
    for (const auto &[name, definition] : ShippedDefinitions())
        QTest::newRow(qPrintable(name)) << name;
}

// One row per option of every shipped test: test, question, option.
void AddRowPerOption()
{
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
    const auto window = Open(test);
    const TestDefinition &definition = ShippedDefinition(test);

    QCOMPARE(window->objectName(), QStringLiteral("Form1"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Тест"));
    QCOMPARE(window->size(), QSize(882, 719));
    for (const QuestionDefinition &question : definition.questions) {
        for (const OptionDefinition &option : question.options) {
            const auto *box = Find<QCheckBox>(*window, Text(option.boxName));
            const auto *label = Find<QLabel>(*window, Text(option.labelName));
            QVERIFY(box && label);
            QVERIFY2(!box->isChecked(), box->objectName().toUtf8());
            QVERIFY2(box->isVisible(), box->objectName().toUtf8());
            QVERIFY(box->isEnabled());
            QVERIFY2(label->isVisible(), label->objectName().toUtf8());
            QCOMPARE(label->text(), Text(option.answerText));
        }
    }
    QCOMPARE(Find<QLabel>(*window, "Label18")->text(), QString());
    QCOMPARE(FocusName(), QStringLiteral("Check1"));
}

void TestTestWindow::tickHidesOthersUntickShowsThem()
{
    QFETCH(QString, test);
    QFETCH(int, question);
    QFETCH(int, option);
    const auto window = Open(test);
    const TestDefinition &definition = ShippedDefinition(test);
    const auto &options = definition.questions[question - 1].options;
    const QString ticked = Text(options[option - 1].boxName);

    const auto boxesShown = [&](const QString &expectShownOnly) {
        for (int q = 1; q <= kQuestionCount; ++q) {
            for (const OptionDefinition &each : definition.questions[q - 1].options) {
                const QString name = Text(each.boxName);
                const bool expected =
                    q != question || expectShownOnly.isEmpty() || name == expectShownOnly;
                if (Find<QCheckBox>(*window, name)->isVisible() != expected)
                    return name + (expected ? " is hidden" : " is shown");
                if (!Find<QLabel>(*window, Text(each.labelName))->isVisible())
                    return Text(each.labelName) + " is hidden";
            }
        }
        return QString();
    };

    Click(*window, ticked);
    QVERIFY(Find<QCheckBox>(*window, ticked)->isChecked());
    QCOMPARE(boxesShown(ticked), QString());

    Click(*window, ticked);
    QVERIFY(!Find<QCheckBox>(*window, ticked)->isChecked());
    QCOMPARE(boxesShown(QString()), QString());
}

void TestTestWindow::grading_data()
{
    QTest::addColumn<QString>("test");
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
    QTest::newRow("first: right, then unticked") << "first"
                                                 << "Check3 Check3"
                                                 << "1";
    QTest::newRow("first: wrong, unticked, right") << "first"
                                                   << "Check1 Check1 Check3"
                                                   << "1";
    QTest::newRow("first: right, unticked, wrong") << "first"
                                                   << "Check3 Check3 Check4"
                                                   << "0";
    QTest::newRow("first: three right") << "first"
                                        << "Check3 Check7 Check10 Check12 Check17"
                                        << "4";
}

void TestTestWindow::grading()
{
    QFETCH(QString, test);
    QFETCH(QString, clicks);
    QFETCH(QString, mark);
    const auto window = Open(test);

    for (const QString &name : clicks.split(u' ', Qt::SkipEmptyParts))
        Click(*window, name);
    Click(*window, "Command1");
    QCOMPARE(Find<QLabel>(*window, "Label18")->text(), mark);
    Click(*window, "Command1");
    QCOMPARE(Find<QLabel>(*window, "Label18")->text(), mark);
}

void TestTestWindow::markStaysUntilNextGrade()
{
    QFETCH(QString, test);
    const auto window = Open(test);
    const QuestionDefinition &first = ShippedDefinition(test).questions[0];
    const QString right = Text(first.options[first.rightOption - 1].boxName);
    auto *mark = Find<QLabel>(*window, "Label18");

    Click(*window, "Command1");
    QCOMPARE(mark->text(), QStringLiteral("0"));
    Click(*window, right);
    QCOMPARE(mark->text(), QStringLiteral("0"));
    Click(*window, "Command1");
    QCOMPARE(mark->text(), QStringLiteral("1"));
    Click(*window, right);
    QCOMPARE(mark->text(), QStringLiteral("1"));
}

void TestTestWindow::spaceTicksAndUnticks()
{
    QFETCH(QString, test);
    const auto window = Open(test);
    auto *check1 = Find<QCheckBox>(*window, "Check1");
    auto *check2 = Find<QCheckBox>(*window, "Check2");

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
    const auto window = Open(test);
    for (const QString &name : ticked.split(u' ', Qt::SkipEmptyParts))
        Click(*window, name);
    Find<QWidget>(*window, "Check1")->setFocus(Qt::OtherFocusReason);

    QStringList visited{FocusName()};
    const int steps = static_cast<int>(order.count(u' '));
    for (int step = 0; step < steps; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << FocusName();
    }
    QCOMPARE(visited.join(u' '), order);
}

void TestTestWindow::skippedNumbersHaveNoControl_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    for (const char *name : {"Check4", "Check8", "Check14", "Label4", "Label8", "Label14"})
        QTest::addRow("second %s", name) << "second" << name;
}

void TestTestWindow::skippedNumbersHaveNoControl()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    const auto window = Open(test);
    QVERIFY(!window->findChild<QWidget *>(name));
    QCOMPARE(window->findChildren<QCheckBox *>().size(), 14);
    QCOMPARE(window->findChildren<QLabel *>().size(), 15);
}

void TestTestWindow::clickingAnswerTextDoesNothing()
{
    QFETCH(QString, test);
    const auto window = Open(test);
    const TestDefinition &definition = ShippedDefinition(test);

    for (const QuestionDefinition &question : definition.questions) {
        for (const OptionDefinition &option : question.options) {
            auto *label = Find<QLabel>(*window, Text(option.labelName));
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

void TestTestWindow::enterAndEscapePressNoButton()
{
    QFETCH(QString, test);
    const auto window = Open(test);
    QSignalSpy grade(Find<QPushButton>(*window, "Command1"), &QPushButton::clicked);
    QSignalSpy exit(Find<QPushButton>(*window, "Command2"), &QPushButton::clicked);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(QApplication::focusWidget(), key);

    QCOMPARE(grade.count(), 0);
    QCOMPARE(exit.count(), 0);
    QVERIFY(window->isVisible());
    QCOMPARE(Find<QLabel>(*window, "Label18")->text(), QString());
    QVERIFY(!Find<QPushButton>(*window, "Command1")->isDefault());
    QVERIFY(!Find<QPushButton>(*window, "Command2")->isDefault());
}

// Every control of every shipped test, where the definition puts it, with its font.
void TestTestWindow::geometryAndFonts_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<const FontSpec *>("font"); // null: the control has none of its own

    for (const auto &[test, definition] : ShippedDefinitions()) {
        const auto add = [&](std::string_view name, std::string_view parent, const TwipRect &rect,
                             const FontSpec *font) {
            QTest::addRow("%s %s", qPrintable(test), name.data())
                << test << Text(name) << Text(parent) << Pixels(rect) << font;
        };
        for (const QuestionDefinition &question : definition->questions) {
            add(question.frameName, "Form1", question.frameRect, &question.frameFont);
            for (const OptionDefinition &option : question.options) {
                add(option.boxName, question.frameName, option.boxRect, nullptr);
                add(option.labelName, question.frameName, option.labelRect, &option.labelFont);
            }
        }
        const TestDefinition &d = *definition;
        add(d.gradeButton.name, "Form1", d.gradeButton.rect, &d.gradeButton.font);
        add(d.exitButton.name, "Form1", d.exitButton.rect, &d.exitButton.font);
        add(d.resultLabel.name, "Form1", d.resultLabel.rect, &d.resultLabel.font);
        add(d.pictureBox.name, "Form1", d.pictureBox.rect, nullptr);
    }
}

void TestTestWindow::geometryAndFonts()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QFETCH(const FontSpec *, font);
    const auto window = Open(test);
    const auto *control = Find<QWidget>(*window, name);
    QVERIFY(control);

    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), rect);
    if (!font)
        return;

    const QFont actual = control->font();
    // 0.75 point to the pixel, as at 96 dpi: 9.75, 12 and 24 points are 13, 16 and 32 pixels.
    QCOMPARE(actual.pixelSize() * 7500, font->points);
    QCOMPARE(actual.weight(), QFont::Weight(font->weight));
    QCOMPARE(actual.underline(), font->underline);
    QVERIFY(!actual.italic());
    QVERIFY(!actual.strikeOut());

    const QFontInfo resolved(actual);
    QVERIFY2(resolved.family() == Text(font->face) ||
                 resolved.family() == QStringLiteral("Liberation Sans"),
             qPrintable("resolved to " + resolved.family()));
    QVERIFY(QFontDatabase::writingSystems(resolved.family()).contains(QFontDatabase::Cyrillic));
    QCOMPARE(resolved.bold(), font->weight >= 700);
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
    const auto window = Open(test);
    auto *control = Find<QWidget>(*window, name);
    const QFontMetrics metrics(control->font());
    const QRect inside(QPoint(0, 0), control->size());

    if (auto *frame = qobject_cast<QGroupBox *>(control)) {
        QCOMPARE(frame->title(), text);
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
        const int firstRow = frame->findChild<QCheckBox *>()->y();
        QVERIFY2(caption.bottom() < firstRow, "caption runs into the first answer");
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
        QVERIFY2(button->sizeHint().width() <= button->width(), "caption wider than its button");
        QVERIFY2(button->sizeHint().height() <= button->height(), "caption taller than its button");
    } else {
        auto *label = qobject_cast<QLabel *>(control);
        QVERIFY(label);
        label->setText(text);
        // Measured from the top, where the label sets its text: the ink of every glyph.
        const QRect ink = metrics.tightBoundingRect(text).translated(0, metrics.ascent());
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
    const auto window = Open(test);
    const QuestionDefinition &definition = ShippedDefinition(test).questions[question - 1];
    const OptionDefinition &answer = definition.options[option - 1];

    QAccessibleInterface *box =
        QAccessible::queryAccessibleInterface(Find<QCheckBox>(*window, Text(answer.boxName)));
    QVERIFY(box);
    QCOMPARE(box->role(), QAccessible::CheckBox);
    QCOMPARE(box->text(QAccessible::Name), Text(answer.answerText));
    // The question is the frame's name, read on entering the frame, not again with every answer.
    QVERIFY2(box->text(QAccessible::Description).isEmpty(),
             qPrintable(box->text(QAccessible::Description)));
    QVERIFY(box->parent());
    QCOMPARE(box->parent()->role(), QAccessible::Grouping);
    QCOMPARE(box->parent()->text(QAccessible::Name), Text(definition.questionText));
    QVERIFY(!box->state().checked);
}

// A screen reader's toggle of a box has the same effect as a click.
void TestTestWindow::accessibleToggleTicks()
{
    QFETCH(QString, test);
    const QString action = QAccessibleActionInterface::toggleAction();
    const auto window = Open(test);
    auto *check1 = Find<QCheckBox>(*window, "Check1");
    auto *check2 = Find<QCheckBox>(*window, "Check2");
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(check1);
    QVERIFY(box && box->actionInterface());
    QVERIFY(box->actionInterface()->actionNames().contains(action));

    box->actionInterface()->doAction(action);
    QTRY_VERIFY(check1->isChecked());
    QVERIFY(box->state().checked);
    QVERIFY(!check2->isVisible());

    box->actionInterface()->doAction(action);
    QTRY_VERIFY(!check1->isChecked());
    QVERIFY(check2->isVisible());
}

// An assistive tool can still reach a hidden box; toggling it must not tick a second answer.
void TestTestWindow::hiddenBoxRefusesAccessibleToggle()
{
    QFETCH(QString, test);
    const auto window = Open(test);
    auto *check1 = Find<QCheckBox>(*window, "Check1");
    auto *check2 = Find<QCheckBox>(*window, "Check2");
    Click(*window, "Check1");
    QVERIFY(!check2->isVisible());

    QAccessibleInterface *hidden = QAccessible::queryAccessibleInterface(check2);
    QVERIFY(hidden && hidden->actionInterface());
    hidden->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());

    QVERIFY(!check2->isChecked());
    QVERIFY(!check2->isVisible());
    QVERIFY(check1->isChecked());
    QCOMPARE(window->Sheet().State(1, 2), BoxState::Unchecked);
    Click(*window, "Command1");
    QCOMPARE(Find<QLabel>(*window, "Label18")->text(), QStringLiteral("0")); // Check1 is wrong
}

void TestTestWindow::buttonsAndMarkReadAsShown()
{
    QFETCH(QString, test);
    const auto window = Open(test);
    const auto name = [&](const QString &control) {
        return QAccessible::queryAccessibleInterface(Find<QWidget>(*window, control))
            ->text(QAccessible::Name);
    };

    QCOMPARE(name("Command1"), QStringLiteral("Оценка"));
    QCOMPARE(name("Command2"), QStringLiteral("Выход"));
    Click(*window, "Command1");
    QCOMPARE(name("Label18"), QStringLiteral("0"));
}

// The focused box carries a solid mark of two pixels round its square, in a colour that stands
// out from the window at least 3:1; a box without focus carries none.
void TestTestWindow::focusMarkVisible()
{
    QFETCH(QString, test);
    const auto window = Open(test);
    auto *check1 = Find<QCheckBox>(*window, "Check1");
    QVERIFY(check1->hasFocus());

    const QColor mark = TestWindowStyle::FocusMarkColor(check1->palette());
    const QColor background = check1->palette().color(QPalette::Window);
    QVERIFY2(Contrast(mark, background) >= 3.0,
             qPrintable(QStringLiteral("contrast %1").arg(Contrast(mark, background))));

    // In device pixels: at a scale factor of 2 the box and its mark are twice as wide.
    const QImage focused = check1->grab().toImage();
    const int ratio = qRound(focused.devicePixelRatio());
    QCOMPARE(focused.size(), QSize(17, 17) * ratio);
    QVERIFY(TestWindowStyle::kFocusMarkWidth >= 2);
    const auto ringPixels = [ratio](const QImage &image) {
        QList<QPoint> ring;
        const int w = TestWindowStyle::kFocusMarkWidth * ratio;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (x < w || y < w || x >= image.width() - w || y >= image.height() - w)
                    ring << QPoint(x, y);
            }
        }
        return ring;
    };
    for (const QPoint &pixel : ringPixels(focused))
        QCOMPARE(focused.pixelColor(pixel).rgb(), mark.rgb());

    QTest::keyClick(check1, Qt::Key_Tab);
    QVERIFY(!check1->hasFocus());
    const QImage unfocused = check1->grab().toImage();
    for (const QPoint &pixel : ringPixels(unfocused))
        QVERIFY(unfocused.pixelColor(pixel).rgb() != mark.rgb());
}

void TestTestWindow::pictureStretchedAtDrawnSize()
{
    QFETCH(QString, test);
    const auto window = Open(test);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *picture = Find<PictureBox>(*window, "Image1");

    const QImage shown = picture->grab().toImage();
    const qreal ratio = picture->devicePixelRatioF();
    QCOMPARE(picture->Picture().size(), (QSizeF(228, 580) * ratio).toSize());

    // The whole picture, proportions not kept: each part of the box shows the same part of the
    // picture, within what scaling and JPEG blur allow.
    QImage source(ShippedDefinition(test).pictureBox.resource.data());
    QVERIFY(!source.isNull());
    source = source.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (const QPointF &at : {QPointF(0.1, 0.05), QPointF(0.5, 0.4), QPointF(0.9, 0.95),
                              QPointF(0.05, 0.7), QPointF(0.5, 0.99)}) {
        const QPoint pixel(int(at.x() * (shown.width() - 1)), int(at.y() * (shown.height() - 1)));
        const QColor a = shown.pixelColor(pixel);
        const QColor b = source.pixelColor(pixel);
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
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    QVERIFY2(bytes.contains("\xFF\xC0"), "no baseline frame header");
    QVERIFY2(!bytes.contains("\xFF\xC2"), "progressive JPEG");

    QImageReader reader(file.fileName());
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(556, 1332));
}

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
    const auto window = Open(test);
    QSignalSpy grade(Find<QPushButton>(*window, "Command1"), &QPushButton::clicked);

    QTimer::singleShot(0, window.get(), [&] {
        if (closeWindow)
            window->close();
        else
            Click(*window, "Command2");
        // Queued behind the exit: must never run.
        QMetaObject::invokeMethod(Find<QPushButton>(*window, "Command1"), &QPushButton::click,
                                  Qt::QueuedConnection);
    });
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(3); });

    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(grade.count(), 0);
}

QTEST_MAIN(TestTestWindow)
#include "tst_test_window.moc"
