// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

#include <QFont>
#include <QHash>
#include <QStringList>

#include <utility>

// The faces a window's fonts are set in, chosen once for each face and character set of its
// definition and kept for that window: a face that covers the font's character set, its own
// where the desktop has it, else the stand-in, else one of the installed faces.
class FontChoice
{
public:
    // A definition's font as Qt's: a face that covers the font's character set, its size in the
    // window's own pixels, its weight and underline.
    QFont Font(const FontSpec &spec);

    // Where the desktop has neither a font's own face nor the stand-in, the installed faces that
    // may take their place, to be tried in turn for one in which every text of that font fits:
    // those that cover its character set, the best suited first (PlatformSession::CoveringFaces). Font() sets the
    // first of them until one is settled on.
    // Empty where the font's own face or the stand-in serves, where no face covers the character
    // set, and once a face has been settled on.
    QStringList FallbackFaces(const FontSpec &spec);

    // From now on, a font of this spec's face and character set is set in the face given.
    void SettleFace(const FontSpec &spec, const QString &face);

private:
    using FaceKey = std::pair<QString, int>;

    QString Face(const FontSpec &spec);

    // The faces chosen so far, and for those that stand in for a missing one until a face is
    // settled on, the faces to try.
    QHash<FaceKey, QString> m_known;
    QHash<FaceKey, QStringList> m_unsettled;
};
