// Every two programs' icons differ visibly at the sizes of menus and task bars: a good part of
// their pixels is plainly another colour. The bare pixels a program carries for its window are
// its theme icon's.

#include <QFile>
#include <QImage>
#include <QTest>

#include <algorithm>

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void differ_data();
    void differ();
    void windowIconIsThemeIcon_data();
    void windowIconIsThemeIcon();
};

namespace {

// Each program as programs.tsv lists it: desktop id, name, folder below the build, row name.
QList<QStringList> Programs()
{
    QFile list(QStringLiteral(MORVELA_BUILD_DIR "/programs.tsv"));
    QList<QStringList> programs;
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return programs;
    while (!list.atEnd())
        programs << QString::fromUtf8(list.readLine()).trimmed().split(u'\t');
    return programs;
}

QString Icon(const QStringList &program, int size, const char *suffix)
{
    return QStringLiteral(MORVELA_BUILD_DIR "/%1/icons/%2/%3.%4")
        .arg(program.at(2))
        .arg(size)
        .arg(program.at(0), QLatin1StringView(suffix));
}

} // namespace

void TestIcons::differ_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    const QList<QStringList> programs = Programs();
    QVERIFY(programs.size() >= 2);
    for (int size : {16, 24, 32, 48}) {
        for (qsizetype i = 0; i < programs.size(); ++i) {
            for (qsizetype j = i + 1; j < programs.size(); ++j) {
                QTest::addRow("%s and %s at %d px", qPrintable(programs[i].at(1)),
                              qPrintable(programs[j].at(1)), size)
                    << Icon(programs[i], size, "png") << Icon(programs[j], size, "png");
            }
        }
    }
}

void TestIcons::differ()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    const QImage first = QImage(a).convertToFormat(QImage::Format_ARGB32);
    const QImage second = QImage(b).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!first.isNull(), qPrintable("cannot read " + a));
    QVERIFY2(!second.isNull(), qPrintable("cannot read " + b));
    QCOMPARE(first.size(), second.size());

    int differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QColor p = first.pixelColor(x, y);
            const QColor q = second.pixelColor(x, y);
            const int distance = std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                                 std::abs(p.blue() - q.blue()) + std::abs(p.alpha() - q.alpha());
            differing += distance > 150;
        }
    }
    const double share = double(differing) / (first.width() * first.height());
    QVERIFY2(share >= 0.15,
             qPrintable(QStringLiteral("only %1% of the pixels differ").arg(qRound(share * 100))));
}

void TestIcons::windowIconIsThemeIcon_data()
{
    QTest::addColumn<QString>("pixels");
    QTest::addColumn<QString>("themeIcon");
    QTest::addColumn<int>("size");
    const QList<QStringList> programs = Programs();
    QVERIFY(!programs.isEmpty());
    for (const QStringList &program : programs) {
        for (int size : {16, 32, 48}) {
            QTest::addRow("%s at %d px", qPrintable(program.at(1)), size)
                << Icon(program, size, "argb") << Icon(program, size, "png") << size;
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
