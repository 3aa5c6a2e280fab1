// Every two programs' icons differ visibly at the sizes of menus and task bars: a good part of
// their pixels is plainly another colour.

#include <QFile>
#include <QImage>
#include <QTest>

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void differ_data();
    void differ();
};

void TestIcons::differ_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");

    QFile list(QStringLiteral(MORVELA_BUILD_DIR "/programs.tsv"));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QList<QStringList> programs;
    while (!list.atEnd())
        programs << QString::fromUtf8(list.readLine()).trimmed().split(u'\t');
    QVERIFY(programs.size() >= 2);
    for (int size : {16, 24, 32, 48}) {
        for (qsizetype i = 0; i < programs.size(); ++i) {
            for (qsizetype j = i + 1; j < programs.size(); ++j) {
                const auto icon = [size](const QStringList &program) {
                    return QStringLiteral(MORVELA_BUILD_DIR "/%1/icons/%2/%3.png")
                        .arg(program.at(2))
                        .arg(size)
                        .arg(program.at(0));
                };
                QTest::addRow("%s and %s at %d px", qPrintable(programs[i].at(1)),
                              qPrintable(programs[j].at(1)), size)
                    << icon(programs[i]) << icon(programs[j]);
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

QTEST_APPLESS_MAIN(TestIcons)
#include "tst_icons.moc"
