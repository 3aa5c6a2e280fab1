// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "announcer.h"

#include "platform_session.h"
#include "platform_toolkit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

Announcer::Announcer(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("Announcer"));
    if (PlatformToolkit::kAnnounces)
        return;
    // Of no size, so that showing it shows nothing; hidden until the first message, so that
    // nothing finds it before.
    m_notice = new QWidget(window);
    m_notice->setObjectName(QStringLiteral("Notice"));
    m_notice->setGeometry(0, 0, 0, 0);
    m_notice->hide();
    // Registered before anything asks for it, so that it reads as a notification, not a panel.
    QAccessible::registerAccessibleInterface(
        new QAccessibleWidget(m_notice, QAccessible::Notification));
}

void Announcer::Announce(const QString &message)
{
    if (PlatformToolkit::Announce(*m_window, message))
        return;
    // Hidden and shown again, so that it appears anew also when the message is the same.
    m_notice->hide();
    m_notice->setAccessibleName(message);
    m_notice->show();
    PlatformSession::AnnounceNotice(m_notice->window(), message);
}
