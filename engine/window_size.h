// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// The size of the window without its frame: the whole client area where it fits the room the
// screen leaves (its available area less the window manager's frame), otherwise as much as fits,
// with a scroll bar of the given width along each edge that needs one. A bar along one edge takes
// room from the other direction; where that leaves too little, the window has the whole room in
// that direction already, and the scroll area shows the second bar by itself.
QSize WindowSize(const QSize &client, const QSize &room, int scrollBar);

// The room on a screen in whole logical pixels: at a scale factor the toolkit gives a screen's
// area in logical pixels rounded to the nearest, which can be most of one more than the native
// pixels hold, and a window that takes it reaches past the edge. Of each side, the logical pixels
// that fit whichever native size the toolkit may have rounded from; where its rounding hides
// whether the last one fits, it is left out. A scale factor that is not a number, not above zero
// or beyond any screen's is taken for none, as the sizes it gives cannot be counted on.
QSize WholePixelsThatFit(const QSize &rounded, double scale);

// A rectangle's size, counted without overflow however far apart its edges lie (a screen at an
// absurd scale factor): no side longer than the largest int.
QSize SizeOf(const QRect &rect);

// Where a window goes on a screen whose available area is `available` (in logical pixels, at the
// scale factor `scale`): its size without the window manager's frame, as WindowSize gives it for
// the room that area leaves, and the top-left corner of its frame, that puts the whole window in
// the middle of the area. An area that does not meet the screen for a moment (a monitor moved
// under the window manager) or a scale factor out of all reason leave no room to go below zero.
struct WindowPlace
{
    QPoint frameTopLeft;
    QSize size;
};
WindowPlace CentredPlace(const QRect &available, double scale, const QMargins &frame,
                         const QSize &client, int scrollBar);
