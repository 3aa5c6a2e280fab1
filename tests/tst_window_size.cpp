// The window's size on a screen, from the client area's size, the room the screen leaves and the
// scroll bar's width: whole where it fits, otherwise no bigger than the room, with room for a bar
// along each edge that scrolls. Rows at and around each edge where one bar takes the room the
// other direction had.

#include "window_size.h"

#include <QTest>

class TestWindowSize : public QObject
{
    Q_OBJECT

private slots:
    void size_data();
    void size();
};

void TestWindowSize::size_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("expected");

    // The client area of both tests, 882x719, with a bar 14 wide.
    QTest::newRow("fits with room to spare") << QSize(1000, 800) << QSize(882, 719);
    QTest::newRow("fits exactly") << QSize(882, 719) << QSize(882, 719);
    QTest::newRow("one pixel too wide") << QSize(881, 800) << QSize(881, 733);
    QTest::newRow("one pixel too tall") << QSize(1000, 718) << QSize(896, 718);
    QTest::newRow("too wide, the bar fits below") << QSize(800, 800) << QSize(800, 733);
    QTest::newRow("too wide, the bar just fits below") << QSize(800, 733) << QSize(800, 733);
    // The bar across leaves too little height: the window takes the whole room.
    QTest::newRow("too wide, the bar makes it too tall") << QSize(800, 732) << QSize(800, 732);
    QTest::newRow("too wide, the bar makes it too tall by its width")
        << QSize(800, 719) << QSize(800, 719);
    QTest::newRow("too tall, the bar fits beside") << QSize(1000, 600) << QSize(896, 600);
    QTest::newRow("too tall, the bar just fits beside") << QSize(896, 600) << QSize(896, 600);
    // The bar down leaves too little width: the window takes the whole room.
    QTest::newRow("too tall, the bar makes it too wide") << QSize(895, 600) << QSize(895, 600);
    QTest::newRow("too tall, the bar makes it too wide by its width")
        << QSize(882, 600) << QSize(882, 600);
    QTest::newRow("too wide and too tall") << QSize(800, 600) << QSize(800, 600);
}

void TestWindowSize::size()
{
    QFETCH(QSize, room);
    QFETCH(QSize, expected);
    QCOMPARE(WindowSize(QSize(882, 719), room, 14), expected);
}

QTEST_APPLESS_MAIN(TestWindowSize)
#include "tst_window_size.moc"
