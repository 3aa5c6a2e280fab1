// Makes an application icon from the programs' picture: the whole picture, fitted into a square
// of the given size with clear margins at the sides: make_icon PICTURE.jpg SIZE OUTPUT.png
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int size = argc == 4 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (size <= 0) {
        std::fprintf(stderr, "usage: make_icon PICTURE.jpg SIZE OUTPUT.png\n");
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
    painter.end();

    if (!icon.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
