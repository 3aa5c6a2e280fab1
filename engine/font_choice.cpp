#include "font_choice.h"

#include "conversions.h"

#include <QFontDatabase>
#include <QHash>

namespace {

// Stands in for a face the desktop lacks ("MS Sans Serif" on Linux); narrow enough that every
// caption fits its rectangle, and with Cyrillic.
const QString kStandInFace = QStringLiteral("Liberation Sans");

// The writing system of a Windows character set; those the tests do not use count as Latin.
QFontDatabase::WritingSystem WritingSystem(std::uint8_t charset)
{
    switch (charset) {
    case 161:
        return QFontDatabase::Greek;
    case 204:
        return QFontDatabase::Cyrillic;
    case 222:
        return QFontDatabase::Thai;
    default:
        return QFontDatabase::Latin;
    }
}

// A face that covers the font's writing system: its own, else the stand-in, else any installed
// one. Asked for by name only where the desktop has it: a missing face sends the font engine on
// a long search for substitutes, at every size and weight. Asking is not cheap either, so each
// face is asked about once for each character set.
QString Face(const FontSpec &spec)
{
    static QHash<std::pair<QString, int>, QString> known;
    const std::pair<QString, int> key{Text(spec.face), spec.charset};
    auto found = known.constFind(key);
    if (found != known.cend())
        return *found;

    const QFontDatabase::WritingSystem system = WritingSystem(spec.charset);
    const auto covers = [system](const QString &family) {
        return QFontDatabase::hasFamily(family) &&
               QFontDatabase::writingSystems(family).contains(system);
    };
    QString face = covers(key.first) ? key.first : covers(kStandInFace) ? kStandInFace : QString();
    if (face.isEmpty()) {
        const QStringList covering = QFontDatabase::families(system);
        face = covering.isEmpty() ? kStandInFace : covering.first();
        if (covering.isEmpty())
            qWarning("No installed font covers %s (character set %d): its texts may not show.",
                     qPrintable(QFontDatabase::writingSystemName(system)), spec.charset);
    }
    return *known.insert(key, face);
}

} // namespace

// Sizes are set in the window's own pixels (0.75 point each, as at 96 dpi), so that text keeps
// its place in the fixed layout whatever the desktop's font resolution; high-DPI scaling then
// enlarges text and layout alike.
QFont Font(const FontSpec &spec)
{
    constexpr double kUnitsPerPixel = 10000 * kTwipsPerPixel / 20;
    QFont font(Face(spec));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(spec.points / kUnitsPerPixel));
    font.setWeight(QFont::Weight(spec.weight));
    font.setUnderline(spec.underline);
    font.setItalic(false);
    font.setStrikeOut(false);
    return font;
}
