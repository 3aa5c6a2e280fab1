# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Tests of the harness itself, where a fault of its own would read as the programs' (a program
that does not end): the close request and the program's standard error.
"""

import os
import time

from Xlib import X, display

from harness import Running, close_window


def test_every_close_request_reaches_the_window(desktop):
    """The X server drops now and then a request of a connection closed right after it (about 1
    in 100 here, more on a loaded machine): a close request lost so left a program running.
    Each request reaches a window of the test's own."""
    owner = display.Display()
    try:
        window = owner.screen().root.create_window(0, 0, 10, 10, 0, X.CopyFromParent)
        owner.sync()
        sent = 2000
        for _ in range(sent):
            close_window(window.id)
        arrived = 0
        deadline = time.monotonic() + 10
        while arrived < sent and time.monotonic() < deadline:
            owner.sync()
            arrived += sum(owner.next_event().type == X.ClientMessage
                           for _ in range(owner.pending_events()))
        assert arrived == sent, f"{sent - arrived} of {sent} close requests lost"
    finally:
        owner.close()


def test_much_written_to_standard_error_is_kept(desktop, options, program):
    """A program's standard error is kept, however much it writes: a pipe that nothing read
    until the end stopped a program that wrote more than the pipe holds (64 KiB)."""
    # Every category of the toolkit's messages, each line padded.
    run = Running(os.path.join(options.bin_dir, program),
                  env={"QT_LOGGING_RULES": "*.debug=true",
                       "QT_MESSAGE_PATTERN": "%{category}: %{message}" + " " * 1000})
    try:
        close_window(run.window_id)
        assert run.status() == 0
        assert len(run.errors()) > 4 * 65536
    finally:
        run.end()
