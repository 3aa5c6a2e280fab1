// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader is told after grading: the mark, in words, every time, while the focus and
// the window stay as they are; and, as a tick hides the other answers' boxes and the untick shows
// them again, that each of those answers' texts has a new name.

#include "accessible_interfaces.h"
#include "conversions.h"
#include "shipped_definitions.h"
#include "test_window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <memory>

namespace {

// What the window has told a screen reader, as the platform's bridge would pass it on.
QStringList g_told;
// The controls told to have a new name, each with the name it then has.
QStringList g_renamed;

void Listen(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::NameChanged) {
        QAccessibleInterface *renamed = event->accessibleInterface();
        QVERIFY(renamed);
        g_renamed << renamed->object()->objectName() + QStringLiteral(": ") +
                         renamed->text(QAccessible::Name);
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (event->type() == QAccessible::Announcement)
        g_told << static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#else
    // Orca speaks a notification when it starts showing.
    QAccessibleInterface *source = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && source &&
        source->role() == QAccessible::Notification)
        g_told << source->text(QAccessible::Name);
#endif
}

enum class Press
{
    Mouse,
    Space,
    AccessibleAction
};

// The controls that can be seen: shown and of some size.
QStringList Seen(const QWidget &window)
{
    QStringList seen;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        if (widget->isVisible() && !widget->rect().isEmpty())
            seen << widget->objectName();
    }
    return seen;
}

// The boxes of the right answers to the shipped test's first questions, from its definition.
QStringList RightBoxes(const QString &test, int questions)
{
    QStringList boxes;
    const TestDefinition &definition = ShippedDefinition(test);
    for (int q = 0; q < questions; ++q) {
        const QuestionDefinition &question = definition.questions[q];
        boxes << Text(question.options[question.rightOption - 1].boxName);
    }
    return boxes;
}

} // namespace

Q_DECLARE_METATYPE(Press)

class TestAnnouncement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void markToldAfterEveryPress_data();
    void markToldAfterEveryPress();
    void nothingToldBeforeGrading_data();
    void nothingToldBeforeGrading();
    void answerTextsRenamedAsBoxesHideAndShow_data();
    void answerTextsRenamedAsBoxesHideAndShow();
};

void TestAnnouncement::initTestCase()
{
    InstallAccessibleInterfaces();
    // As a screen reader would switch it on; the offscreen platform has no bridge of its own.
    QPlatformAccessibility *accessibility =
        QGuiApplicationPrivate::platformIntegration()->accessibility();
    QVERIFY2(accessibility, "the platform has no accessibility");
    QAccessible::installUpdateHandler(Listen);
    accessibility->setActive(true);
    QVERIFY(QAccessible::isActive());
}

void TestAnnouncement::markToldAfterEveryPress_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QStringList>("ticks");
    QTest::addColumn<Press>("press");
    QTest::addColumn<QString>("mark");
    const QList<std::pair<const char *, Press>> presses = {
        {"mouse", Press::Mouse},
        {"Space", Press::Space},
        {"press action", Press::AccessibleAction}};
    for (const auto &[how, press] : presses) {
        QTest::addRow("first, nothing ticked, %s", how) << "first" << QStringList() << press << "0";
        QTest::addRow("first, four right, %s", how)
            << "first" << RightBoxes("first", 4) << press << "4";
        QTest::addRow("second, all right, %s", how)
            << "second" << RightBoxes("second", 5) << press << "5";
    }
}

// Pressed twice: the second press tells the same mark again.
void TestAnnouncement::markToldAfterEveryPress()
{
    QFETCH(QString, test);
    QFETCH(QStringList, ticks);
    QFETCH(Press, press);
    QFETCH(QString, mark);
    TestWindow window(ShippedDefinition(test));
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (const QString &box : ticks) {
        auto *check = window.findChild<QCheckBox *>(box);
        QVERIFY2(check, qPrintable("no " + box));
        QTest::mouseClick(check, Qt::LeftButton);
    }
    auto *grade = window.findChild<QPushButton *>("Command1");
    auto *result = window.findChild<QLabel *>("Label18");
    QVERIFY2(grade && result, "no Command1 or Label18");
    grade->setFocus();
    const QStringList seen = Seen(window);
    g_told.clear();

    const QString told = QStringLiteral("Оценка: ") + mark;
    for (int n = 1; n <= 2; ++n) {
        switch (press) {
        case Press::Mouse:
            QTest::mouseClick(grade, Qt::LeftButton);
            break;
        case Press::Space:
            QTest::keyClick(grade, Qt::Key_Space);
            break;
        case Press::AccessibleAction:
            QAccessible::queryAccessibleInterface(grade)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            break;
        }
        QTRY_COMPARE(g_told.size(), n);
        QCOMPARE(g_told.last(), told);
    }
    QCOMPARE(result->text(), mark);
    QCOMPARE(QAccessible::queryAccessibleInterface(result)->text(QAccessible::Name), mark);
    QCOMPARE(QApplication::focusWidget(), grade);
    QCOMPARE(Seen(window), seen);
}

void TestAnnouncement::nothingToldBeforeGrading_data()
{
    QTest::addColumn<QString>("test");
    for (const auto &[name, definition] : ShippedDefinitions())
        QTest::newRow(qPrintable(name)) << name;
}

// Ticking and unticking tell nothing of the mark.
void TestAnnouncement::nothingToldBeforeGrading()
{
    QFETCH(QString, test);
    g_told.clear();
    TestWindow window(ShippedDefinition(test));
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *check1 = window.findChild<QCheckBox *>("Check1");
    QVERIFY2(check1, "no Check1");
    QTest::mouseClick(check1, Qt::LeftButton);
    QTest::mouseClick(check1, Qt::LeftButton);
    QCOMPARE(g_told, QStringList());
}

void TestAnnouncement::answerTextsRenamedAsBoxesHideAndShow_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("option");
    for (const auto &[name, definition] : ShippedDefinitions()) {
        QTest::addRow("%s, first answer of question 1", qPrintable(name)) << name << 1 << 1;
        QTest::addRow("%s, last answer of question 5", qPrintable(name))
            << name << 5 << int(definition->questions[4].options.size());
    }
}

// A screen reader keeps the names it has read: the answers whose boxes a tick hides read as their
// texts from then on, and as nothing of their own once the untick shows the boxes again, only
// where each text is told it has a new name. The ticked answer's own text keeps its name.
void TestAnnouncement::answerTextsRenamedAsBoxesHideAndShow()
{
    QFETCH(QString, test);
    QFETCH(int, question);
    QFETCH(int, option);
    const QuestionDefinition &definition = ShippedDefinition(test).questions[question - 1];
    TestWindow window(ShippedDefinition(test));
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *ticked = window.findChild<QCheckBox *>(Text(definition.options[option - 1].boxName));
    QVERIFY(ticked);
    QStringList hidden;
    QStringList shown;
    for (int other = 1; other <= int(definition.options.size()); ++other) {
        if (other == option)
            continue;
        const OptionDefinition &answer = definition.options[other - 1];
        hidden << Text(answer.labelName) + QStringLiteral(": ") + Text(answer.answerText);
        shown << Text(answer.labelName) + QStringLiteral(": ");
    }

    g_renamed.clear();
    QTest::mouseClick(ticked, Qt::LeftButton);
    QVERIFY(ticked->isChecked());
    g_renamed.sort();
    hidden.sort();
    QCOMPARE(g_renamed, hidden);

    g_renamed.clear();
    QTest::mouseClick(ticked, Qt::LeftButton);
    QVERIFY(!ticked->isChecked());
    g_renamed.sort();
    shown.sort();
    QCOMPARE(g_renamed, shown);
}

QTEST_MAIN(TestAnnouncement)
#include "tst_announcement.moc"
