# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Tests of the harness itself, where a fault of its own would read as the programs' (a program
that does not end): the close request and the program's standard error; and what a test leaves
on the machine: the processes it started, and the machine's font cache.
"""

import json
import os
import signal
import subprocess
import sys
import time

import pytest
from Xlib import X, display

import harness
from harness import Child, Running, close_window, end_process, wait_until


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
    if harness.caches_writable:
        pytest.skip(harness.caches_writable)
    assert Child(["test", "-w", FONT_CACHE]).wait() != 0, "the font cache is writable"
    assert FONT_CACHE in mounts_of("self")
    assert mounts_of(os.getppid()).count(FONT_CACHE) < mounts_of("self").count(FONT_CACHE)


IN_A_PLAIN_CHROOT = """
import json, os, sys
sys.path.insert(0, sys.argv[1])
import harness, mounts
scratch, parent = sys.argv[2], sys.argv[3]
# A mount namespace of its own stands for the machine's: nothing done here reaches the real one.
mounts.own_namespace()
tree = os.path.join(scratch, "tree")
try:
    if parent == "shared":
        mounts.bind(scratch, scratch)
    mounts.bind("/proc", os.path.join(tree, "proc"))
    # The machine's programs, for unshare.
    mounts.bind("/usr", os.path.join(tree, "usr"), read_only=True)
    if parent == "shared":
        # The machine's / shared, as systemd makes it: the chroot lies in a shared mount, and so
        # do the mounts made into it.
        assert mounts.libc.mount(None, scratch.encode(), None,
                                 mounts.MS_REC | 1 << 20, None) == 0
except mounts.NotPrivate as error:
    print(json.dumps({"skip": error.strerror}), flush=True)
    sys.exit()
if os.fork() == 0:
    os.chroot(tree)
    os.chdir("/")
    isolated, why = harness.own_pid_namespace()
    harness.system_caches_read_only()
    print(json.dumps({"writable": os.access(harness.SYSTEM_CACHES[0], os.W_OK),
                      "why": harness.caches_writable, "own PID namespace": isolated is not None,
                      "why none": why}), flush=True)
    os._exit(0)
os.wait()
left = [point for point, _ in mounts.mounts()
        if point.startswith(tree + "/") and point not in (tree + "/proc", tree + "/usr")]
print(json.dumps({"left in the machine's namespace": left}), flush=True)
"""


@pytest.mark.parametrize("parent", ["private", "shared"])
def test_plain_chroot(tmp_path, parent):
    """In a plain chroot (a root unpacked in a folder, entered with chroot, its / no mount
    point) lying in a private mount, the machine's font cache is read-only to the tests, and a
    PID namespace with /proc mounted anew can be made; in a shared mount, where a mount would
    show outside, neither is done, and the reason told. Neither leaves a mount where the chroot
    was entered."""
    if os.geteuid() != 0:
        pytest.skip("mounts and chroot need root")
    tree = tmp_path / "tree"
    for folder in ("proc", "usr", "var/cache/fontconfig"):
        (tree / folder).mkdir(parents=True)
    for merged in ("bin", "lib", "lib64", "sbin"):
        (tree / merged).symlink_to("usr/" + merged)
    test = Child([sys.executable, "-B", "-c", IN_A_PLAIN_CHROOT,
                  os.path.dirname(os.path.dirname(os.path.abspath(__file__))), str(tmp_path),
                  parent], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        out, errors = test.communicate(timeout=60)
    finally:
        end_process(test, at_once=True)
    assert test.returncode == 0, errors
    told = [json.loads(line) for line in out.splitlines()]
    if "skip" in told[0]:
        pytest.skip(told[0]["skip"])
    assert len(told) == 2, errors
    assert told[1] == {"left in the machine's namespace": []}, told
    if parent == "private":
        assert told[0] == {"writable": False, "why": None, "own PID namespace": True,
                           "why none": None}, told
    else:
        assert told[0]["writable"] and "cannot be made private" in told[0]["why"], told
        assert not told[0]["own PID namespace"] and "propagation" in told[0]["why none"], told
