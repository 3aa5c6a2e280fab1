// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "covering_faces.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>

// The faces the font configuration lists for the writing system: the desktop's sans-serif face,
// then the other cuts of its family ("DejaVu Sans Condensed" beside "DejaVu Sans"), then the rest
// as installed.
QStringList CoveringFaces(std::uint8_t, QFontDatabase::WritingSystem system)
{
    QStringList faces = QFontDatabase::families(system);
    const QString sans = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
    const auto rank = [&sans](const QString &face) {
        return face == sans ? 0 : face.startsWith(sans + QLatin1Char(' ')) ? 1 : 2;
    };
    std::ranges::stable_sort(faces, {}, rank);
    return faces;
}
