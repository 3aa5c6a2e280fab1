// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's size on a screen, from the client area's size, the room the screen leaves and the
// scroll bar's width: whole where it fits, otherwise no bigger than the room, with room for a bar
// along each edge that scrolls. Rows at and around each edge where one bar takes the room the
// other direction had.

#include "window_size.h"

#include <QTest>

Q_DECLARE_METATYPE(QMargins)

class TestWindowSize : public QObject
{
    Q_OBJECT

private slots:
    void size_data();
    void size();
    void wholePixels_data();
    void wholePixels();
    void centredPlace_data();
    void centredPlace();
};

void TestWindowSize::size_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("expected");

    // The client area of both tests, 882x719, with a bar 14 wide.
    QTest::newRow("fits with room to spare") << QSize(1000, 800) << QSize(882, 719);
    QTest::newRow("fits exactly") << QSize(882, 719) << QSize(882, 719);
    // Exactly one way, with room to spare the other: no bar, and no room kept for one.
    QTest::newRow("exactly as tall as the room") << QSize(1000, 719) << QSize(882, 719);
    QTest::newRow("exactly as wide as the room") << QSize(882, 800) << QSize(882, 719);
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

// A screen's room in logical pixels as the toolkit rounds it, and the whole ones that fit the
// native pixels it was rounded from, each times the scale no more than those.
void TestWindowSize::wholePixels_data()
{
    QTest::addColumn<QSize>("rounded");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("scale 1") << QSize(1280, 1024) << 1.0 << QSize(1280, 1024);
    // 1280x1024 at 200 dpi: 614.4x491.52, rounded to 614x492.
    QTest::newRow("font resolution 200") << QSize(614, 492) << 200 / 96.0 << QSize(613, 491);
    // 1280x1024 at 1.5: 853.3x682.7, rounded to 853x683.
    QTest::newRow("scale 1.5") << QSize(853, 683) << 1.5 << QSize(852, 682);
    // 1280x1024 at 100: 12.8x10.24, rounded to 13x10; 10 may stand for 9.5 as well.
    QTest::newRow("scale 100") << QSize(13, 10) << 100.0 << QSize(12, 9);
    // 1024 native pixels or 1023 both round to 512 at scale 2.
    QTest::newRow("scale 2") << QSize(640, 512) << 2.0 << QSize(639, 511);
    QTest::newRow("no room") << QSize(0, 0) << 1.5 << QSize(0, 0);
    // Scale factors that no screen has give sizes that cannot be counted on: taken as they are.
    QTest::newRow("scale 0") << QSize(1280, 1024) << 0.0 << QSize(1280, 1024);
    QTest::newRow("scale not a number") << QSize(1280, 1024) << qQNaN() << QSize(1280, 1024);
    QTest::newRow("scale 1e-9") << QSize(1280, 1024) << 1e-9 << QSize(1280, 1024);
    QTest::newRow("scale negative") << QSize(1280, 1024) << -2.0 << QSize(1280, 1024);
}

void TestWindowSize::wholePixels()
{
    QFETCH(QSize, rounded);
    QFETCH(double, scale);
    QFETCH(QSize, expected);
    QCOMPARE(WholePixelsThatFit(rounded, scale), expected);
}

// The window's place on a screen: its size without the frame and the top-left corner of its
// frame, the whole window in the middle of the available area.
void TestWindowSize::centredPlace_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QPoint>("corner");
    QTest::addColumn<QSize>("size");

    const QMargins none;
    const QMargins openbox(1, 21, 1, 1);
    QTest::newRow("roomy screen, no frame yet")
        << QRect(0, 0, 1920, 1080) << 1.0 << none << QPoint(519, 180) << QSize(882, 719);
    QTest::newRow("roomy screen, framed")
        << QRect(0, 0, 1920, 1080) << 1.0 << openbox << QPoint(518, 169) << QSize(882, 719);
    QTest::newRow("second monitor at 1024,0, panel above")
        << QRect(1024, 30, 1280, 994) << 1.0 << openbox << QPoint(1222, 156) << QSize(882, 719);
    QTest::newRow("netbook, framed: scrolls down")
        << QRect(0, 0, 1024, 600) << 1.0 << openbox << QPoint(63, 0) << QSize(896, 578);
    QTest::newRow("640x480, framed: scrolls both ways")
        << QRect(0, 0, 640, 480) << 1.0 << openbox << QPoint(0, 0) << QSize(638, 458);
    // 1280x1024 at 1.5: the toolkit rounds its 853.3x682.7 to 853x683.
    QTest::newRow("scale 1.5") << QRect(0, 0, 853, 683) << 1.5 << none << QPoint(0, 0)
                               << QSize(852, 682);
    // The old work area of a monitor moved away, for a moment: no room below nothing.
    QTest::newRow("no area, framed")
        << QRect(0, 0, 0, 0) << 1.0 << openbox << QPoint(-1, -11) << QSize(1, 1);
    QTest::newRow("area smaller than the frame")
        << QRect(0, 0, 2, 2) << 1.0 << openbox << QPoint(0, -10) << QSize(1, 1);
    // What the toolkit makes of a scale factor of 1e-9: a screen of more pixels than it counts.
    QTest::newRow("edges further apart than the toolkit counts")
        << QRect(QPoint(-2000000000, -2000000000), QPoint(2000000000, 2000000000)) << 1e-9 << none
        << QPoint(-2000000000 + (2147483647 - 882) / 2, -2000000000 + (2147483647 - 719) / 2)
        << QSize(882, 719);
}

void TestWindowSize::centredPlace()
{
    QFETCH(QRect, available);
    QFETCH(double, scale);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, corner);
    QFETCH(QSize, size);
    const WindowPlace place = CentredPlace(available, scale, frame, QSize(882, 719), 14);
    QCOMPARE(place.size, size);
    QCOMPARE(place.frameTopLeft, corner);
}

QTEST_APPLESS_MAIN(TestWindowSize)
#include "tst_window_size.moc"
