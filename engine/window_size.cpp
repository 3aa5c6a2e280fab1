#include "window_size.h"

#include <algorithm>

QSize WindowSize(const QSize &client, const QSize &room, int scrollBar)
{
    const bool across = client.width() > room.width();
    const bool down = client.height() > room.height();
    return {std::min(room.width(), client.width() + (down ? scrollBar : 0)),
            std::min(room.height(), client.height() + (across ? scrollBar : 0))};
}
