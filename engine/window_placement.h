// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QSize>

class QAbstractScrollArea;
class QWidget;

// Where a window of a fixed client area goes, and that it stays there: the whole window, frame
// and all, in the middle of its screen's available area, no bigger than that area (the client
// area then scrolls in `scroll`); placed once more when the window manager's frame becomes known,
// and again, as at start, whenever that area changes or the window is moved to another screen by
// the desktop (its monitor unplugged or switched off). Where the desktop does not tell that area
// (a Wayland compositor), the compositor places the window, and a window that might not fit asks
// to be maximized, so as to fill the free area.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    WindowPlacement(QWidget &window, const QAbstractScrollArea &scroll, QSize client);

    // Places the window and shows it.
    void Show();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Stage
    {
        Hidden,
        FrameUnknown,
        Final
    };

    void Place();
    void PlaceInFreeArea();
    void FitAndCentre();
    void OnScreenChanged(QScreen *screen);
    void Follow(QScreen *screen);

    QWidget &m_window;
    const QAbstractScrollArea &m_scroll;
    const QSize m_client;
    Stage m_stage = Stage::Hidden;
    bool m_maximizeWhenMapped = false;
    QPointer<QScreen> m_followed;
    QMetaObject::Connection m_areaWatch;
};
