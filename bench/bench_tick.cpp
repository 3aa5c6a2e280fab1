// How long one tick takes from the click to the repainted frame, in-process and offscreen.
#include "first_test.h"
#include "test_window.h"

#include <QCheckBox>
#include <QTest>

class BenchTick : public QObject
{
    Q_OBJECT

private slots:
    void tickAndRepaint();
    void gradeAndRepaint();
};

void BenchTick::tickAndRepaint()
{
    TestWindow window(FirstTest());
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *box = window.findChild<QCheckBox *>("Check3");

    QBENCHMARK
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QCoreApplication::processEvents(); // the paint the tick asked for
    }
}

void BenchTick::gradeAndRepaint()
{
    TestWindow window(FirstTest());
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *grade = window.findChild<QWidget *>("Command1");

    QBENCHMARK
    {
        QTest::mouseClick(grade, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
}

QTEST_MAIN(BenchTick)
#include "bench_tick.moc"
