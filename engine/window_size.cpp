// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_size.h"

#include <algorithm>
#include <cmath>

QSize WindowSize(const QSize &client, const QSize &room, int scrollBar)
{
    const bool across = client.width() > room.width();
    const bool down = client.height() > room.height();
    return {std::min(room.width(), client.width() + (down ? scrollBar : 0)),
            std::min(room.height(), client.height() + (across ? scrollBar : 0))};
}

QSize WholePixelsThatFit(const QSize &rounded, double scale)
{
    // The fewest native pixels that round to this many logical ones, and the logical pixels
    // they hold; a hair's allowance keeps an exact product from going over by a rounding error.
    constexpr double kHair = 1e-9;
    const auto side = [scale](int logical) {
        const double fewest = std::ceil((logical - 0.5) * scale - kHair);
        return std::max(0, static_cast<int>(std::floor(fewest / scale + kHair)));
    };
    return {side(rounded.width()), side(rounded.height())};
}
