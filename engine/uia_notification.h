// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;
class QWidget;

// Windows only: tells Narrator, NVDA and other UI Automation clients a message from the window,
// as a notification they speak at once (Windows 10 1709 and later). Whether the platform took
// it: false where it has no such notifications.
bool RaiseUiaNotification(QWidget *window, const QString &message);
