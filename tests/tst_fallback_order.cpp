// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The order in which the installed faces are tried where the desktop has neither a font's own face
// nor the stand-in: the face the desktop's sans-serif name resolves to, then the other cuts of its
// family, then the rest as installed. The font configuration (tests/CMakeLists.txt) holds DejaVu's
// faces alone; its sans-serif face is DejaVu Serif, which is not the first by name, and one family
// (DejaVu Sans Mono, renamed DejaVu SerifMono) only begins with that face's name, without a blank.

#include "font_choice.h"
#include "platform_toolkit.h"

#include <QFont>
#include <QFontInfo>
#include <QTest>

class TestFallbackOrder : public QObject
{
    Q_OBJECT

private slots:
    void desktopsSansSerifFirst();
};

void TestFallbackOrder::desktopsSansSerifFirst()
{
    // The font configuration as this test needs it.
    QCOMPARE(QFontInfo(QFont(QStringLiteral("sans-serif"))).family(),
             QStringLiteral("DejaVu Serif"));
    QVERIFY(PlatformToolkit::HasFamily(QStringLiteral("DejaVu SerifMono")));
    QVERIFY(!PlatformToolkit::HasFamily(QStringLiteral("Liberation Sans")));

    const FontSpec spec{"MS Sans Serif", 97500, 400, false, 204};
    FontChoice choice;
    const QStringList faces{
        QStringLiteral("DejaVu Serif"),     QStringLiteral("DejaVu Serif Condensed"),
        QStringLiteral("DejaVu Sans"),      QStringLiteral("DejaVu Sans Condensed"),
        QStringLiteral("DejaVu SerifMono"),
    };
    QCOMPARE(choice.FallbackFaces(spec), faces);
    // Until one is settled on, the fonts are set in the first.
    QCOMPARE(choice.Font(spec).family(), faces.first());
}

QTEST_MAIN(TestFallbackOrder)
#include "tst_fallback_order.moc"
