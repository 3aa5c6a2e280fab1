// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Decodes a picture to the size it is drawn at and writes its pixels as C++ source, to be
// compiled in: make_pixels PICTURE.jpg WIDTH HEIGHT RESOURCE OUTPUT.cpp
// The pixels come from the same reader, at the same scaled size, as a decode at run time.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int width = argc == 6 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    const int height = argc == 6 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: make_pixels PICTURE.jpg WIDTH HEIGHT RESOURCE OUTPUT.cpp\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(width, height));
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.size() != QSize(width, height)) {
        std::fprintf(stderr, "make_pixels: cannot read %s: %s\n", argv[1],
                     qPrintable(reader.errorString()));
        return 1;
    }

    QByteArray source = "// Made by make_pixels from " + QByteArray(argv[1]).split('/').last() +
                        "; not to be edited.\n#include \"decoded_picture.h\"\n\nnamespace {\n\n" +
                        "const std::uint32_t kPixels[] = {\n";
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            source += QByteArray::number(row[x], 16).prepend("0x").append(x % 8 == 7 ? ",\n" : ",");
        source += '\n';
    }
    source += "};\n\n} // namespace\n\nconst DecodedPicture &DecodedAtBuildTime()\n{\n"
              "    static constexpr DecodedPicture picture{\"" +
              QByteArray(argv[4]) + "\", " + QByteArray::number(width) + ", " +
              QByteArray::number(height) + ", kPixels};\n    return picture;\n}\n";

    QFile output(QString::fromLocal8Bit(argv[5]));
    if (!output.open(QIODevice::WriteOnly) || output.write(source) != source.size()) {
        std::fprintf(stderr, "make_pixels: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}
