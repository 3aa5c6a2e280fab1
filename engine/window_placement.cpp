// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window_placement.h"

#include "window_size.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace {

// How far the window manager's frame reaches beyond the window on each side; none before the
// window is mapped and framed, or without a window manager.
QMargins FrameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// Whether the X server is the Wayland compositor's XWayland: it names its monitors so; and a
// session whose WAYLAND_DISPLAY names a live socket has a compositor. A WAYLAND_DISPLAY left
// over from another session, naming nothing, counts for nothing.
bool ThroughXWayland(const QScreen &screen)
{
    if (screen.name().startsWith(QLatin1String("XWAYLAND")))
        return true;
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return false;
    const QFileInfo socket(QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath(display));
    return socket.exists() && !socket.isFile() && !socket.isDir();
}

// A Wayland compositor tells its clients nothing of its panels and places their windows itself,
// natively and through XWayland alike, unless it is also an X window manager that publishes the
// free area (as GNOME's and KDE's are): the screen's available area is then the whole screen.
bool PanelsUntold(const QScreen &screen)
{
    const bool wayland =
        QGuiApplication::platformName() == QLatin1String("wayland") || ThroughXWayland(screen);
    return wayland && screen.availableGeometry() == screen.geometry();
}

// Where the panels are untold, the window counts on this share of the screen at most being free
// for it, title bar and all.
constexpr double kShareFreeOfPanels = 0.9;

} // namespace

WindowPlacement::WindowPlacement(QWidget &window, const QAbstractScrollArea &scroll, QSize client)
    : QObject(&window), m_window(window), m_scroll(scroll), m_client(client)
{
    m_window.installEventFilter(this);
}

void WindowPlacement::Show()
{
    m_stage = Stage::FrameUnknown;
    Place();
    m_window.show();
    connect(m_window.windowHandle(), &QWindow::screenChanged, this,
            &WindowPlacement::OnScreenChanged);
    Follow(m_window.windowHandle()->screen());
}

void WindowPlacement::Place()
{
    if (PanelsUntold(*m_window.screen()))
        PlaceInFreeArea();
    else
        FitAndCentre();
}

// Only the compositor knows the free area, and it places the window: a window that might not fit
// asks it to be maximized, which gives it exactly the free area, and scrolls there. Asked for a
// place in the middle of the screen all the same, which names the screen.
void WindowPlacement::PlaceInFreeArea()
{
    m_stage = Stage::Final;
    const QRect whole = m_window.screen()->geometry();
    const QSize room = SizeOf(whole) * kShareFreeOfPanels;
    const bool fits = m_client.width() <= room.width() && m_client.height() <= room.height();
    if (!m_window.isMaximized()) {
        const WindowPlace middle = CentredPlace(whole, 1, {}, m_client, 0);
        m_window.move(middle.frameTopLeft);
    }
    if (fits) {
        if (m_window.isMaximized())
            m_window.showNormal();
        m_window.setFixedSize(m_client);
        return;
    }
    m_window.setMinimumSize(0, 0);
    m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (m_window.isMaximized())
        return;
    if (QGuiApplication::platformName() == QLatin1String("wayland") || m_window.isVisible()) {
        m_window.showMaximized();
        return;
    }
    // Through XWayland the first request is made once the window is mapped: weston's window
    // manager may miss one made before (the window then keeps its first size).
    m_window.resize(m_client.boundedTo(room));
    m_window.winId();
    m_window.windowHandle()->installEventFilter(this);
    m_maximizeWhenMapped = true;
}

// The whole client area when the window with its frame fits the screen's available area;
// otherwise as much as fits, scrolled; in the middle of that area, frame and all.
void WindowPlacement::FitAndCentre()
{
    const QScreen &screen = *m_window.screen();
    // No area at all is a screen going or coming (its monitor switched off): the next change
    // gives one.
    if (screen.availableGeometry().isEmpty())
        return;
    const int bar = m_scroll.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_scroll);
    const WindowPlace place = CentredPlace(screen.availableGeometry(), screen.devicePixelRatio(),
                                           FrameMargins(m_window), m_client, bar);
    m_window.setFixedSize(place.size);
    m_window.move(place.frameTopLeft);
}

// Moved to another screen by the desktop (its own unplugged or switched off), the window is
// placed there as at start; moved there by the user, it stays where it was put, unless it lies
// off that screen or is too big for it.
void WindowPlacement::OnScreenChanged(QScreen *screen)
{
    const bool left = m_followed && QGuiApplication::screens().contains(m_followed);
    Follow(screen);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = m_window.frameGeometry();
    const bool fits = area.contains(QRect(area.topLeft(), frame.size()));
    if (!left || !area.intersects(frame) || !fits)
        Place();
}

// A screen whose size changes (a projector plugged in, the resolution lowered for it, a panel
// added) gets the window placed again, as at start.
void WindowPlacement::Follow(QScreen *screen)
{
    disconnect(m_areaWatch);
    m_followed = screen;
    if (screen)
        m_areaWatch =
            connect(screen, &QScreen::availableGeometryChanged, this, &WindowPlacement::Place);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    // A window manager's frame is known only once it has framed the mapped window (the toolkit
    // cannot ask for it beforehand); the window is then placed once more, frame and all. Later
    // moves are the user's.
    if (watched == &m_window && event->type() == QEvent::Move && m_stage == Stage::FrameUnknown &&
        !FrameMargins(m_window).isNull()) {
        m_stage = Stage::Final;
        FitAndCentre();
    }
    if (m_maximizeWhenMapped && watched == m_window.windowHandle() &&
        event->type() == QEvent::Expose && m_window.windowHandle()->isExposed()) {
        m_maximizeWhenMapped = false;
        m_window.showMaximized();
    }
    return QObject::eventFilter(watched, event);
}
