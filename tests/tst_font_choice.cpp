// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The face a control gets covers the writing system its font's character set names; where no
// installed face does, the program says so once for each window on stderr.

#include "conversions.h"
#include "fixture_test.h"
#include "font_choice.h"
#include "platform_toolkit.h"
#include "test_support.h"
#include "test_window.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QRegularExpression>

class TestFontChoice : public QObject
{
    Q_OBJECT

private slots:
    void coversWritingSystem_data();
    void coversWritingSystem();
};

void TestFontChoice::coversWritingSystem_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("charset");
    QTest::addColumn<int>("system");
    QTest::addColumn<bool>("installed"); // the face, on the machines the tests run on

    QTest::newRow("missing face, Cyrillic")
        << "MS Sans Serif" << 204 << int(QFontDatabase::Cyrillic) << false;
    QTest::newRow("stand-in face, Cyrillic")
        << "Liberation Sans" << 204 << int(QFontDatabase::Cyrillic) << true;
    QTest::newRow("missing face, Greek")
        << "MS Sans Serif" << 161 << int(QFontDatabase::Greek) << false;
    QTest::newRow("missing face, Thai")
        << "MS Sans Serif" << 222 << int(QFontDatabase::Thai) << false;
    // Installed, but without Cyrillic (fonts-dejavu-extra, which the DejaVu-only run needs too).
    QTest::newRow("installed face without Cyrillic")
        << "DejaVu Math TeX Gyre" << 204 << int(QFontDatabase::Cyrillic) << true;
}

void TestFontChoice::coversWritingSystem()
{
    QFETCH(QString, face);
    QFETCH(int, charset);
    QFETCH(int, system);
    QFETCH(bool, installed);
    const auto writingSystem = QFontDatabase::WritingSystem(system);
    QCOMPARE(PlatformToolkit::HasFamily(face), installed);
    const QByteArray faceUtf8 = face.toUtf8();
    TestDefinition definition = FixtureTest();
    definition.resultLabel.font.face = std::string_view(faceUtf8.constData(), faceUtf8.size());
    definition.resultLabel.font.charset = static_cast<std::uint8_t>(charset);

    // Whether any face covers it depends on the fonts installed; each case is checked as it is.
    const bool anyCovers = !PlatformToolkit::Families(writingSystem).isEmpty();
    const QRegularExpression noFont(QStringLiteral("^No installed font covers .*"));
    if (!anyCovers)
        QTest::ignoreMessage(QtWarningMsg, noFont);
    const TestWindow window(definition);
    FIND(const QLabel, mark, window, Text(definition.resultLabel.name));

    // One choice asks about a face once: asked again, it warns no more.
    FontChoice choice;
    if (!anyCovers)
        QTest::ignoreMessage(QtWarningMsg, noFont);
    const QFont first = choice.Font(definition.resultLabel.font);
    FailOnWarning(noFont);
    QCOMPARE(choice.Font(definition.resultLabel.font).family(), first.family());

    const QString resolved = QFontInfo(mark->font()).family();
    if (anyCovers) {
        QVERIFY2(PlatformToolkit::WritingSystems(resolved).contains(writingSystem),
                 qPrintable(resolved + " does not cover the writing system"));
    } else {
        QCOMPARE(resolved, QStringLiteral("Liberation Sans"));
    }
}

QTEST_MAIN(TestFontChoice)
#include "tst_font_choice.moc"
