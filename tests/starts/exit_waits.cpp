// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into a start: a library whose exit handler waits for ever, as the toolkit's own
// ending can wait on what it was still setting up. A start that ends through the exit handlers
// hangs in it.

#include <cstdlib>

#include <unistd.h>

namespace {

void WaitForEver()
{
    for (;;)
        pause();
}

struct Registered
{
    Registered() { std::atexit(WaitForEver); }
} registered;

} // namespace
