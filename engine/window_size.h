#pragma once

#include <QSize>

// The size of the window without its frame: the whole client area where it fits the room the
// screen leaves (its available area less the window manager's frame), otherwise as much as fits,
// with a scroll bar of the given width along each edge that needs one. A bar along one edge takes
// room from the other direction; where that leaves too little, the window has the whole room in
// that direction already, and the scroll area shows the second bar by itself.
QSize WindowSize(const QSize &client, const QSize &room, int scrollBar);
