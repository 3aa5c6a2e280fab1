# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Tests of the harness itself, where a fault of its own would read as the programs' (a program
that does not end): the close request and the program's standard error; and what a test leaves
on the machine: the processes it started, and the machine's font cache.
"""

import os
import signal
import subprocess
import sys
import time

import pytest
from Xlib import X, display

from harness import Child, Running, close_window, wait_until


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


# A stand-in for a test process: starts a Child that starts a process of its own, tells their
# PIDs, and then ends the Child (ended) or waits to be killed (killed).
STAND_IN = """
import os, sys, time
sys.path.insert(0, sys.argv[1])
from harness import Child, end_process
child = Child(["sh", "-c", "sleep 300 & echo $!; exec sleep 300"], stdout=-1, text=True)
print(child.pid, child.stdout.readline().strip(), flush=True)
if sys.argv[2] == "ended":
    end_process(child)
    print("ended", flush=True)
time.sleep(300)
"""


def gone(pid, started):
    """Whether the process is gone (or a zombie), by its start time, not by a PID reused."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
    except OSError:
        return True
    return fields[0] in "ZX" or fields[19] != started


def started_at(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[19]


@pytest.mark.parametrize("how, ends", [
    # As CTest's time-out kills a test: the process the test started dies with it (its own
    # children are the group's, ended by end_process or by the check at the end of CI).
    ("killed", ["the child"]),
    ("ended", ["the child", "its own child"]),
])
def test_processes_end_with_the_test(how, ends):
    test = subprocess.Popen([sys.executable, "-c", STAND_IN,
                             os.path.dirname(os.path.dirname(os.path.abspath(__file__))), how],
                            stdout=subprocess.PIPE, text=True)
    pids = {}
    try:
        child, own = test.stdout.readline().split()
        pids = {"the child": int(child), "its own child": int(own)}
        times = {name: started_at(pid) for name, pid in pids.items()}
        if how == "killed":
            test.kill()
        else:
            assert test.stdout.readline().strip() == "ended"
        for name in ends:
            wait_until(lambda: gone(pids[name], times[name]), f"{name} to end", timeout=5)
    finally:
        test.kill()
        test.wait()
        for pid in pids.values():  # only what this test's stand-in started
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


FONT_CACHE = "/var/cache/fontconfig"


def mounts_of(pid):
    with open(f"/proc/{pid}/mountinfo") as mounts:
        return [line.split()[4] for line in mounts]


def test_machine_font_cache_read_only():
    """A program a test starts as root cannot write the machine's font cache (fontconfig, unable
    to read it under a limit, wrote a part of it over it for every program of the machine); and
    the machine itself, from where the tests were started, sees no mount of the tests'."""
    if os.geteuid() != 0 or not os.path.isdir(FONT_CACHE):
        pytest.skip("only root can write the machine's font cache")
    assert Child(["test", "-w", FONT_CACHE]).wait() != 0, "the font cache is writable"
    assert FONT_CACHE in mounts_of("self")
    assert mounts_of(os.getppid()).count(FONT_CACHE) < mounts_of("self").count(FONT_CACHE)
