// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversions.h"
#include "decoded_picture.h"
#include "picture_box.h"
#include "test_support.h"
#include "test_window.h"

#include <QFile>
#include <QImageReader>
#include <QTest>

#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The build's pixels and a decode of the JPEG at run time come from the same reader and should
// agree exactly; a channel may still differ by a rounding step or two where the processor that
// runs the tests takes another vector path through the decoder than the one that built them.
constexpr int kTolerance = 2;

QImage BuildPixels()
{
    const DecodedPicture &decoded = DecodedAtBuildTime();
    return QImage(reinterpret_cast<const uchar *>(decoded.pixels), decoded.width, decoded.height,
                  decoded.width * 4, QImage::Format_RGB32);
}

QImage DecodeJpeg(const QString &resource, const QSize &size)
{
    QImageReader reader(resource);
    reader.setScaledSize(size);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

// The largest difference of one colour channel between two pictures of the same size.
int MaxChannelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

bool ImagePluginLoaded()
{
    const auto visit = [](dl_phdr_info *info, size_t, void *) -> int {
        return std::strstr(info->dlpi_name, "/imageformats/") != nullptr;
    };
    return dl_iterate_phdr(visit, nullptr) != 0;
}

} // namespace

class TestPictureBox : public QObject
{
    Q_OBJECT

private slots:
    // First, before anything here decodes a JPEG and so loads the plugin for good.
    void imagePluginOnlyAtOtherScales_data() { AddRowPerDefinition(ShippedDefinitions()); }
    void imagePluginOnlyAtOtherScales();
    void pictureIsBaselineJpeg_data() { AddRowPerDefinition(ShippedDefinitions()); }
    void pictureIsBaselineJpeg();
    void buildPixelsAreTheJpegAtDrawnSize_data() { AddRowPerDefinition(ShippedDefinitions()); }
    void buildPixelsAreTheJpegAtDrawnSize();
    void bothPathsShowTheSamePicture_data();
    void bothPathsShowTheSamePicture();
};

// A window opened at scale 1 draws its picture from the build's pixels and so loads no image
// plugin; at any other scale it decodes the JPEG.
void TestPictureBox::imagePluginOnlyAtOtherScales()
{
    QFETCH(const TestDefinition *, test);
    TestWindow window(*test);
    window.ShowCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FIND(PictureBox, picture, window, QStringLiteral("Image1"));
    QTRY_VERIFY2(!picture->Picture().isNull(), "the picture was never painted");

    const bool scaleOne = picture->devicePixelRatioF() == 1.0;
    QCOMPARE(ImagePluginLoaded(), !scaleOne);
}

// The picture each shipped test shows is a baseline JPEG of 556 x 1332 pixels, as shipped.
void TestPictureBox::pictureIsBaselineJpeg()
{
    QFETCH(const TestDefinition *, test);
    QFile file(Text(test->pictureBox.resource));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xFF\xD8"));
    QVERIFY2(bytes.contains("\xFF\xC0"), "no baseline frame header");
    QVERIFY2(!bytes.contains("\xFF\xC2"), "progressive JPEG");

    QImageReader reader(file.fileName());
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(556, 1332));
}

// The pixels compiled in are the shipped picture, at the size each shipped test draws it.
void TestPictureBox::buildPixelsAreTheJpegAtDrawnSize()
{
    QFETCH(const TestDefinition *, test);
    const PictureDefinition &definition = test->pictureBox;
    const DecodedPicture &decoded = DecodedAtBuildTime();
    QCOMPARE(Text(decoded.resource), Text(definition.resource));
    QVERIFY(definition.stretch);
    QCOMPARE(QSize(decoded.width, decoded.height),
             QSize(definition.rect.width / 15, definition.rect.height / 15));

    const QImage jpeg = DecodeJpeg(Text(definition.resource), {decoded.width, decoded.height});
    QCOMPARE(jpeg.size(), BuildPixels().size());
    const int difference = MaxChannelDifference(BuildPixels(), jpeg);
    QVERIFY2(difference <= kTolerance, qPrintable(QStringLiteral("differ by %1").arg(difference)));
}

void TestPictureBox::bothPathsShowTheSamePicture_data()
{
    QTest::addColumn<QSize>("boxSize");
    const QSize drawn(DecodedAtBuildTime().width, DecodedAtBuildTime().height);
    QTest::newRow("drawn size") << drawn;
    QTest::newRow("one pixel wider") << drawn + QSize(1, 0);
    QTest::newRow("half size") << drawn / 2;
}

// Whichever way the box gets its picture, it shows the JPEG decoded at the size it is drawn; only
// at the build's size and scale 1 are the build's pixels shown where they lie, uncopied.
void TestPictureBox::bothPathsShowTheSamePicture()
{
    QFETCH(QSize, boxSize);
    const QString resource = Text(DecodedAtBuildTime().resource);
    QWidget host;
    auto *box = new PictureBox(resource, QString(), &host);
    box->setObjectName(QStringLiteral("Image1"));
    box->resize(boxSize);
    const qreal ratio = box->devicePixelRatioF();

    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = box->Picture();
    const QSize devicePictureSize = (QSizeF(boxSize) * ratio).toSize();
    QCOMPARE(picture.size(), devicePictureSize);

    const bool buildPixels = ratio == 1.0 && boxSize == BuildPixels().size();
    QCOMPARE(picture.constBits() == reinterpret_cast<const uchar *>(DecodedAtBuildTime().pixels),
             buildPixels);

    const QImage jpeg = DecodeJpeg(resource, devicePictureSize);
    const QImage visible = jpeg.copy(QRect(QPoint(0, 0), shown.size()));
    const int difference = MaxChannelDifference(shown, visible);
    QVERIFY2(difference <= kTolerance, qPrintable(QStringLiteral("differ by %1").arg(difference)));
}

QTEST_MAIN(TestPictureBox)
#include "tst_picture_box.moc"
