// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>

class PlatformSession;

// The toolkit, set up on a platform session: it cannot be made without one, so the session's
// set-up comes first, and holding the session, it is ended before it (it lives inside the
// session's scope). What the session does once the toolkit is up is asked of it, never of the
// session, so it cannot come before the application exists.
class PlatformToolkit
{
public:
    // `argc` and `argv` as QApplication takes them: they must outlive the toolkit.
    PlatformToolkit(PlatformSession &session, int &argc, char **argv);
    PlatformToolkit(const PlatformToolkit &) = delete;
    PlatformToolkit &operator=(const PlatformToolkit &) = delete;

    QApplication &Application();

    // Waits until what the session began for the fonts is done; called before the first font is
    // made.
    void FontsReady();

private:
    PlatformSession &m_session;
    QApplication m_application;
};
