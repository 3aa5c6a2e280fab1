// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QWidget;

// Tells a screen reader a short message, such as the mark after grading, wherever the focus is
// and without changing anything on screen. Qt 6.8 has announcements for this; before it, the
// message is the name of an empty notification that starts showing, which Orca speaks, and
// which the platform passes on where its toolkit does not (PlatformSession::AnnounceNotice).
class Announcer : public QObject
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *window);

    void Announce(const QString &message);

private:
    QWidget *m_window;
    // The notification, where the toolkit has no announcements.
    QWidget *m_notice = nullptr;
};
