// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "covering_faces.h"

#include <windows.h>

#include <algorithm>
#include <utility>

// Listed by GDI itself, in one enumeration by character set: a fifth of a millisecond under
// Wine 8. Qt 6.4's list by writing system opens every installed face to read its names (a
// CreateFontIndirect and two GetFontData each: 35-45 ms under Wine 8 with Debian's fonts), and
// the desktop's sans-serif face cannot be asked of it: "sans-serif" names no face on Windows, and
// asking costs 30 ms more.

namespace {

// How well a face suits the window's texts, best first: the desktop's own face unless GDI marks
// it serif, monospaced or ornamental, then by the marks GDI gives them the sans-serif faces, the
// unmarked, the serif, the monospaced and last the script and decorative faces.
enum class Suitability
{
    DesktopFace,
    SansSerif,
    Unmarked,
    Serif,
    Monospaced,
    Ornamental
};

struct Listing
{
    QString desktopFace;
    QList<std::pair<Suitability, QString>> faces;
};

Suitability Marked(BYTE pitchAndFamily)
{
    // Set, TMPF_FIXED_PITCH means a variable pitch.
    if (!(pitchAndFamily & TMPF_FIXED_PITCH))
        return Suitability::Monospaced;
    switch (pitchAndFamily & 0xF0) {
    case FF_SWISS:
        return Suitability::SansSerif;
    case FF_ROMAN:
        return Suitability::Serif;
    case FF_MODERN:
        return Suitability::Monospaced;
    case FF_SCRIPT:
    case FF_DECORATIVE:
        return Suitability::Ornamental;
    default:
        return Suitability::Unmarked;
    }
}

Suitability Suit(const QString &face, const QString &desktopFace, BYTE pitchAndFamily)
{
    const Suitability marked = Marked(pitchAndFamily);
    const bool plain = marked == Suitability::SansSerif || marked == Suitability::Unmarked;
    return face == desktopFace && plain ? Suitability::DesktopFace : marked;
}

// Each face once, as Qt knows it. The '@' faces are the same faces turned for vertical writing.
// Only outline faces, TrueType and PostScript (which GDI types as a device's on a screen): a
// bitmap face has only a few sizes and a vector face thin strokes, where the window's fonts take
// any size the screen's scale asks.
int CALLBACK AddFace(const LOGFONTW *font, const TEXTMETRICW *metrics, DWORD type, LPARAM data)
{
    auto &listing = *reinterpret_cast<Listing *>(data);
    const QString face = QString::fromWCharArray(font->lfFaceName);
    const bool listed = std::ranges::any_of(
        listing.faces, [&face](const auto &known) { return known.second == face; });
    if ((type & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)) && !face.startsWith(QLatin1Char('@')) &&
        !listed && QFontDatabase::hasFamily(face))
        listing.faces.append({Suit(face, listing.desktopFace, metrics->tmPitchAndFamily), face});
    return 1;
}

// The face the desktop sets its own texts in, that of its message boxes, as GDI resolves the
// name it is given by: Wine gives "MS Shell Dlg", which stands for Tahoma.
QString DesktopFace(HDC screen)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return {};
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    if (!font)
        return {};
    const HGDIOBJ before = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = {};
    const int length = GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, before);
    DeleteObject(font);
    return length > 0 ? QString::fromWCharArray(face) : QString();
}

} // namespace

QStringList CoveringFaces(std::uint8_t charset, QFontDatabase::WritingSystem)
{
    HDC screen = GetDC(nullptr);
    Listing listing{DesktopFace(screen), {}};
    LOGFONTW wanted = {};
    wanted.lfCharSet = charset;
    EnumFontFamiliesExW(screen, &wanted, AddFace, reinterpret_cast<LPARAM>(&listing), 0);
    ReleaseDC(nullptr, screen);

    std::ranges::stable_sort(listing.faces, {}, &std::pair<Suitability, QString>::first);
    QStringList faces;
    for (const auto &[suitability, face] : listing.faces)
        faces.append(face);
    return faces;
}
