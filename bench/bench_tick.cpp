// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How long one click takes, from the click to the repainted frame, in-process and offscreen: a
// tick of a box, and a press of the grade button.
#include "first_test.h"
#include "test_window.h"

#include <QTest>

class BenchTick : public QObject
{
    Q_OBJECT

private slots:
    void clickAndRepaint_data();
    void clickAndRepaint();
};

void BenchTick::clickAndRepaint_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("tick") << "Check3";
    QTest::newRow("grade") << "Command1";
}

void BenchTick::clickAndRepaint()
{
    QFETCH(QString, control);
    TestWindow window(FirstTest());
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *target = window.findChild<QWidget *>(control);
    QVERIFY(target);

    QBENCHMARK
    {
        QTest::mouseClick(target, Qt::LeftButton);
        QCoreApplication::processEvents(); // the paint the click asked for
    }
}

QTEST_MAIN(BenchTick)
#include "bench_tick.moc"
