// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <filesystem>
#include <memory>

// What the desktop session of the platform asks of a start, kept out of the start itself: made
// before the toolkit is set up and ended after it, it settles what the toolkit would otherwise
// get wrong on that platform and removes what the run made. The Linux desktop's part (standard
// streams, the runtime folder, the session bus, the choice of XWayland, the font configuration
// loaded while the display connects) is in platform_session_linux.cpp; each other platform has
// a file of its own. The toolkit is set up only on a session (PlatformToolkit takes one), and
// what the session does once the toolkit is up is asked of that toolkit, so the order cannot be
// got wrong.
class PlatformSession
{
public:
    PlatformSession();
    ~PlatformSession();
    PlatformSession(const PlatformSession &) = delete;
    PlatformSession &operator=(const PlatformSession &) = delete;

    // Undoes what the run made, for an ending that runs no destructor (the toolkit's fatal
    // message); safe in a signal handler.
    static void EndNow();

    // The file of the running program.
    static std::filesystem::path ProgramFile();

    // Tells the person who started the program one line (why it does not start).
    static void Tell(const QString &line);

private:
    friend class PlatformToolkit;

    // Waits until what was begun for the fonts is done; asked by the toolkit set up on this
    // session, before the first font is made.
    void FontsReady();

    struct State;
    std::unique_ptr<State> m_state;
};
