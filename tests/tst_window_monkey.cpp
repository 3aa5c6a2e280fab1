// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Thousands of random clicks anywhere in the window and random keys; after each, what the window
// shows must be what its answer sheet holds.

#include "conversions.h"
#include "test_support.h"
#include "test_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

// Each run keeps one window through 5000 random steps and checks it against two sources: the boxes
// against the window's own sheet, and the mark against the total noted at the last click on
// "Command1". A click on "Command2" sets a flag, so a closed window can be told from one that
// closed unasked. The handlers must be connected before the first step, since the checks rely on
// what they record.
class TestWindowMonkey : public QObject
{
    Q_OBJECT

private slots:
    void randomInput_data() { AddRowPerShippedTest(); }
    void randomInput();
};

void TestWindowMonkey::randomInput()
{
    QFETCH(QString, test);
    const TestDefinition &definition = ShippedDefinition(test);
    TestWindow window(definition);
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QString expectedMark;
    FIND(QPushButton, grade, window, "Command1");
    FIND(const QLabel, mark, window, "Label18");
    // The total is noted at the click, not when the label is read, so ticks made later do not
    // change what is expected. Until the first click the expected text is empty.
    connect(grade, &QPushButton::clicked, this,
            [&] { expectedMark = QString::number(window.Sheet().Total()); });
    FIND(QPushButton, exit, window, "Command2");
    bool exited = false;
    connect(exit, &QPushButton::clicked, this, [&exited] { exited = true; });

    // The seed comes from the test's name, not from the clock, so a rerun can retrace a failure.
    QRandomGenerator random(qHash(test) ^ 4242u);
    const Qt::Key keys[] = {Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return,
                            Qt::Key_Escape, Qt::Key_Up,      Qt::Key_Down};
    const QList<QCheckBox *> boxes = window.findChildren<QCheckBox *>();
    int toggles = 0;
    for (QCheckBox *box : boxes)
        connect(box, &QCheckBox::toggled, this, [&toggles] { ++toggles; });

    QStringList log;
    for (int step = 0; step < 5000; ++step) {
        // Three steps in four are clicks, and one of those three aims near a box; the fourth is a
        // key.
        const int kind = random.bounded(4);
        if (kind < 3) {
            // Anywhere at all, or near a box, which is small to hit by chance.
            QPoint at(random.bounded(window.width()), random.bounded(window.height()));
            if (kind == 0) {
                const QCheckBox *box = boxes[random.bounded(int(boxes.size()))];
                // The upper bound is exclusive, so the point lies up to 4 pixels outside the box
                // on each side: for a width of 13, from -4 to 16.
                at = box->mapTo(&window, QPoint(random.bounded(-4, box->width() + 4),
                                                random.bounded(-4, box->height() + 4)));
            }
            // QTest sends the click to the widget it is given, so the one under the point has to
            // be looked up first. Hidden boxes are passed over, and bare background gives null,
            // which stands for the window itself.
            QWidget *target = window.childAt(at);
            if (!target)
                target = &window;
            log << QStringLiteral("click %1,%2 (%3)")
                       .arg(at.x())
                       .arg(at.y())
                       .arg(target->objectName());
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, at));
        } else {
            const Qt::Key key = keys[random.bounded(int(std::size(keys)))];
            QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
            log << QStringLiteral("key %1 on %2").arg(key, 0, 16).arg(focus->objectName());
            QTest::keyClick(focus, key);
        }
        if (log.size() > 20)
            log.removeFirst();
        // "Выход" closes the window, and nothing else does; it is opened again to go on.
        if (window.isVisible() == exited)
            QFAIL(qPrintable(
                (exited ? "the window stayed open after:\n" : "the window closed after:\n") +
                log.join(u'\n')));
        // The window must be visible before the boxes are compared: children of a hidden window
        // report themselves as not visible.
        if (exited) {
            exited = false;
            window.show();
        }

        for (int q = 1; q <= kQuestionCount; ++q) {
            const auto &options = definition.questions[q - 1].options;
            for (int k = 1; k <= static_cast<int>(options.size()); ++k) {
                FIND(const QCheckBox, box, window, Text(options[k - 1].boxName));
                FIND(const QLabel, label, window, Text(options[k - 1].labelName));
                const bool checked = window.Sheet().State(q, k) == BoxState::Checked;
                const bool shown = window.Sheet().BoxVisibility(q, k) == Visibility::Shown;
                if (box->isChecked() != checked || box->isVisible() != shown || !label->isVisible())
                    QFAIL(qPrintable(box->objectName() + " differs from the sheet after:\n" +
                                     log.join(u'\n')));
            }
        }
        if (mark->text() != expectedMark)
            QFAIL(qPrintable("the mark shows " + mark->text() + " after:\n" + log.join(u'\n')));
    }
    // Ticks and unticks both count. Without a minimum, a run whose clicks kept missing the boxes
    // would pass having tried little.
    QVERIFY2(toggles > 200, qPrintable(QStringLiteral("only %1 boxes toggled").arg(toggles)));
}

QTEST_MAIN(TestWindowMonkey)
#include "tst_window_monkey.moc"
