// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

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
// whether the last one fits, it is left out.
QSize WholePixelsThatFit(const QSize &rounded, double scale);
