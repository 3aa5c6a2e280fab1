// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Makes an application icon from the programs' picture: the pine, from its tip to the snow it
// stands in, on a square tile of the picture's own sky and snow, so that the icon fills its square
// at every size. A program with a mark has the pine at the left and the mark, in large white
// digits, on a dark badge of the mark's own colour at the right, readable at 16 pixels:
// make_icon PICTURE.jpg SIZE OUTPUT.png|OUTPUT.argb [MARK]
// An OUTPUT.argb holds the bare pixels, premultiplied ARGB32 row after row, for the window to
// show as they lie, with no image reader (which would load every image plugin to ask it).
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <iterator>

namespace {

// Where the pine stands in the picture (556 x 1332 pixels), with some sky above and snow below.
constexpr QRect kPine(20, 90, 516, 1210);
// Sky and snow only, at the picture's left and right edges.
constexpr int kMargin = 48;

// The picture's sky and snow row by row, without the pine: each row's mean over the margins.
QImage Backdrop(const QImage &picture)
{
    QImage column(1, kPine.height(), QImage::Format_RGB32);
    for (int y = 0; y < kPine.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(picture.constScanLine(kPine.top() + y));
        long red = 0, green = 0, blue = 0;
        for (int x = 0; x < picture.width(); ++x) {
            if (x >= kMargin && x < picture.width() - kMargin)
                continue;
            red += qRed(row[x]);
            green += qGreen(row[x]);
            blue += qBlue(row[x]);
        }
        const long count = 2 * kMargin;
        column.setPixel(0, y, qRgb(red / count, green / count, blue / count));
    }
    return column;
}

// The pine at the icon's height, a little broadened so that it still reads as a tree at 16
// pixels, its sides fading into the backdrop.
QImage Pine(const QImage &picture, int size)
{
    const int width = qRound(1.4 * size * kPine.width() / kPine.height());
    QImage pine = picture.copy(kPine)
                      .scaled(width, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QLinearGradient fade(0, 0, pine.width(), 0);
    fade.setColorAt(0.0, Qt::transparent);
    fade.setColorAt(0.12, Qt::black);
    fade.setColorAt(0.88, Qt::black);
    fade.setColorAt(1.0, Qt::transparent);
    QPainter painter(&pine);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillRect(pine.rect(), fade);
    return pine;
}

// Each mark has a badge of its own colour, all dark enough for white digits (over 6:1).
QColor BadgeColour(const QString &mark)
{
    const QColor colours[] = {QColor(0xa8, 0x14, 0x14), QColor(0x0d, 0x47, 0xa1),
                              QColor(0x1b, 0x5e, 0x20), QColor(0x4a, 0x14, 0x8c),
                              QColor(0xa6, 0x36, 0x00)};
    const int count = static_cast<int>(std::size(colours));
    const int index = mark.isEmpty() ? 0 : mark.front().unicode() - u'1';
    return colours[((index % count) + count) % count];
}

} // namespace

int main(int argc, char *argv[])
{
    // Text needs the font database, hence a GUI application (offscreen will do).
    QGuiApplication application(argc, argv);
    const int size = argc == 4 || argc == 5 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (size <= 0) {
        std::fprintf(stderr, "usage: make_icon PICTURE.jpg SIZE OUTPUT.png|OUTPUT.argb [MARK]\n");
        return 2;
    }
    const QImage picture =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || !picture.rect().contains(kPine)) {
        std::fprintf(stderr, "make_icon: cannot read %s as the picture\n", argv[1]);
        return 1;
    }
    const QString mark = argc == 5 ? QString::fromLocal8Bit(argv[4]) : QString();

    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Corners rounded by no more than a pixel at 16, so the tile still fills its square.
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, size, size), size / 16.0, size / 16.0);
    painter.setClipPath(tile);
    painter.drawImage(QRectF(0, 0, size, size), Backdrop(picture));

    const QImage pine = Pine(picture, size);
    const double middle = mark.isEmpty() ? size / 2.0 : size * 0.27;
    painter.drawImage(QPointF(qRound(middle - pine.width() / 2.0), 0), pine);

    if (!mark.isEmpty()) {
        const QRectF badge(size * 0.50, size * 0.26, size * 0.50, size * 0.74);
        painter.setPen(Qt::NoPen);
        painter.setBrush(BadgeColour(mark));
        painter.drawRoundedRect(badge, size / 8.0, size / 8.0);
        // Liberation Sans's digits stand 0.72 of the font's pixel size: over half the icon.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setPixelSize(qRound(size * 0.8));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, mark);
    }
    painter.end();

    const QString output = QString::fromLocal8Bit(argv[3]);
    bool written = false;
    if (output.endsWith(QStringLiteral(".argb"))) {
        QFile file(output);
        written = file.open(QIODevice::WriteOnly) &&
                  file.write(reinterpret_cast<const char *>(icon.constBits()),
                             icon.sizeInBytes()) == icon.sizeInBytes();
    } else {
        written = icon.save(output, "PNG");
    }
    if (!written) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
