"""Hostile starts: odd limits, a bus that is no bus, no usable screen, two monitors, a screen
that changes while the window is up, odd scale factors, odd fonts, no runtime folder. Every
start must end cleanly, on the right screen, leaving nothing: each case checks the exit status,
that no core file, file or process is left, and where the window shows, what it looks like."""

import os
import pwd
import resource
import subprocess

import pytest
from Xlib import X

from conftest import Sandbox, Start, wait_until

# The client area in the window's own pixels, at scale 1.
CLIENT = (882, 719)
# A window that shows its controls and picture draws many colours; a blank one draws one.
DRAWN = 50


def shown(start, window):
    """The window is drawn: its controls and picture, not a blank."""
    try:
        wait_until(lambda: start.colours(window) >= DRAWN, "the window drawn", timeout=10)
    except AssertionError:
        raise AssertionError(f"the window shows {start.colours(window)} colours: not drawn")


def ends_cleanly(start, window=None, status=0):
    """The start ends with the status given, and leaves no file, core dump or process."""
    if window is not None:
        start.close(window)
    elif start.status is None:
        start.wait()
    assert start.status == status, f"status {start.status}: {start.stderr}"
    assert "terminate called" not in start.stderr, start.stderr
    new, strays = start.traces()
    assert new == {}, f"left behind: {new}"
    assert strays == [], f"processes left running: {strays}"


# --- 1. Limits: a thread that cannot be made costs only the overlap, never the start ---------

def limit_to(**limits):
    def apply():
        for name, value in limits.items():
            resource.setrlimit(getattr(resource, "RLIMIT_" + name), (value, value))
    return apply


def outcome(command, sandbox, display, timeout=10, **how):
    """How a start under the limits given goes: "window" once its window shows, else its exit
    status, or "no window" while it runs on without one; it is ended in every case."""
    start = Start(command, sandbox, env={"DISPLAY": display}, **how)
    try:
        window = start.window(timeout)
    except AssertionError:
        start.process.kill()
        start.wait()
        return "no window"
    if window is None:
        return start.wait()
    status = start.close(window)
    return "window" if status == 0 else f"a window, then status {status}"


def behaves_as_bare_window(program, bare_window, scratch, display, owner=None, **how):
    """Under limits where a bare Qt window of the programs' size shows, the program shows its
    window, drawn, and ends cleanly; where the bare window does not, the program does no worse:
    no abort, no core file, nothing left."""
    bare = outcome([bare_window], Sandbox(os.path.join(scratch, "bare"), owner), display, **how)
    start = Start([program], Sandbox(scratch, owner), env={"DISPLAY": display}, **how)
    if bare == "window":
        window = start.window()
        assert window is not None, f"status {start.wait()}: {start.stderr}"
        shown(start, window)
        ends_cleanly(start, window)
        return
    try:
        window = start.window(10)
    except AssertionError:  # runs on without a window, as the bare one does
        window = None
        start.process.kill()
    if window is not None:
        start.close(window)
    start.wait()
    assert start.status in (0, 1, -9), f"status {start.status}: {start.stderr}"
    assert "terminate called" not in start.stderr, start.stderr
    new, strays = start.traces()
    assert new == {} and strays == [], f"left behind: {new} {strays}"


@pytest.fixture(scope="module")
def least_address_space(xvfb, bare_window, tmp_path_factory):
    """The least address-space limit, in KiB to 1 MiB, under which the bare window starts."""
    low, high = 20_000, 1_000_000
    while high - low > 1024:
        middle = (low + high) // 2
        sandbox = Sandbox(str(tmp_path_factory.mktemp("least")))
        if outcome([bare_window], sandbox, xvfb.name, limits=limit_to(AS=middle * 1024)) == "window":
            high = middle
        else:
            low = middle
    return high


MiB = 1024


# The programs map more than the bare window (their fonts in three variants, the picture
# compiled in, 43 controls): about 3 MiB of address space, so the rows start above that.
@pytest.mark.parametrize("offset", [5 * MiB, 10 * MiB, 20 * MiB, 35 * MiB],
                         ids=lambda kib: f"least address space + {kib // MiB} MiB")
def test_low_address_space(program, xvfb, scratch, bare_window, least_address_space, offset):
    # A helper thread would not find room for its stack and malloc arena under such a limit;
    # the programs then load the font configuration on the one thread.
    limit = (least_address_space + offset) * 1024
    behaves_as_bare_window(program, bare_window, scratch, xvfb.name, limits=limit_to(AS=limit))


LIMITS = {
    # As an unprivileged user who may run one process: no thread can be made.
    "one process for the user": dict(user=True, limits=limit_to(NPROC=1)),
    # A thread's stack takes the stack limit, more than the address space left.
    "stack 1.5 GB, address space 1 GB": dict(limits=limit_to(STACK=1_500_000 * 1024,
                                                             AS=1_000_000 * 1024)),
    "one core": dict(limits=lambda: os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})),
}


@pytest.mark.parametrize("case", LIMITS)
def test_limits(program, xvfb, scratch, bare_window, case):
    how = dict(LIMITS[case])
    if how.pop("user", False):
        # A user of its own, so that no other process of the same user counts against it.
        owner = 60000 + os.getpid() % 5000
        how["owner"] = owner
        how["wrapper"] = ("setpriv", f"--reuid={owner}", f"--regid={owner}", "--clear-groups",
                          "--")
    behaves_as_bare_window(program, bare_window, scratch, xvfb.name, **how)
