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
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QWidget *m_window;
#else
    QWidget *m_notice;
#endif
};
