// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real window as assistive tools read it: each answer's box named by its answer and held by
// its question's frame, the answer's text as the box's label, the picture a named image, the
// buttons and the mark by what they show, the scroll area with only the children it has; and a
// screen reader's toggle ticking a shown box as a click does, but never a hidden one.

#include "accessible_interfaces.h"
#include "conversions.h"
#include "test_support.h"
#include "test_window.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class TestWindowAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void accessibleNames_data() { AddRowPerOption(); }
    void accessibleNames();
    void answerTextLabelsItsBox_data() { AddRowPerOption(); }
    void answerTextLabelsItsBox();
    void pictureIsNamedImage_data() { AddRowPerShippedTest(); }
    void pictureIsNamedImage();
    void buttonsAndMarkReadAsShown_data() { AddRowPerShippedTest(); }
    void buttonsAndMarkReadAsShown();
    void scrollAreaChildrenFollowItsBars_data() { AddRowPerShippedTest(); }
    void scrollAreaChildrenFollowItsBars();
    void accessibleToggleTicks_data() { AddRowPerShippedTest(); }
    void accessibleToggleTicks();
    void hiddenBoxRefusesAccessibleToggle_data() { AddRowPerShippedTest(); }
    void hiddenBoxRefusesAccessibleToggle();
};

// As the start does, before the first window.
void TestWindowAccessibility::initTestCase()
{
    InstallAccessibleInterfaces();
}

void TestWindowAccessibility::accessibleNames()
{
    QFETCH(QString, test);
    QFETCH(int, question);
    QFETCH(int, option);
    OPEN(window, test);
    const QuestionDefinition &definition = ShippedDefinition(test).questions[question - 1];
    const OptionDefinition &answer = definition.options[option - 1];

    FIND(QCheckBox, check, *window, Text(answer.boxName));
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(check);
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

// The answer's text is its box's label; it names itself only while the box is hidden, since the
// box already carries the answer as its name: a screen reader's review reads each answer once.
void TestWindowAccessibility::answerTextLabelsItsBox()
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
    const auto labelled = text->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first->object(), check);
    // Labelled by its text (and by its frame's caption, as Qt gives every box in a frame).
    QList<QObject *> labels;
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
    otherBox->click();
    QVERIFY(!check->isHidden());
    QCOMPARE(text->text(QAccessible::Name), QString());
}

// To assistive tools the picture is an image with a short text of what it shows.
void TestWindowAccessibility::pictureIsNamedImage()
{
    QFETCH(QString, test);
    OPEN(window, test);
    const PictureDefinition &definition = ShippedDefinition(test).pictureBox;
    FIND(QWidget, picture, *window, Text(definition.name));
    QAccessibleInterface *image = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(image);
    QCOMPARE(image->role(), QAccessible::Graphic);
    QCOMPARE(image->text(QAccessible::Name), QStringLiteral("Хвойное дерево в снегу"));
}

void TestWindowAccessibility::buttonsAndMarkReadAsShown()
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
    CLICK(*window, "Command1");
    QCOMPARE(name(mark), QStringLiteral("0"));
}

// To assistive tools the scroll area holds its viewport and the scroll bars that show; a child
// asked for by an index counted before a bar went is none, rather than a read past the list.
void TestWindowAccessibility::scrollAreaChildrenFollowItsBars()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QScrollArea, scroll, *window, QStringLiteral("Form1Scroll"));
    QAccessibleInterface *area = QAccessible::queryAccessibleInterface(scroll);
    QVERIFY(area);
    QCOMPARE(area->role(), QAccessible::Client);
    const QSize whole = window->ClientArea()->size();

    window->setFixedSize(whole / 2);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible() &&
                scroll->verticalScrollBar()->isVisible());
    QCOMPARE(area->childCount(), 3);
    QCOMPARE(area->child(0)->object(), scroll->viewport());
    QCOMPARE(area->indexOfChild(area->child(2)), 2);

    window->setFixedSize(whole);
    QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible() &&
                !scroll->verticalScrollBar()->isVisible());
    QCOMPARE(area->childCount(), 1);
    QCOMPARE(area->child(0)->object(), scroll->viewport());
    QCOMPARE(area->child(1), nullptr);
    QCOMPARE(area->child(2), nullptr);
}

// A screen reader's toggle of a box has the same effect as a click.
void TestWindowAccessibility::accessibleToggleTicks()
{
    QFETCH(QString, test);
    const QString action = QAccessibleActionInterface::toggleAction();
    OPEN(window, test);
    FIND(QCheckBox, check1, *window, "Check1");
    FIND(QCheckBox, check2, *window, "Check2");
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
void TestWindowAccessibility::hiddenBoxRefusesAccessibleToggle()
{
    QFETCH(QString, test);
    OPEN(window, test);
    FIND(QCheckBox, check1, *window, "Check1");
    FIND(QCheckBox, check2, *window, "Check2");
    CLICK(*window, "Check1");
    QVERIFY(!check2->isVisible());

    QAccessibleInterface *hidden = QAccessible::queryAccessibleInterface(check2);
    QVERIFY(hidden && hidden->actionInterface());
    hidden->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());

    QVERIFY(!check2->isChecked());
    QVERIFY(!check2->isVisible());
    QVERIFY(check1->isChecked());
    QCOMPARE(window->Sheet().State(1, 2), BoxState::Unchecked);
    CLICK(*window, "Command1");
    FIND(const QLabel, mark, *window, "Label18");
    QCOMPARE(mark->text(), QStringLiteral("0")); // Check1 is wrong
}

QTEST_MAIN(TestWindowAccessibility)
#include "tst_window_accessibility.moc"
