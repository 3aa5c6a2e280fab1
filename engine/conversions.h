// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

#include <QRect>
#include <QString>

#include <string_view>

// From the definition's units to Qt's: its UTF-8 texts, and twips to the window's pixels (15 to
// a pixel, as at 96 dpi).
inline constexpr double kTwipsPerPixel = 15.0;

QString Text(std::string_view utf8);
int Pixels(std::int32_t twips);
QRect Pixels(const TwipRect &rect);
