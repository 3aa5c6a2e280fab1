// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// No text of the real window is cut off: each question's caption within its frame and above its
// first answer, each answer and every mark from 0 to 5 within its label, each caption within its
// button, in the face this machine resolves.

#include "conversions.h"
#include "test_support.h"
#include "test_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QTest>

// Runs as a data-driven Qt test: the data slot turns the shipped definitions into one row per
// text, holding the test to open, the name of a control and the text it must show. The checking
// slot then runs once per row, opens that test's window, finds the control by name and picks its
// measurement by widget class. Rows share nothing but these three columns, so a cut-off text fails
// under its own row name.
class TestWindowTextFit : public QObject
{
    Q_OBJECT

private slots:
    void textsFit_data();
    void textsFit();
};

void TestWindowTextFit::textsFit_data()
{
    // Column names and types have to match the QFETCH calls in textsFit, which look them up by
    // name at run time.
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
        // Six rows share one label, so the mark is part of the row name to tell them apart.
        for (int mark = 0; mark <= 5; ++mark)
            QTest::addRow("%s Label18 %d", qPrintable(test), mark)
                << test << "Label18" << QString::number(mark);
    }
}

// With the font this machine actually resolves, no caption, answer or mark is cut off.
void TestWindowTextFit::textsFit()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    QFETCH(QString, text);
    OPEN(window, test);
    FIND(QWidget, control, *window, name);
    const QFontMetrics metrics(control->font());
    // In the control's own coordinates, as are the caption and ink rectangles compared with it.
    const QRect inside(QPoint(0, 0), control->size());

    if (auto *frame = qobject_cast<QGroupBox *>(control)) {
        QCOMPARE(frame->title(), text);
        QStyleOptionGroupBox option;
        // initFrom copies only general widget state such as size, font metrics and palette. The
        // title, alignment and subcontrols have to be filled in by hand, or the style would lay
        // out a caption without its text.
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
        // QRect::bottom() is the last row inside: a caption at y 0, 16 high, ends at 15 and passes
        // with an answer at 16. The answer's y counts from its parent, so this holds for boxes
        // placed directly in the frame.
        QVERIFY2(caption.bottom() < firstRow, "caption runs into the first answer");
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        QCOMPARE(button->text(), text);
        // The size hint includes the style's margins around the text, so this asks for more than
        // the bare text width.
        QVERIFY2(button->sizeHint().width() <= button->width(), "caption wider than its button");
        QVERIFY2(button->sizeHint().height() <= button->height(), "caption taller than its button");
    } else {
        auto *label = qobject_cast<QLabel *>(control);
        QVERIFY(label);
        // Set here, not compared: the row measures its text whatever the label showed before.
        label->setText(text);
        // Measured from the top, where the label sets its text: the ink of every glyph.
        const QRect ink = metrics.tightBoundingRect(text).translated(0, metrics.ascent());
        QVERIFY2(metrics.horizontalAdvance(text) <= label->width(),
                 qPrintable(QStringLiteral("needs %1 px, gets %2")
                                .arg(metrics.horizontalAdvance(text))
                                .arg(label->width())));
        // The advance can miss ink that overhangs, so the glyphs' box is checked too. Its y starts
        // out relative to the baseline: with an ascent of 12, a top at -9 becomes 3. An empty text
        // fails here, as a null rectangle is contained in nothing.
        QVERIFY2(inside.contains(ink), qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside")
                                                      .arg(ink.x())
                                                      .arg(ink.y())
                                                      .arg(ink.width())
                                                      .arg(ink.height())));
    }
}

QTEST_MAIN(TestWindowTextFit)
#include "tst_window_text_fit.moc"
