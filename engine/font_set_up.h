// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <thread>

// Loads the desktop's font configuration on a helper thread while the application connects to
// the display, so that the window's first font finds it ready instead of waiting for it. The
// helper only loads it and is joined before the window is built: every handler still runs on the
// one user-interface thread. With one core to run on there is nothing to overlap, and under a
// limit on the address space a thread may not have room to work: no thread is started, and the
// configuration loads on first use, as without this.
class FontSetUp
{
public:
    FontSetUp();
    ~FontSetUp();
    FontSetUp(const FontSetUp &) = delete;
    FontSetUp &operator=(const FontSetUp &) = delete;

    // Waits until the configuration is loaded.
    void Wait();

private:
    std::thread m_thread;
};
