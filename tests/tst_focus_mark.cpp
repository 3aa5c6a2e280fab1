// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The colour of a box's focus mark, for palettes of every kind: the palette's highlight where it
// stands out from the window at least 3:1, else the text colour. And the contrast ratio it is
// chosen by, against the guidelines' own figures.

#include "contrast.h"
#include "test_window_style.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>

class TestFocusMark : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data();
    void contrastRatio();
    void colour_data();
    void colour();
};

void TestFocusMark::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("expected");

    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself")
        << QColor(0x30, 0x8c, 0xc6) << QColor(0x30, 0x8c, 0xc6) << 1.0;
    QTest::newRow("grey 77 on white")
        << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.478089453577214;
    QTest::newRow("blue on light grey")
        << QColor(0x30, 0x8c, 0xc6) << QColor(0xef, 0xef, 0xef) << 3.2083649659120206;
    QTest::newRow("red on blue") << QColor(Qt::red) << QColor(Qt::blue) << 2.148936170212766;
    // Below the curve's foot, where it is linear.
    QTest::newRow("near black on black")
        << QColor(0x0a, 0x0a, 0x0a) << QColor(Qt::black) << 1.0607053967097675;
}

void TestFocusMark::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, expected);
    const double ratio = ContrastRatio(a, b);
    // QColor gives its channels as floats.
    QVERIFY2(std::abs(ratio - expected) < 1e-6,
             qPrintable(QStringLiteral("%1, expected %2").arg(ratio, 0, 'g', 17).arg(expected)));
}

void TestFocusMark::colour_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("light, blue highlight (3.2:1)")
        << QColor(0xef, 0xef, 0xef) << QColor(Qt::black) << QColor(0x30, 0x8c, 0xc6)
        << QColor(0x30, 0x8c, 0xc6);
    QTest::newRow("light, faint highlight (1.3:1)")
        << QColor(Qt::white) << QColor(Qt::black) << QColor(0xd0, 0xe4, 0xff) << QColor(Qt::black);
    QTest::newRow("light, highlight just under 3:1")
        << QColor(Qt::white) << QColor(0x20, 0x20, 0x20) << QColor(0x95, 0x95, 0x95)
        << QColor(0x20, 0x20, 0x20);
    QTest::newRow("dark, light blue highlight (5.7:1)")
        << QColor(0x2b, 0x2b, 0x2b) << QColor(Qt::white) << QColor(0x3d, 0xae, 0xe9)
        << QColor(0x3d, 0xae, 0xe9);
    QTest::newRow("dark, faint dark highlight (1.4:1)")
        << QColor(0x20, 0x20, 0x20) << QColor(0xe0, 0xe0, 0xe0) << QColor(0x30, 0x3a, 0x48)
        << QColor(0xe0, 0xe0, 0xe0);
    QTest::newRow("high contrast, yellow highlight")
        << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::yellow) << QColor(Qt::yellow);
}

// Both the colour the style names and the one it paints round a focused box's square.
void TestFocusMark::colour()
{
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QColor, highlight);
    QFETCH(QColor, expected);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, highlight);

    QCOMPARE(TestWindowStyle::FocusMarkColor(palette), expected);

    TestWindowStyle style;
    QStyleOptionButton box;
    box.rect = QRect(0, 0, 17, 17);
    box.palette = palette;
    box.state = QStyle::State_Enabled | QStyle::State_Off | QStyle::State_HasFocus;
    QImage painted(box.rect.size(), QImage::Format_RGB32);
    painted.fill(window);
    QPainter painter(&painted);
    style.drawControl(QStyle::CE_CheckBox, &box, &painter);
    painter.end();
    for (const QPoint corner : {QPoint(0, 0), QPoint(1, 1), QPoint(16, 16), QPoint(15, 8)})
        QCOMPARE(painted.pixelColor(corner), expected);
}

QTEST_MAIN(TestFocusMark)
#include "tst_focus_mark.moc"
