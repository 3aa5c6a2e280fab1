// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Paints the picture both programs show: a spruce standing in snow on a winter day, with a
// forest edge behind it and snow falling. The same drawing and seed give the same picture, so
// the committed JPEG can be made again: make_picture path/to/winter_pine.jpg

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Builds the scene back to front on one image: sky, two rows of forest, snow field, shadow, spruce
// and falling flakes, then grain on the finished pixels. The painters that vary their shapes share
// one Dice, so a draw added, removed or moved shifts the values that later painters get. The
// layers also depend on their order, since the snow field covers the straight lower edge of the
// forest and the boughs cover most of the trunk.
constexpr int kWidth = 556;
constexpr int kHeight = 1332;
constexpr double kHorizon = 0.60 * kHeight;

// mt19937's sequence is fixed by the standard, unlike the library's distributions.
class Dice
{
public:
    explicit Dice(unsigned seed) : m_engine(seed) {}
    // The engine gives 0 to 2^32 - 1, so dividing by 2^32 yields a fraction from 0 up to but not
    // including 1. An output of 2^31 with the range 50 to 120 gives 85. Each call uses up one
    // engine output.
    double Uniform(double low, double high)
    {
        return low + (high - low) * (m_engine() / 4294967296.0);
    }

private:
    std::mt19937 m_engine;
};

void PaintSky(QPainter &painter)
{
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, QColor(118, 146, 178));
    sky.setColorAt(0.55, QColor(172, 192, 212));
    sky.setColorAt(1.0, QColor(226, 232, 238));
    // The fill runs 2 pixels past the gradient's end, where the gradient goes on with its last
    // colour.
    painter.fillRect(QRectF(0, 0, kWidth, kHorizon + 2), sky);
}

// A row of small spruces, pale with distance.
void PaintForestEdge(QPainter &painter, Dice &dice, double baseline, double scale,
                     const QColor &color)
{
    // The whole row is one closed outline, and its body reaches 40 below the baseline for the snow
    // field to cover later.
    QPainterPath forest;
    forest.moveTo(0, baseline + 40);
    for (double x = -20; x < kWidth + 20;) {
        const double height = scale * dice.Uniform(50, 120);
        const double half = height * dice.Uniform(0.28, 0.38);
        forest.lineTo(x - half, baseline);
        // Each of the four steps goes out to a branch tip and back in, which gives the saw-toothed
        // side. With height 100 and half 30, step 1 has y 25 above the baseline and w 23.3: the
        // tip lies 19 above the baseline, the notch 10.5 from the trunk and 21 above.
        for (int step = 1; step <= 4; ++step) {
            const double y = baseline - height * step / 4.0;
            const double w = half * (1.0 - step / 4.5);
            forest.lineTo(x - w, y + height * 0.06);
            forest.lineTo(x - w * 0.45, y + height * 0.04);
        }
        forest.lineTo(x, baseline - height * 1.05);
        for (int step = 4; step >= 1; --step) {
            const double y = baseline - height * step / 4.0;
            const double w = half * (1.0 - step / 4.5);
            forest.lineTo(x + w * 0.45, y + height * 0.04);
            forest.lineTo(x + w, y + height * 0.06);
        }
        forest.lineTo(x + half, baseline);
        // The advance is less than the tree's own width of 2 * half, so the trees crowd together,
        // and it is always positive, so the loop ends.
        x += half * dice.Uniform(1.1, 1.8);
    }
    forest.lineTo(kWidth + 20, baseline + 40);
    forest.closeSubpath();
    painter.fillPath(forest, color);
}

void PaintSnowField(QPainter &painter)
{
    QPainterPath field;
    field.moveTo(0, kHorizon + 10);
    field.cubicTo(kWidth * 0.3, kHorizon - 6, kWidth * 0.7, kHorizon + 22, kWidth, kHorizon + 4);
    field.lineTo(kWidth, kHeight);
    field.lineTo(0, kHeight);
    field.closeSubpath();
    QLinearGradient snow(0, kHorizon, 0, kHeight);
    snow.setColorAt(0.0, QColor(214, 224, 236));
    snow.setColorAt(0.35, QColor(236, 241, 247));
    snow.setColorAt(1.0, QColor(248, 250, 253));
    painter.fillPath(field, snow);

    // Soft drifts, in the blue of shadowed snow.
    for (int i = 0; i < 5; ++i) {
        // The drifts start at 889.2 and lie 110 apart; the fifth, at 1329.2, partly runs off the
        // bottom of the picture.
        const double y = kHorizon + 90 + i * 110;
        QPainterPath drift;
        drift.moveTo(0, y);
        drift.cubicTo(kWidth * 0.25, y - 30 - i * 4, kWidth * 0.6, y + 25, kWidth, y - 10);
        drift.lineTo(kWidth, y + 14);
        drift.cubicTo(kWidth * 0.6, y + 38, kWidth * 0.25, y - 10, 0, y + 18);
        drift.closeSubpath();
        painter.fillPath(drift, QColor(190, 206, 226, 70));
    }
}

void PaintShadow(QPainter &painter, double centreX, double groundY)
{
    QRadialGradient shadow(QPointF(centreX + 60, groundY + 12), 260);
    shadow.setColorAt(0.0, QColor(120, 140, 175, 150));
    shadow.setColorAt(1.0, QColor(120, 140, 175, 0));
    painter.save();
    // Scaling about the shadow's own centre flattens the circle and its gradient together, to 520
    // wide and about 83 high, without moving them. The restore below keeps this transform from
    // whatever is painted next.
    painter.translate(centreX + 60, groundY + 12);
    painter.scale(1.0, 0.16);
    painter.translate(-(centreX + 60), -(groundY + 12));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(QPointF(centreX + 60, groundY + 12), 260, 260);
    painter.restore();
}

// One drooping bough from the trunk outwards (direction -1 to the left, +1 to the right), with
// snow lying along its upper edge.
void PaintBough(QPainter &painter, Dice &dice, double trunkX, double y, double length,
                double direction)
{
    // Both follow the length, so a short bough near the top keeps the proportions of a long one at
    // the foot.
    const double droop = length * dice.Uniform(0.28, 0.42);
    const double thickness = length * dice.Uniform(0.26, 0.36);
    const QPointF root(trunkX, y - thickness * 0.6);
    const QPointF tip(trunkX + direction * length, y + droop);

    QPainterPath bough;
    bough.moveTo(root);
    bough.cubicTo(QPointF(trunkX + direction * length * 0.45, y - thickness * 0.35),
                  QPointF(trunkX + direction * length * 0.8, y + droop * 0.45), tip);
    // The ragged underside: clusters of needles hanging down.
    const int tufts = 9;
    // Walks back from the tip to the trunk, since the upper edge has just ended at the tip. With
    // length 100, droop 35, thickness 30, y 0 and direction +1, the first tuft hangs at x 95,
    // between 51.5 and 66.5 down, and the notch after it is at x 91, 47 down.
    for (int t = tufts; t >= 1; --t) {
        const double f = t / double(tufts);
        const double x = trunkX + direction * length * f * 0.98;
        const double under = y + droop * f * f + thickness * (0.55 + 0.25 * (1 - f));
        bough.lineTo(x - direction * length * 0.03, under + dice.Uniform(0, thickness * 0.5));
        bough.lineTo(x - direction * length * 0.07, under - thickness * 0.15);
    }
    bough.lineTo(trunkX, y + thickness * 0.6);
    bough.closeSubpath();

    QLinearGradient needles(0, y - thickness, 0, y + droop + thickness);
    // One tone for the whole bough sets it apart from its neighbours; even at 1.1 the colour parts
    // stay well below the limit of 1.
    const double tone = dice.Uniform(0.85, 1.1);
    needles.setColorAt(0.0, QColor::fromRgbF(0.16 * tone, 0.30 * tone, 0.20 * tone));
    needles.setColorAt(1.0, QColor::fromRgbF(0.05 * tone, 0.14 * tone, 0.10 * tone));
    painter.fillPath(bough, needles);

    // Snow on top of the bough, thick near the trunk and thinning to the tip.
    QPainterPath snow;
    snow.moveTo(root + QPointF(0, -thickness * 0.15));
    snow.cubicTo(QPointF(trunkX + direction * length * 0.45, y - thickness * 0.7),
                 QPointF(trunkX + direction * length * 0.8, y + droop * 0.3),
                 tip + QPointF(-direction * length * 0.04, -thickness * 0.05));
    const int lumps = 7;
    // Returns along the snow's lower edge, counting down to 0 so that it ends at the trunk. The
    // factor 1.2 - f makes the lumps six times as uneven there as at the tip.
    for (int l = lumps; l >= 0; --l) {
        const double f = l / double(lumps);
        const double x = trunkX + direction * length * f * 0.95;
        const double top = y + droop * f * f * 0.95 - thickness * 0.45 * (1 - f);
        snow.lineTo(x, top + thickness * dice.Uniform(0.02, 0.2) * (1.2 - f));
    }
    snow.closeSubpath();
    QLinearGradient light(0, y - thickness, 0, y + droop);
    light.setColorAt(0.0, QColor(252, 253, 255));
    light.setColorAt(1.0, QColor(205, 218, 234));
    painter.fillPath(snow, light);
}

void PaintSpruce(QPainter &painter, Dice &dice, double centreX, double top, double groundY)
{
    // The trunk shows only at the foot.
    painter.fillRect(QRectF(centreX - 9, groundY - 120, 18, 124), QColor(70, 50, 38));

    // With top 150 and groundY 1190 this is 980, so the lowest left bough starts at 1130, 60 above
    // the ground.
    const double height = groundY - top - 60;
    const int tiers = 30;
    for (int i = 0; i < tiers; ++i) {
        const double f = i / double(tiers - 1); // 0 at the top
        // The exponent below 1 spreads the upper tiers: over 980 pixels the first gap is about 44
        // and the last about 31.
        const double y = top + height * std::pow(f, 0.92);
        // Grows from 16 at the top to between 207 and 252 at the foot, which keeps the boughs
        // within the 278 pixels on either side of the centre.
        const double length = 16 + f * 225 * dice.Uniform(0.85, 1.05);
        // Tiers are painted downwards, so each lies over the one above. The right bough starts
        // 0.45 of an average tier lower, 14.7 pixels here, so that the two sides do not mirror
        // each other.
        PaintBough(painter, dice, centreX + dice.Uniform(-2, 2), y, length, -1);
        PaintBough(painter, dice, centreX + dice.Uniform(-2, 2), y + height / tiers * 0.45,
                   length * dice.Uniform(0.9, 1.05), +1);
    }

    // The leader at the very top, with its cap of snow.
    QPainterPath leader;
    leader.moveTo(centreX, top - 40);
    leader.lineTo(centreX - 8, top + 14);
    leader.lineTo(centreX + 8, top + 14);
    leader.closeSubpath();
    painter.fillPath(leader, QColor(30, 56, 38));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(248, 250, 254));
    painter.drawEllipse(QPointF(centreX, top - 22), 5, 9);
}

void PaintSnowfall(QPainter &painter, Dice &dice)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 900; ++i) {
        const double radius = dice.Uniform(0.6, 2.6);
        const int alpha = int(dice.Uniform(110, 230));
        painter.setBrush(QColor(255, 255, 255, alpha));
        painter.drawEllipse(QPointF(dice.Uniform(0, kWidth), dice.Uniform(0, kHeight)), radius,
                            radius);
    }
}

// A camera's fine grain, so that the picture reads as a photograph rather than a drawing.
void AddGrain(QImage &image, Dice &dice)
{
    for (int y = 0; y < image.height(); ++y) {
        // Treating the line as QRgb needs a format of 32 bits per pixel, as the image made in main
        // has.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The cast cuts towards zero, so the noise is nearly always between -5 and 5. All
            // three channels get the same amount, which alters brightness rather than hue.
            const int noise = int(dice.Uniform(-6, 6));
            const QRgb pixel = line[x];
            // Without the clamp a bright channel would wrap round to dark, as qRgb keeps only the
            // low 8 bits: 255 + 3 would become 2.
            line[x] = qRgb(std::clamp(qRed(pixel) + noise, 0, 255),
                           std::clamp(qGreen(pixel) + noise, 0, 255),
                           std::clamp(qBlue(pixel) + noise, 0, 255));
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    // Counted only after QGuiApplication has taken Qt's own options, such as -platform, out of
    // argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_picture OUTPUT.jpg\n");
        return 2;
    }

    Dice dice(20261230);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    PaintSky(painter);
    PaintForestEdge(painter, dice, kHorizon + 4, 1.1, QColor(138, 156, 172));
    PaintForestEdge(painter, dice, kHorizon + 16, 1.5, QColor(96, 118, 128));
    PaintSnowField(painter);
    const double groundY = 1190;
    PaintShadow(painter, kWidth / 2.0, groundY);
    PaintSpruce(painter, dice, kWidth / 2.0, 150, groundY);
    PaintSnowfall(painter, dice);
    // The painter has to finish with the image before AddGrain writes to its scan lines directly.
    painter.end();
    AddGrain(image, dice);

    // Baseline (not progressive) JPEG, as the programs expect.
    QImageWriter writer(QString::fromLocal8Bit(argv[1]), "jpeg");
    writer.setQuality(88);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(image)) {
        std::fprintf(stderr, "make_picture: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
