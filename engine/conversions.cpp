// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversions.h"

// Converts texts by their stated length, with no terminator needed, and measures to the nearest
// pixel.
QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

int Pixels(std::int32_t twips)
{
    return qRound(twips / kTwipsPerPixel);
}

QRect Pixels(const TwipRect &rect)
{
    // Each value rounds alone: left 8 and width 8 twips give 1 each, a right edge at 2, though 16
    // twips give 1.
    return {Pixels(rect.left), Pixels(rect.top), Pixels(rect.width), Pixels(rect.height)};
}
