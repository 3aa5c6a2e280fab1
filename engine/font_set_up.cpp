// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "font_set_up.h"

#include <fontconfig/fontconfig.h>
#include <sched.h>
#include <sys/resource.h>

#include <system_error>

namespace {

bool MoreThanOneCore()
{
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1;
}

// A thread of its own reserves address space for its stack (the stack limit's worth) and, on
// its first allocation, for a malloc arena of its own (64 MiB). Under a limit on the address
// space that can leave the helper without an arena: every allocation then takes pages of its
// own, the configuration runs out of memory half loaded, and fontconfig crashes on it.
bool AddressSpaceUnlimited()
{
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

} // namespace

FontSetUp::FontSetUp()
{
    if (!MoreThanOneCore() || !AddressSpaceUnlimited())
        return;
    // The configuration loaded here becomes the process's current one, which Qt's font database
    // then uses; fontconfig makes that hand-over safe across threads. A thread that cannot be
    // made (a limit on the user's processes, a stack bigger than the memory left) costs only the
    // overlap: the configuration then loads on first use.
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
    }
}

// An ending before the window is built (no usable screen) does not wait for a configuration
// that may never load (a font configuration file that is a pipe nobody writes).
FontSetUp::~FontSetUp()
{
    if (m_thread.joinable())
        m_thread.detach();
}

void FontSetUp::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
