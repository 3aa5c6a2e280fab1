// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Boxes and buttons stay visible in every palette: each box's square, ticked or not, and each
// button's edge stand out from the window's background at least 3:1, and the focus mark of boxes
// and buttons is at least two pixels wide and stands out as much, and only the focused box carries
// it. Measured on rendered pixels.

#include "contrast.h"
#include "shipped_definitions.h"
#include "test_window.h"
#include "test_window_style.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

struct Colours
{
    const char *window, *windowText, *base, *text, *button, *dark, *shadow, *highlight;
};

QPalette Palette(const Colours &c)
{
    QPalette palette(QColor(c.button), QColor(c.window));
    palette.setColor(QPalette::WindowText, QColor(c.windowText));
    palette.setColor(QPalette::ButtonText, QColor(c.windowText));
    palette.setColor(QPalette::Base, QColor(c.base));
    palette.setColor(QPalette::Text, QColor(c.text));
    palette.setColor(QPalette::Dark, QColor(c.dark));
    palette.setColor(QPalette::Shadow, QColor(c.shadow));
    palette.setColor(QPalette::Highlight, QColor(c.highlight));
    return palette;
}

// The pixels of the edge, `width` device pixels thick, just inside a rectangle of an image.
QList<QColor> Ring(const QImage &image, const QRect &rect, int width)
{
    QList<QColor> ring;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (x < rect.left() + width || x > rect.right() - width || y < rect.top() + width ||
                y > rect.bottom() - width)
                ring << image.pixelColor(x, y);
        }
    }
    return ring;
}

// Empty when every pixel of the ring is one colour that stands out at least 3:1 from the
// background and, where one is expected, is that colour; else what is wrong.
QString CheckRing(const QList<QColor> &ring, const QColor &background, const QColor &expected)
{
    const QColor first = ring.value(0);
    for (const QColor &pixel : ring) {
        if (pixel != first)
            return QStringLiteral("edge not of one colour: %1 and %2")
                .arg(first.name(), pixel.name());
    }
    if (expected.isValid() && first != expected)
        return QStringLiteral("edge %1, expected %2").arg(first.name(), expected.name());
    const double contrast = ContrastRatio(first, background);
    if (contrast < 3.0)
        return QStringLiteral("edge %1 on %2: contrast %3")
            .arg(first.name(), background.name())
            .arg(contrast);
    return QString();
}

QRect DeviceRect(const QRect &logical, int ratio)
{
    return {logical.topLeft() * ratio, logical.size() * ratio};
}

} // namespace

class TestWindowPalettes : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setPalette(m_desktop); }
    void edgesAndFocusMarks_data();
    void edgesAndFocusMarks();

private:
    const QPalette m_desktop = QApplication::palette();
};

void TestWindowPalettes::edgesAndFocusMarks_data()
{
    QTest::addColumn<QPalette>("palette");
    // The colours expected of edges and focus marks; left out where the desktop decides.
    QTest::addColumn<QColor>("edge");
    QTest::addColumn<QColor>("focus");

    QTest::newRow("desktop default") << QApplication::palette() << QColor() << QColor();
    // The light grey of Qt's own colours, whose dark shade is too faint for an edge.
    QTest::newRow("light") << Palette({"#efefef", "#000000", "#ffffff", "#000000", "#efefef",
                                       "#9f9f9f", "#767676", "#308cc6"})
                           << QColor("#767676") << QColor("#308cc6");
    QTest::newRow("dark") << Palette({"#353535", "#ffffff", "#2a2a2a", "#ffffff", "#353535",
                                      "#232323", "#141414", "#2a82da"})
                          << QColor("#ffffff") << QColor("#2a82da");
    // Black window, white text, yellow highlight; the shades of black are black.
    QTest::newRow("high contrast") << Palette({"#000000", "#ffffff", "#000000", "#ffffff",
                                               "#000000", "#000000", "#000000", "#ffff00"})
                                   << QColor("#ffffff") << QColor("#ffff00");
    // A highlight too close to the window's grey: the focus mark takes the text colour.
    QTest::newRow("faint highlight") << Palette({"#efefef", "#000000", "#ffffff", "#000000",
                                                 "#efefef", "#9f9f9f", "#767676", "#c0d8f0"})
                                     << QColor("#767676") << QColor("#000000");
}

void TestWindowPalettes::edgesAndFocusMarks()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, edge);
    QFETCH(QColor, focus);
    QApplication::setPalette(palette);
    TestWindow window(ShippedDefinition("first"));
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *focused = window.findChild<QCheckBox *>("Check1");
    auto *unticked = window.findChild<QCheckBox *>("Check5");
    auto *ticked = window.findChild<QCheckBox *>("Check9");
    auto *grade = window.findChild<QPushButton *>("Command1");
    auto *exit = window.findChild<QPushButton *>("Command2");
    QVERIFY(focused && unticked && ticked && grade && exit);
    ticked->setChecked(true);
    focused->setFocus();
    QVERIFY(focused->hasFocus());

    // The window's background, beside the box in its frame.
    const QImage frame = unticked->parentWidget()->grab().toImage();
    const int ratio = qRound(frame.devicePixelRatio());
    const QPoint beside(unticked->geometry().right() + 4, unticked->geometry().center().y());
    const QColor background = frame.pixelColor(beside * ratio);

    QStyleOptionButton option;
    option.initFrom(unticked);
    const QRect square = DeviceRect(
        unticked->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, unticked), ratio);

    for (QCheckBox *box : {unticked, ticked}) {
        const QImage image = box->grab().toImage();
        const QString fault = CheckRing(Ring(image, square, 1), background, edge);
        QVERIFY2(fault.isEmpty(), qPrintable(box->objectName() + ": " + fault));
    }
    // The tick inside the square stands out from the square's own fill.
    const QImage tickedImage = ticked->grab().toImage();
    const QRect inside = square.adjusted(ratio, ratio, -ratio, -ratio);
    const QColor fill = tickedImage.pixelColor(inside.topLeft());
    int tick = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            tick += ContrastRatio(tickedImage.pixelColor(x, y), fill) >= 3.0;
    }
    QVERIFY2(tick >= 6 * ratio * ratio, qPrintable(QStringLiteral("%1 tick pixels").arg(tick)));

    // The box is its square with the mark round it, in device pixels: twice as wide at scale 2.
    const int markWidth = 2 * ratio;
    const QImage focusedImage = focused->grab().toImage();
    QCOMPARE(focusedImage.size(), QSize(17, 17) * ratio);
    QString fault =
        CheckRing(Ring(focusedImage, focusedImage.rect(), markWidth), background, focus);
    QVERIFY2(fault.isEmpty(), qPrintable("focused box: " + fault));
    // Of the colour the style names for the palette (which one, tst_focus_mark shows), also where
    // the desktop decides.
    const QColor mark = TestWindowStyle::FocusMarkColor(focused->palette());
    QCOMPARE(focusedImage.pixelColor(0, 0).rgb(), mark.rgb());

    const QImage exitImage = exit->grab().toImage();
    fault = CheckRing(Ring(exitImage, exitImage.rect(), ratio), background, edge);
    QVERIFY2(fault.isEmpty(), qPrintable("button: " + fault));

    grade->setFocus(Qt::TabFocusReason);
    QVERIFY(grade->hasFocus());
    // A box without the focus carries no mark.
    const QImage unfocusedImage = focused->grab().toImage();
    for (const QColor &pixel : Ring(unfocusedImage, unfocusedImage.rect(), markWidth))
        QVERIFY2(pixel.rgb() != mark.rgb(), "a box without the focus carries its mark");
    const QImage gradeImage = grade->grab().toImage();
    fault = CheckRing(Ring(gradeImage, gradeImage.rect(), markWidth), background, focus);
    QVERIFY2(fault.isEmpty(), qPrintable("focused button: " + fault));
}

QTEST_MAIN(TestWindowPalettes)
#include "tst_window_style.moc"
