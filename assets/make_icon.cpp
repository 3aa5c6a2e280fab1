// Makes an application icon from the programs' picture: the whole picture, fitted into a square
// of the given size with clear margins at the sides, and the program's mark, where it has one, on
// a round badge at the lower right, large enough to tell the icons apart at 16 pixels:
// make_icon PICTURE.jpg SIZE OUTPUT.png|OUTPUT.argb [MARK]
// An OUTPUT.argb holds the bare pixels, premultiplied ARGB32 row after row, for the window to
// show as they lie, with no image reader (which would load every image plugin to ask it).
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <iterator>

int main(int argc, char *argv[])
{
    // Text needs the font database, hence a GUI application (offscreen will do).
    QGuiApplication application(argc, argv);
    const int size = argc == 4 || argc == 5 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (size <= 0) {
        std::fprintf(stderr, "usage: make_icon PICTURE.jpg SIZE OUTPUT.png|OUTPUT.argb [MARK]\n");
        return 2;
    }
    const QImage picture(QString::fromLocal8Bit(argv[1]));
    if (picture.isNull()) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }

    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const QImage fitted = picture.scaledToHeight(size, Qt::SmoothTransformation);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    const QRectF place((size - fitted.width()) / 2.0, 0, fitted.width(), size);
    frame.addRoundedRect(place, size / 16.0, size / 16.0);
    painter.setClipPath(frame);
    painter.drawImage(place.topLeft(), fitted);
    if (argc == 5) {
        const QString mark = QString::fromLocal8Bit(argv[4]);
        const QRectF badge(size * 0.38, size * 0.38, size * 0.62, size * 0.62);
        painter.setClipping(false);
        painter.setPen(QPen(Qt::white, qMax(1.0, size / 24.0)));
        // A number alone hardly shows at 16 pixels: each mark has a badge of its own colour too.
        const QColor colours[] = {QColor(0xc6, 0x28, 0x28), QColor(0x15, 0x65, 0xc0),
                                  QColor(0x2e, 0x7d, 0x32), QColor(0x6a, 0x1b, 0x9a),
                                  QColor(0xe6, 0x51, 0x00)};
        const int count = static_cast<int>(std::size(colours));
        const int index = mark.isEmpty() ? 0 : mark.front().unicode() - u'1';
        painter.setBrush(colours[((index % count) + count) % count]);
        painter.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setPixelSize(qMax(7, qRound(badge.height() * 0.72)));
        painter.setFont(font);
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
