// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_size.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The scale factors a screen may have; beyond them the toolkit's own sizes overflow.
constexpr double kLeastScale = 1.0 / 64;
constexpr double kMostScale = 1024;

// A side of a rectangle counted without overflow, however far apart its edges lie.
int Length(int first, int last)
{
    const qint64 length = qint64(last) - first + 1;
    return int(std::clamp<qint64>(length, 0, std::numeric_limits<int>::max()));
}

} // namespace

QSize SizeOf(const QRect &rect)
{
    return {Length(rect.left(), rect.right()), Length(rect.top(), rect.bottom())};
}

QSize WindowSize(const QSize &client, const QSize &room, int scrollBar)
{
    const bool across = client.width() > room.width();
    const bool down = client.height() > room.height();
    return {std::min(room.width(), client.width() + (down ? scrollBar : 0)),
            std::min(room.height(), client.height() + (across ? scrollBar : 0))};
}

QSize WholePixelsThatFit(const QSize &rounded, double scale)
{
    if (!(scale >= kLeastScale && scale <= kMostScale))
        scale = 1;
    // The fewest native pixels that round to this many logical ones, and the logical pixels
    // they hold; a hair's allowance keeps an exact product from going over by a rounding error.
    constexpr double kHair = 1e-9;
    const auto side = [scale](int logical) {
        const double fewest = std::ceil((logical - 0.5) * scale - kHair);
        return std::max(0, static_cast<int>(std::floor(fewest / scale + kHair)));
    };
    return {side(rounded.width()), side(rounded.height())};
}

WindowPlace CentredPlace(const QRect &available, double scale, const QMargins &frame,
                         const QSize &client, int scrollBar)
{
    const QSize room = WholePixelsThatFit(SizeOf(available), scale);
    const QSize inside = room.shrunkBy(frame).expandedTo(QSize(0, 0));
    // Never below one pixel: a window of no size is none to the toolkit.
    const QSize size = WindowSize(client, inside, scrollBar).expandedTo(QSize(1, 1));
    const QSize whole = size.grownBy(frame);
    const auto start = [](int edge, int room, int length) {
        return int(std::clamp<qint64>(edge + (qint64(room) - length) / 2,
                                      std::numeric_limits<int>::min(),
                                      std::numeric_limits<int>::max()));
    };
    return {{start(available.left(), room.width(), whole.width()),
             start(available.top(), room.height(), whole.height())},
            size};
}
