// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// On a Windows desktop that has neither the tests' own face nor the stand-in with Cyrillic, as
// Wine's fonts have not, every control's text is set in a face that GDI itself marks as
// sans-serif and that has every character of that text; the faces are tried with the desktop's
// own face first, then the sans-serif ones. That the texts fit in the face taken is
// tst_window_text_fit's, which runs on the same fonts.

#include "conversions.h"
#include "platform_session.h"
#include "test_support.h"
#include "test_window.h"

#include <QRawFont>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

#include <windows.h>

namespace {

// What GDI tells of a face in a character set: whether it has an outline font of it (TrueType,
// or PostScript, typed as a device's), and that font's marks.
struct GdiFace
{
    bool outline = false;
    BYTE pitchAndFamily = 0;
};

int CALLBACK NoteFace(const LOGFONTW *, const TEXTMETRICW *metrics, DWORD type, LPARAM data)
{
    if (!(type & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)))
        return 1;
    *reinterpret_cast<GdiFace *>(data) = {true, metrics->tmPitchAndFamily};
    return 0;
}

GdiFace DescribeFace(const QString &face, std::uint8_t charset)
{
    GdiFace found;
    LOGFONTW wanted = {};
    wanted.lfCharSet = charset;
    if (face.size() >= LF_FACESIZE)
        return found;
    face.toWCharArray(wanted.lfFaceName);
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// As GDI marks a sans-serif face: of the Swiss family, and of a variable pitch (which a set
// TMPF_FIXED_PITCH means).
bool IsSansSerif(const GdiFace &face)
{
    return (face.pitchAndFamily & 0xF0) == FF_SWISS && (face.pitchAndFamily & TMPF_FIXED_PITCH);
}

constexpr std::uint8_t kCyrillic = 204;
const QString kOwnFace = QStringLiteral("MS Sans Serif");
const QString kStandInFace = QStringLiteral("Microsoft Sans Serif");

} // namespace

class TestFallbackFace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sansSerifWithTheTexts_data();
    void sansSerifWithTheTexts();
    void sansSerifFacesFirst();
    void desktopFaceFirst_data();
    void desktopFaceFirst();

private:
    // The window of the running rows' test, opened once for all its rows, which only read it:
    // under Wine a window takes a second and more to come up.
    QString m_test;
    std::unique_ptr<TestWindow> m_window;
};

// What the rows stand on: the desktop lacks both faces with Cyrillic, so that the window takes an
// installed face in their place.
void TestFallbackFace::initTestCase()
{
    for (const QString &face : {kOwnFace, kStandInFace})
        QVERIFY2(!DescribeFace(face, kCyrillic).outline,
                 qPrintable(face + " has Cyrillic here: the window does not look for a face"));
}

// Every control of every shipped test that shows a text of its own, with the characters it
// shows: the mark's label every mark.
void TestFallbackFace::sansSerifWithTheTexts_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("charset");

    for (const NamedDefinition &named : ShippedDefinitions()) {
        const QString &test = named.first;
        const TestDefinition *definition = named.second;
        const auto add = [&test](std::string_view name, const QString &text, const FontSpec &font) {
            QTest::addRow("%s %s", qPrintable(test), name.data())
                << test << Text(name) << text << int(font.charset);
        };
        for (const QuestionDefinition &question : definition->questions) {
            add(question.frameName, Text(question.questionText), question.frameFont);
            for (const OptionDefinition &option : question.options)
                add(option.labelName, Text(option.answerText), option.labelFont);
        }
        for (const ButtonDefinition *button : {&definition->gradeButton, &definition->exitButton})
            add(button->name, Text(button->caption), button->font);
        add(definition->resultLabel.name, QStringLiteral("012345"), definition->resultLabel.font);
    }
}

void TestFallbackFace::sansSerifWithTheTexts()
{
    QFETCH(QString, test);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, charset);
    if (test != m_test) {
        m_window.reset();
        m_test = test;
        m_window = std::make_unique<TestWindow>(ShippedDefinition(test));
        m_window->ShowCentred();
        QVERIFY2(QTest::qWaitForWindowExposed(m_window.get()), "the window did not show");
    }
    FIND(const QWidget, control, *m_window, name);

    // The face that draws the text, not the one asked for.
    const QRawFont drawn = QRawFont::fromFont(control->font());
    const QString face = drawn.familyName();
    QVERIFY2(face != kOwnFace && face != kStandInFace, qPrintable("set in " + face));

    const GdiFace marks = DescribeFace(face, std::uint8_t(charset));
    QVERIFY2(marks.outline, qPrintable(face + " has no outline font of the character set"));
    QVERIFY2(IsSansSerif(marks),
             qPrintable(QStringLiteral("%1 is not marked sans-serif: 0x%2")
                            .arg(face)
                            .arg(marks.pitchAndFamily, 2, 16, QLatin1Char('0'))));
    for (const QChar character : text) {
        QVERIFY2(character.isSpace() || drawn.supportsCharacter(character),
                 qPrintable(QStringLiteral("%1 has no %2").arg(face, character)));
    }
}

// The faces listed for the character set, each once and each with an outline font of it, the
// sans-serif ones before all others: here the desktop's own face, Wine's Tahoma, has no Cyrillic.
void TestFallbackFace::sansSerifFacesFirst()
{
    const QStringList faces = PlatformSession::CoveringFaces(kCyrillic, QFontDatabase::Cyrillic);
    QVERIFY2(!faces.isEmpty(), "no face listed");
    QCOMPARE(QSet<QString>(faces.cbegin(), faces.cend()).size(), faces.size());
    QString notSansSerif;
    for (const QString &face : faces) {
        const GdiFace marks = DescribeFace(face, kCyrillic);
        QVERIFY2(marks.outline, qPrintable(face + " has no outline font of the character set"));
        if (!IsSansSerif(marks) && notSansSerif.isEmpty())
            notSansSerif = face;
        QVERIFY2(!IsSansSerif(marks) || notSansSerif.isEmpty(),
                 qPrintable(face + " comes after " + notSansSerif));
    }
}

// The desktop's own face comes first where it has the character set and is a plain face, here
// the sans-serif face listed last, but not where it is monospaced: set in this process alone.
void TestFallbackFace::desktopFaceFirst_data()
{
    QTest::addColumn<bool>("sansSerif");
    QTest::newRow("sans-serif desktop face") << true;
    QTest::newRow("monospaced desktop face") << false;
}

void TestFallbackFace::desktopFaceFirst()
{
    QFETCH(bool, sansSerif);
    const QStringList faces = PlatformSession::CoveringFaces(kCyrillic, QFontDatabase::Cyrillic);
    const auto kind =
        std::ranges::find_if(faces.crbegin(), faces.crend(), [&](const QString &face) {
            const GdiFace marks = DescribeFace(face, kCyrillic);
            return sansSerif ? IsSansSerif(marks) : !(marks.pitchAndFamily & TMPF_FIXED_PITCH);
        });
    QVERIFY2(kind != faces.crend(), "no face of the kind listed");
    const QString desktopFace = *kind;
    QVERIFY2(desktopFace != faces.first(), "the face is listed first anyway");

    NONCLIENTMETRICSW desktop = {};
    desktop.cbSize = sizeof desktop;
    QVERIFY(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, desktop.cbSize, &desktop, 0));
    NONCLIENTMETRICSW changed = desktop;
    desktopFace.toWCharArray(changed.lfMessageFont.lfFaceName);
    changed.lfMessageFont.lfFaceName[desktopFace.size()] = 0;
    QVERIFY(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, changed.cbSize, &changed, 0));
    const QString first =
        PlatformSession::CoveringFaces(kCyrillic, QFontDatabase::Cyrillic).value(0);
    QVERIFY(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, desktop.cbSize, &desktop, 0));
    QCOMPARE(first == desktopFace, sansSerif);
    QVERIFY2(IsSansSerif(DescribeFace(first, kCyrillic)), qPrintable(first + " listed first"));
}

QTEST_MAIN(TestFallbackFace)
#include "tst_fallback_face.moc"
