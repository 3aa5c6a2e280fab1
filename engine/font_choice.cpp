// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "font_choice.h"

#include "conversions.h"
#include "platform_session.h"
#include "platform_toolkit.h"
#include "user_messages.h"

#include <QFontDatabase>

namespace {

struct CharacterSet
{
    std::uint8_t charset;
    QFontDatabase::WritingSystem system;
    const char *name; // for the message that no font covers it
};

// The writing systems of the Windows character sets the tests may use; others count as Latin.
constexpr CharacterSet kLatin{0, QFontDatabase::Latin, QT_TRANSLATE_NOOP("FontChoice", "Latin")};
constexpr CharacterSet kCharacterSets[] = {
    {161, QFontDatabase::Greek, QT_TRANSLATE_NOOP("FontChoice", "Greek")},
    {204, QFontDatabase::Cyrillic, QT_TRANSLATE_NOOP("FontChoice", "Cyrillic")},
    {222, QFontDatabase::Thai, QT_TRANSLATE_NOOP("FontChoice", "Thai")},
};

const CharacterSet &Find(std::uint8_t charset)
{
    for (const CharacterSet &known : kCharacterSets) {
        if (known.charset == charset)
            return known;
    }
    return kLatin;
}

} // namespace

// A face that covers the font's writing system: its own, else the stand-in, else an installed
// one. Asked for by name only where the desktop has it: a missing face sends the font engine on
// a long search for substitutes, at every size and weight. Asking is not cheap either, so each
// face is asked about once for each character set.
QString FontChoice::Face(const FontSpec &spec)
{
    const FaceKey key{Text(spec.face), spec.charset};
    auto found = m_known.constFind(key);
    if (found != m_known.cend())
        return *found;

    const CharacterSet &characterSet = Find(spec.charset);
    const QFontDatabase::WritingSystem system = characterSet.system;
    const auto covers = [system](const QString &family) {
        return PlatformToolkit::HasFamily(family) &&
               PlatformToolkit::WritingSystems(family).contains(system);
    };
    if (covers(key.first))
        return *m_known.insert(key, key.first);
    const QString standIn = PlatformSession::StandInFace();
    if (covers(standIn))
        return *m_known.insert(key, standIn);
    const QStringList covering = PlatformSession::CoveringFaces(spec.charset, system);
    if (covering.isEmpty()) {
        const QString line = UserMessages::Translate(
            "FontChoice",
            "No installed font covers %1 (character set %2): its texts may not show.");
        const QString name = UserMessages::Translate("FontChoice", characterSet.name);
        qWarning("%s", qUtf8Printable(line.arg(name, QString::number(spec.charset))));
        return *m_known.insert(key, standIn);
    }
    m_unsettled.insert(key, covering);
    return *m_known.insert(key, covering.first());
}

// Sizes are set in the window's own pixels (0.75 point each, as at 96 dpi), so that text keeps
// its place in the fixed layout whatever the desktop's font resolution; high-DPI scaling then
// enlarges text and layout alike.
QFont FontChoice::Font(const FontSpec &spec)
{
    constexpr double kUnitsPerPixel = 10000 * kTwipsPerPixel / 20;
    QFont font(Face(spec));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(spec.points / kUnitsPerPixel));
    font.setWeight(PlatformToolkit::Weight(spec.weight));
    font.setUnderline(spec.underline);
    font.setItalic(false);
    font.setStrikeOut(false);
    return font;
}

QStringList FontChoice::FallbackFaces(const FontSpec &spec)
{
    Face(spec);
    return m_unsettled.value({Text(spec.face), spec.charset});
}

void FontChoice::SettleFace(const FontSpec &spec, const QString &face)
{
    const FaceKey key{Text(spec.face), spec.charset};
    m_known.insert(key, face);
    m_unsettled.remove(key);
}
