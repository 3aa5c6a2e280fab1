// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The programs' icons as the build renders them: every two differ visibly at the sizes of menus
// and task bars, each fills its square at every size, and a program's mark can be read at 16
// pixels, in a digit at least half the icon's height that stands 4.5:1 against its badge. The bare
// pixels a program carries for its window are its theme icon's.

#include "contrast.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QTest>

#include <algorithm>

namespace {

struct Program
{
    QString id;
    QString name;
    QString dir;
    QString mark;
};

QList<Program> Programs()
{
    QHash<QString, QString> marks;
    for (const QString &pair : QStringLiteral(MORVELA_ICON_MARKS).split(u','))
        marks.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    QList<Program> programs;
    QFile list(QStringLiteral(MORVELA_BUILD_DIR "/programs.tsv"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return programs;
    while (!list.atEnd()) {
        const QStringList row = QString::fromUtf8(list.readLine()).trimmed().split(u'\t');
        if (row.size() >= 3)
            programs.append({row[0], row[1], row[2], marks.value(row[0])});
    }
    return programs;
}

QString IconPath(const Program &program, int size, QLatin1String suffix = QLatin1String("png"))
{
    return QStringLiteral(MORVELA_BUILD_DIR "/%1/icons/%2/%3.%4")
        .arg(program.dir)
        .arg(size)
        .arg(program.id, suffix);
}

QImage ReadIcon(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

int Distance(QRgb p, QRgb q)
{
    return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
           std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void differ_data();
    void differ();
    void fillTheSquare_data();
    void fillTheSquare();
    void markReadable_data();
    void markReadable();
    void windowIconIsThemeIcon_data();
    void windowIconIsThemeIcon();
};

void TestIcons::differ_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    const QList<Program> programs = Programs();
    QVERIFY(programs.size() >= 2);
    for (int size : {16, 24, 32, 48}) {
        for (qsizetype i = 0; i < programs.size(); ++i) {
            for (qsizetype j = i + 1; j < programs.size(); ++j) {
                QTest::addRow("%s and %s at %d px", qPrintable(programs[i].name),
                              qPrintable(programs[j].name), size)
                    << IconPath(programs[i], size) << IconPath(programs[j], size);
            }
        }
    }
}

void TestIcons::differ()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    const QImage first = ReadIcon(a);
    const QImage second = ReadIcon(b);
    QVERIFY2(!first.isNull(), qPrintable("cannot read " + a));
    QVERIFY2(!second.isNull(), qPrintable("cannot read " + b));
    QCOMPARE(first.size(), second.size());

    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            differing += Distance(first.pixel(x, y), second.pixel(x, y)) > 150;
    }
    const double share = double(differing) / (first.width() * first.height());
    QVERIFY2(share >= 0.15,
             qPrintable(QStringLiteral("only %1% of the pixels differ").arg(qRound(share * 100))));
}

void TestIcons::fillTheSquare_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    const QList<Program> programs = Programs();
    QVERIFY(!programs.isEmpty());
    for (const QString &size : QStringLiteral(MORVELA_ICON_SIZES).split(u',')) {
        for (const Program &program : programs) {
            QTest::addRow("%s at %s px", qPrintable(program.name), qPrintable(size))
                << IconPath(program, size.toInt()) << size.toInt();
        }
    }
}

// Opaque nearly everywhere (rounded corners allowed), and along every edge: a tall picture fitted
// into the square would leave its sides clear.
void TestIcons::fillTheSquare()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    const QImage icon = ReadIcon(path);
    QVERIFY2(!icon.isNull(), qPrintable("cannot read " + path));
    QCOMPARE(icon.size(), QSize(size, size));

    int opaque = 0;
    int opaqueOnEdge[4] = {}; // top, bottom, left, right
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (qAlpha(icon.pixel(x, y)) < 250)
                continue;
            ++opaque;
            opaqueOnEdge[0] += y == 0;
            opaqueOnEdge[1] += y == size - 1;
            opaqueOnEdge[2] += x == 0;
            opaqueOnEdge[3] += x == size - 1;
        }
    }
    const double share = double(opaque) / (size * size);
    QVERIFY2(
        share >= 0.97,
        qPrintable(QStringLiteral("only %1% of the square is opaque").arg(qRound(share * 100))));
    for (int edge = 0; edge < 4; ++edge) {
        QVERIFY2(opaqueOnEdge[edge] >= 0.8 * size,
                 qPrintable(QStringLiteral("edge %1 is opaque along %2 of %3 pixels")
                                .arg(edge)
                                .arg(opaqueOnEdge[edge])
                                .arg(size)));
    }
}

void TestIcons::markReadable_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("plain");
    const QList<Program> programs = Programs();
    const auto plain =
        std::ranges::find_if(programs, [](const Program &p) { return p.mark.isEmpty(); });
    QVERIFY2(plain != programs.end(), "no program without a mark to compare with");
    bool any = false;
    for (int size : {16, 24, 32, 48}) {
        for (const Program &program : programs) {
            if (program.mark.isEmpty())
                continue;
            any = true;
            QTest::addRow("%s at %d px", qPrintable(program.name), size)
                << IconPath(program, size) << IconPath(*plain, size);
        }
    }
    QVERIFY2(any, "no program with a mark");
}

// The badge is the one flat colour that the mark adds to the plain icon; the digit, the pixels
// inside the badge that stand 4.5:1 against it, with the badge all round them (antialiased edges
// are not counted, so the digit is measured by its solid strokes).
void TestIcons::markReadable()
{
    QFETCH(QString, marked);
    QFETCH(QString, plain);
    const QImage icon = ReadIcon(marked);
    const QImage without = ReadIcon(plain);
    QVERIFY2(!icon.isNull() && !without.isNull(), qPrintable("cannot read " + marked));
    QCOMPARE(icon.size(), without.size());
    const int size = icon.height();

    QHash<QRgb, int> added;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (Distance(icon.pixel(x, y), without.pixel(x, y)) > 150)
                ++added[icon.pixel(x, y)];
        }
    }
    QVERIFY2(!added.isEmpty(), "the mark adds nothing");
    const QRgb badge = std::ranges::max_element(added, {}, [](int n) { return n; }).key();

    // A pixel is the digit's when it stands 4.5:1 against the badge and has the badge on all four
    // sides along its row and column: the icon beyond the badge's rounded corners is not.
    const auto isBadge = [&](int x, int y) { return Distance(icon.pixel(x, y), badge) <= 24; };
    const auto enclosed = [&](int x, int y) {
        bool left = false, right = false, up = false, down = false;
        for (int i = 0; i < size; ++i) {
            left = left || (i < x && isBadge(i, y));
            right = right || (i > x && isBadge(i, y));
            up = up || (i < y && isBadge(x, i));
            down = down || (i > y && isBadge(x, i));
        }
        return left && right && up && down;
    };
    QRect digit;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (ContrastRatio(QColor(icon.pixel(x, y)), QColor(badge)) >= 4.5 && enclosed(x, y))
                digit |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY2(!digit.isEmpty(), "no pixel inside the badge stands 4.5:1 against it");
    QVERIFY2(digit.height() * 2 >= size,
             qPrintable(
                 QStringLiteral("the digit stands %1 of %2 pixels").arg(digit.height()).arg(size)));
}

void TestIcons::windowIconIsThemeIcon_data()
{
    QTest::addColumn<QString>("pixels");
    QTest::addColumn<QString>("themeIcon");
    QTest::addColumn<int>("size");
    const QList<Program> programs = Programs();
    QVERIFY(!programs.isEmpty());
    for (const Program &program : programs) {
        for (int size : {16, 32, 48}) {
            QTest::addRow("%s at %d px", qPrintable(program.name), size)
                << IconPath(program, size, QLatin1String("argb")) << IconPath(program, size)
                << size;
        }
    }
}

// Premultiplied in the one, not in the other: a half-transparent pixel may differ by a rounding.
void TestIcons::windowIconIsThemeIcon()
{
    QFETCH(QString, pixels);
    QFETCH(QString, themeIcon);
    QFETCH(int, size);
    QFile file(pixels);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable("cannot read " + pixels));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.size(), size * size * 4);
    const QImage carried(reinterpret_cast<const uchar *>(bytes.constData()), size, size,
                         QImage::Format_ARGB32_Premultiplied);
    const QImage theme = QImage(themeIcon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(theme.size(), QSize(size, size));

    int largest = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb p = carried.pixel(x, y);
            const QRgb q = theme.pixel(x, y);
            largest =
                std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    QVERIFY2(largest <= 2, qPrintable(QStringLiteral("differ by %1").arg(largest)));
}

QTEST_APPLESS_MAIN(TestIcons)
#include "tst_icons.moc"
