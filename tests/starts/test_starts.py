# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Hostile starts: odd limits, a bus that is no bus, no usable screen, two monitors, a screen
that changes while the window is up, odd scale factors, odd fonts, no runtime folder. Every
start must end cleanly, on the right screen, leaving nothing: each case checks the exit status,
that no core file, file or process is left, and where the window shows, what it looks like."""

import os
import pwd
import resource
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

import pytest
from Xlib import X, error

import harness
from harness import Child, Rect, wait_until
from hostile import Sandbox, Start, XServer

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
    """How a start of the bare window under the limits given goes: "window" once its window
    shows, drawn, and it ends when closed, else its exit status, or "no window" while it runs on
    without one drawn; it is ended in every case. Asked for a session bus, a bare Qt window
    would have D-Bus launch one for the display: it gets an address it cannot use, as the
    programs give themselves."""
    start = Start(command, sandbox,
                  env={"DISPLAY": display, "DBUS_SESSION_BUS_ADDRESS": "disabled:"}, **how)
    try:
        window = start.window(timeout)
        if window is None:
            result = start.wait()
        else:
            # Its one label drawn: the window's grey, the text's black and the shades between.
            wait_until(lambda: start.colours(window) >= 3, "the bare window drawn", 5)
            status = start.close(window)
            result = "window" if status == 0 else f"a window, then status {status}"
    except (AssertionError, error.XError):
        # No window drawn in time, or the window gone with the process: under a low limit a
        # bare window may be mapped and then die drawing it.
        ended = start.process.poll() is not None
        start.process.kill()
        start.wait()
        result = start.status if ended else "no window"
    start.traces()  # ends whatever it left running
    return result


def behaves_as_bare_window(binary, bare_window, scratch, display, owner=None, **how):
    """Under limits where a bare Qt window of the programs' size shows, the program shows its
    window, drawn, and ends cleanly; where the bare window does not, the program does no worse:
    no abort, no core file, nothing left."""
    bare = outcome([bare_window], Sandbox(os.path.join(scratch, "bare"), owner), display, **how)
    start = Start([binary], Sandbox(scratch, owner), env={"DISPLAY": display}, **how)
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


def caches_guarded():
    """A start as root under an address-space limit may fail to read the machine's font cache
    and write one over it: only where the cache is read-only to the tests (harness.py)."""
    if os.geteuid() == 0 and harness.caches_writable:
        pytest.skip("a start as root under an address-space limit would write over the "
                    "machine's font cache, and " + harness.caches_writable)


@pytest.fixture(scope="module")
def least_address_space(xvfb, bare_window):
    """The least address-space limit, in KiB to 1 MiB, under which the bare window starts."""
    caches_guarded()
    low, high = 20_000, 1_000_000
    folder = tempfile.mkdtemp(prefix="morvela-least-")
    try:
        while high - low > 1024:
            middle = (low + high) // 2
            sandbox = Sandbox(os.path.join(folder, str(middle)))
            if outcome([bare_window], sandbox, xvfb.name,
                       limits=limit_to(AS=middle * 1024)) == "window":
                high = middle
            else:
                low = middle
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return high


MiB = 1024


# The programs map more than the bare window (their fonts in three variants, the picture
# compiled in, 43 controls): about 3 MiB of address space, so the rows start above that.
@pytest.mark.parametrize("offset", [5 * MiB, 10 * MiB, 20 * MiB, 35 * MiB],
                         ids=lambda kib: f"least address space + {kib // MiB} MiB")
def test_low_address_space(binary, xvfb, scratch, bare_window, least_address_space, offset):
    # A helper thread would not find room for its stack and malloc arena under such a limit;
    # the programs then load the font configuration on the one thread.
    limit = (least_address_space + offset) * 1024
    behaves_as_bare_window(binary, bare_window, scratch, xvfb.name, limits=limit_to(AS=limit))


LIMITS = {
    # As an unprivileged user who may run one process: no thread can be made.
    "one process for the user": dict(user=True, limits=limit_to(NPROC=1)),
    # A thread's stack takes the stack limit, more than the address space left.
    "stack 1.5 GB, address space 1 GB": dict(address_space=True,
                                             limits=limit_to(STACK=1_500_000 * 1024,
                                                             AS=1_000_000 * 1024)),
    "one core": dict(limits=lambda: os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})),
}


def own_user():
    """A user of its own, so that no other process of the same user counts against its limits:
    the user's id, and the wrapper that starts a command as that user. Only root can start one
    as another user: the test is skipped otherwise."""
    if os.geteuid() != 0:
        pytest.skip("a start as a user of its own, whose limit on processes no other process "
                    "of the user counts against, needs root, as the CI has it")
    owner = 60000 + os.getpid() % 5000
    # Changing the user clears the death signal the test's starts are given: set again.
    return owner, ("setpriv", f"--reuid={owner}", f"--regid={owner}", "--clear-groups",
                   "--pdeathsig=KILL", "--")


@pytest.mark.parametrize("case", LIMITS)
def test_limits(binary, xvfb, scratch, bare_window, case):
    how = dict(LIMITS[case])
    if how.pop("user", False):
        how["owner"], how["wrapper"] = own_user()
    if how.pop("address_space", False):
        caches_guarded()
    behaves_as_bare_window(binary, bare_window, scratch, xvfb.name, **how)


@pytest.mark.parametrize("spare", [0, 1, 2, 3], ids=lambda n: f"{n} threads to spare")
def test_threads_to_spare(binary, xvfb, scratch, bare_window, spare):
    """Under a limit on the user's processes that leaves the program so many threads beside its
    own, it shows its window wherever a bare Qt window shows one. Where Qt cannot make a thread it
    needs (it would wait for that thread for ever, the window black or not shown), the program
    ends at once with status 1 and a line that says why, never hangs."""
    owner, wrapper = own_user()
    how = dict(wrapper=wrapper, limits=limit_to(NPROC=1 + spare))
    bare = outcome([bare_window], Sandbox(os.path.join(scratch, "bare"), owner), xvfb.name,
                   **how)
    start = Start([binary], Sandbox(scratch, owner), env={"DISPLAY": xvfb.name}, **how)
    if bare == "window":
        window = start.window()
        assert window is not None, f"status {start.wait()}: {start.stderr}"
        shown(start, window)
        ends_cleanly(start, window)
        return
    ends_cleanly(start, status=1)
    assert "ulimit -u" in start.stderr.splitlines()[-1], start.stderr


# --- 2. A bus is a socket or it is not one ---------------------------------------------------

def make_bus(kind):
    def make(runtime):
        path = os.path.join(runtime, "bus")
        if kind == "a regular file":
            open(path, "w").close()
        elif kind == "a folder":
            os.mkdir(path)
        elif kind == "another user's socket":
            listening = socket.socket(socket.AF_UNIX)
            listening.bind(path)
            listening.close()
            os.chown(path, NOBODY, NOBODY)
    return make


# A user other than the one the tests run as, for what another user owns; needs root.
NOBODY = 65534


def needs_root():
    if os.geteuid() != 0:
        pytest.skip("making a file another user's needs root, as the CI has it")


def session_bus_selections(x):
    """The selections D-Bus's launcher for X claims on the display it serves a daemon for."""
    ids = set()
    for path in ("/etc/machine-id", "/var/lib/dbus/machine-id"):
        if os.path.exists(path):
            with open(path) as f:
                ids.add(f.read().strip())
    user = pwd.getpwuid(os.getuid()).pw_name
    return [x.intern_atom(f"_DBUS_SESSION_BUS_SELECTION_{user}_{i}") for i in ids]


@pytest.mark.parametrize("bus", ["a regular file", "a folder", "missing",
                                 "another user's socket"])
def test_no_session_bus(binary, xvfb, sandbox, bus):
    """With no session bus, whatever lies where the bus would be, the accessibility bridge
    gets no D-Bus daemon launched: none outlives the program, and nothing is written. Another
    user's socket is none of the user's, as D-Bus sees it (root by su keeps the user's folder)."""
    if bus == "another user's socket":
        needs_root()
    make_bus(bus)(sandbox.folders["runtime"])
    # D-Bus's launcher notes a daemon's address in the user's own home, whatever HOME says.
    notes = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, ".dbus", "session-bus")
    number = xvfb.name.lstrip(":")
    noted = lambda: {(name, os.path.getmtime(os.path.join(notes, name)))
                     for name in (os.listdir(notes) if os.path.isdir(notes) else [])
                     if name.endswith("-" + number)}
    before = noted()
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "DBUS_SESSION_BUS_ADDRESS": None,
                                           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    shown(start, window)
    ends_cleanly(start, window)
    claimed = [atom for atom in session_bus_selections(xvfb.x)
               if xvfb.x.get_selection_owner(atom) != X.NONE]
    assert claimed == [], "a D-Bus daemon was launched for the display"
    assert noted() == before, "a D-Bus daemon's address noted for the display"


def test_session_bus_socket_is_used(binary, xvfb, sandbox):
    """A socket where the bus would be is the user's bus: the program talks to it."""
    bus = os.path.join(sandbox.folders["runtime"], "bus")
    daemon = Child(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                    "--address=unix:path=" + bus], stdout=subprocess.DEVNULL)
    try:
        wait_until(lambda: os.path.exists(bus), "the session bus")
        address = "unix:path=" + bus

        def connections():
            names = subprocess.run(["dbus-send", "--bus=" + address, "--print-reply",
                                    "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus.ListNames"],
                                   capture_output=True, text=True, timeout=10).stdout
            return names.count('string ":')
        alone = connections()
        start = Start([binary], sandbox, env={"DISPLAY": xvfb.name,
                                               "DBUS_SESSION_BUS_ADDRESS": None,
                                               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        window = start.window()
        assert window is not None, f"status {start.wait()}: {start.stderr}"
        wait_until(lambda: connections() > alone, "the program on the session bus")
        ends_cleanly(start, window)
    finally:
        daemon.terminate()
        daemon.wait(timeout=10)


# --- 3. No usable screen: Qt's message and status 1, as without a display -------------------

@pytest.mark.parametrize("platform, says", [
    ("linuxfb:fb={scratch}/fb0", "linuxfb: Failed to initialize screen"),
    ("offscreen:configfile={scratch}/no-screens.json", "no screens available"),
], ids=["framebuffer missing", "no screens"])
def test_no_usable_screen(binary, scratch, sandbox, platform, says):
    with open(os.path.join(scratch, "no-screens.json"), "w") as f:
        f.write('{"screens": []}')
    start = Start([binary], sandbox, env={"QT_QPA_PLATFORM": platform.format(scratch=scratch)})
    ends_cleanly(start, status=1)
    assert says in start.stderr


@pytest.mark.parametrize("depth, language", [(8, "en"), (8, "ru"), (15, "en")],
                         ids=["8 bits", "8 bits, in Russian", "15 bits"])
def test_colour_depth(binary, scratch, sandbox, depth, language):
    """A display the toolkit cannot draw on, with no TrueColor of 15 bits or more (pseudo-colour
    at 8 bits), would show the window black: the program ends with status 1 and a line, in the
    user's language, that says to set a depth of 24 bits. At 15 bits it draws."""
    folder = os.path.join(scratch, "x")
    os.mkdir(folder)
    server = XServer(folder, depth=depth)
    try:
        env = {"DISPLAY": server.name}
        if language == "ru":
            env["LANGUAGE"] = "ru"
        start = Start([binary], sandbox, env=env)
        if depth >= 15:
            window = start.window()
            assert window is not None, f"status {start.wait()}: {start.stderr}"
            shown(start, window)
            ends_cleanly(start, window)
            return
        ends_cleanly(start, status=1)
    finally:
        server.end()
    says = {"en": "24 bits", "ru": "24 бита"}[language]
    assert start.stderr.count("\n") == 1 and says in start.stderr, start.stderr


# --- 8. Nothing left in the temporary folder ---------------------------------------------------

@pytest.mark.parametrize("ending", ["closed", "SIGTERM", "SIGINT", "SIGHUP"])
def test_no_runtime_folder(binary, xvfb, sandbox, ending):
    """Without XDG_RUNTIME_DIR (su, cron, a bare X session) the toolkit makes a runtime folder
    in the temporary folder; the start leaves none behind, closed or ended by a signal."""
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "XDG_RUNTIME_DIR": None})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    shown(start, window)
    if ending == "closed":
        ends_cleanly(start, window)
        return
    number = getattr(signal, ending)
    start.process.send_signal(number)
    ends_cleanly(start, status=-number)


PRIVATE_TMP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "private_tmp.py")
# private_tmp.py's status where mounts cannot be made private.
SKIPPED = 77


def in_private_tmp(sandbox, owner=None):
    """A wrapper that starts a command with the sandbox's temporary folder as /tmp, in a mount
    namespace of its own, so that what the program makes in /tmp stays in the sandbox; as the
    user given, once the folder is in place (a user namespace would serve no user in a chroot).
    The program may lie under /tmp: private_tmp.py opens it before the mount hides it."""
    user = () if owner is None else ("--user", str(owner))
    return (sys.executable, "-B", PRIVATE_TMP) + user + (sandbox.folders["tmp"], "--")


def runtime_folders_in_root():
    return sorted(name for name in os.listdir("/") if name.startswith("runtime-"))


@pytest.mark.parametrize("user", ["root", "a user"])
@pytest.mark.parametrize("tmpdir", ["missing", "a file"])
def test_tmpdir_no_folder(binary, xvfb, scratch, tmpdir, user):
    """A TMPDIR that names no folder is taken as unset, as the C library takes it: without
    XDG_RUNTIME_DIR the shared runtime folder is made in /tmp, nothing is made or tried in /
    (the toolkit would take the temporary folder to be none), and nothing is warned."""
    if os.geteuid() != 0:
        pytest.skip("a private /tmp, mounted in a namespace of its own, needs root, as the CI "
                    "has it")
    owner = None if user == "root" else own_user()[0]
    sandbox = Sandbox(scratch, owner)
    # Named as the program sees it, with the sandbox's temporary folder as /tmp.
    if tmpdir == "a file":
        open(os.path.join(sandbox.folders["tmp"], "no-folder"), "w").close()
    before = runtime_folders_in_root()
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "XDG_RUNTIME_DIR": None,
                                           "TMPDIR": "/tmp/no-folder"},
                  wrapper=in_private_tmp(sandbox, owner))
    window = start.window()
    if window is None and start.wait() == SKIPPED:
        pytest.skip(start.stderr.strip())
    assert window is not None, f"status {start.status}: {start.stderr}"
    shown(start, window)
    in_tmp = [name for name in os.listdir(sandbox.folders["tmp"]) if name.startswith("runtime-")]
    in_root = runtime_folders_in_root()
    ends_cleanly(start, window)
    assert in_root == before, f"made in /: {sorted(set(in_root) - set(before))}"
    assert len(in_tmp) == 1, f"runtime folders in /tmp: {in_tmp}"
    assert start.stderr == "", start.stderr


def test_no_runtime_folder_no_display(binary, sandbox):
    start = Start([binary], sandbox, env={"XDG_RUNTIME_DIR": None})
    ends_cleanly(start, status=1)
    assert "could not connect to display" in start.stderr


def unusable_runtime_folder(kind, sandbox):
    path = os.path.join(sandbox.folders["home"], "run")
    if kind == "open to all":
        os.mkdir(path, 0o755)
        os.chmod(path, 0o755)
    elif kind == "another user's":
        needs_root()
        os.mkdir(path, 0o700)
        os.chown(path, NOBODY, NOBODY)
    return path


@pytest.mark.parametrize("kind", ["open to all", "another user's", "missing"])
def test_unusable_runtime_folder(binary, xvfb, sandbox, kind):
    """A runtime folder that is not the user's alone does not serve: the run falls back to one in
    the temporary folder, as without one, and leaves none behind there either."""
    path = unusable_runtime_folder(kind, sandbox)
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "XDG_RUNTIME_DIR": path})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    shown(start, window)
    ends_cleanly(start, window)


def test_runtime_folder_shared(binary, xvfb, sandbox):
    """Two runs at the same instant without a runtime folder share one: the first to end leaves
    it to the other, which removes it when it ends."""
    tmp = sandbox.folders["tmp"]
    env = {"DISPLAY": xvfb.name, "XDG_RUNTIME_DIR": None}
    first, second = Start([binary], sandbox, env=env), Start([binary], sandbox, env=env)
    windows = [first.window(), second.window()]
    assert None not in windows, f"{first.stderr} {second.stderr}"
    runtime = [name for name in os.listdir(tmp) if name.startswith("runtime-")]
    assert len(runtime) == 1, f"runtime folders: {os.listdir(tmp)}"
    assert first.close(windows[0]) == 0, first.stderr
    assert os.path.isdir(os.path.join(tmp, runtime[0])), "removed under the run still going"
    assert second.close(windows[1]) == 0, second.stderr
    assert os.listdir(tmp) == [], f"left behind: {os.listdir(tmp)}"


def test_runtime_folder_of_another_user_kept(binary, xvfb, sandbox):
    """A runtime-<user> folder that another user made is not the run's: it stays."""
    needs_root()
    user = pwd.getpwuid(os.geteuid()).pw_name
    theirs = os.path.join(sandbox.folders["tmp"], "runtime-" + user)
    os.mkdir(theirs, 0o700)
    os.chown(theirs, NOBODY, NOBODY)
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "XDG_RUNTIME_DIR": None})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    ends_cleanly(start, window)
    assert os.stat(theirs).st_uid == NOBODY


def test_display_gone_leaves_no_runtime_folder(binary, scratch, sandbox):
    """Where the X server goes under the program (it crashed, or XWayland was killed), the
    toolkit ends the program with status 1 itself; the runtime folder the run used goes all the
    same."""
    folder = os.path.join(scratch, "x")
    os.mkdir(folder)
    server = XServer(folder)
    try:
        start = Start([binary], sandbox, env={"DISPLAY": server.name, "XDG_RUNTIME_DIR": None})
        window = start.window()
        assert window is not None, f"status {start.wait()}: {start.stderr}"
        shown(start, window)
        start.x.close()
        start.x = None
    finally:
        server.x.close()
        # At once, as a crash ends it: a terminated Xvfb may take its time over its clients.
        server.process.kill()
        server.process.wait(timeout=30)
    ends_cleanly(start, status=1)


@pytest.mark.parametrize("attempt", range(5))
def test_standard_streams_closed(binary, xvfb, sandbox, attempt):
    """Started with its standard output and error closed and no runtime folder, the program
    opens its window all the same: what the toolkit would warn goes nowhere, not into the X
    connection."""
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "XDG_RUNTIME_DIR": None},
                  wrapper=("sh", "-c", 'exec "$@" >&- 2>&-', "sh"))
    window = start.window(timeout=15)
    assert window is not None, f"status {start.wait()}"
    shown(start, window)
    ends_cleanly(start, window)


# --- 9. A refused start says so on one line, with status 2, wherever the line goes ----------

def test_refusal_to_a_closed_pipe(binary, sandbox):
    read, write = os.pipe()
    os.close(read)
    try:
        status = subprocess.run([binary, "1"], env=sandbox.env, stderr=write,
                                timeout=30).returncode
    finally:
        os.close(write)
    assert status == 2


@pytest.mark.parametrize("control", ["\n", "\r", "\t", "\x1b", "\x7f", "\x85", "\x9b"],
                         ids=["line feed", "carriage return", "tab", "escape", "delete",
                              "C1 next line", "C1 control sequence introducer"])
def test_refusal_is_one_line(binary, sandbox, control):
    """Every control character typed into the program's name, C0, DEL and C1 alike, is quoted as a
    question mark: none breaks the line, moves back over it or starts a terminal's sequence."""
    run = subprocess.run([f"Mor{control}vela", "1"], executable=binary, env=sandbox.env,
                         capture_output=True, text=True, timeout=30)
    assert run.returncode == 2
    assert run.stderr.count("\n") == 1 and "Mor?vela" in run.stderr, repr(run.stderr)


def test_font_configuration_that_never_loads(binary, scratch, sandbox):
    """A font configuration that is a pipe nobody writes never holds up the end of a start that
    has no screen to show the window on."""
    fifo = os.path.join(scratch, "fonts.conf")
    os.mkfifo(fifo)
    start = Start([binary], sandbox, env={"FONTCONFIG_FILE": fifo,
                                           "QT_QPA_PLATFORM": f"linuxfb:fb={scratch}/fb0"})
    ends_cleanly(start, status=1)


@pytest.mark.parametrize("platform", [None, "linuxfb:fb={scratch}/fb0"],
                         ids=["no display", "no usable screen"])
def test_no_desktop_runs_no_exit_handler(binary, scratch, sandbox, options, platform):
    """Without a desktop the program ends at once with status 1, without the exit handlers of
    what it has loaded: the toolkit's own ending can wait for ever on what it was still setting
    up. Here a library's exit handler waits for ever. Preloaded by name from a folder of its own,
    since a list of preloads is cut at blanks."""
    folder = os.path.join(scratch, "preload")
    os.mkdir(folder)
    shutil.copy2(options.exit_waits, folder)
    env = {"LD_LIBRARY_PATH": folder, "LD_PRELOAD": os.path.basename(options.exit_waits)}
    if platform:
        env["QT_QPA_PLATFORM"] = platform.format(scratch=scratch)
    start = Start([binary], sandbox, env=env)
    ends_cleanly(start, status=1)
    assert "No display to open the window on" in start.stderr, start.stderr


# --- 4. Two monitors: the window opens centred on the primary one ------------------------------

def place(server, outputs):
    """Switches the dummy outputs on as given: (name, mode, x, y, primary)."""
    args = []
    for name, mode, x, y, primary in outputs:
        if name != "DUMMY0":
            subprocess.run(["xrandr", "--display", server.name, "--addmode", name, mode],
                           check=False, capture_output=True)
        args += ["--output", name, "--mode", mode, "--pos", f"{x}x{y}"]
        if primary:
            args.append("--primary")
    server.xrandr(*args)


def placed_on(start, window, area):
    """Waits for the window, frame and all, to lie in the middle of the area (to half a pixel),
    whole where it fits and taking the area where it does not (the rows here either fit or are
    too big both ways)."""
    def size():
        frame, inner = start.frame(window), start.geometry(window)
        return (min(CLIENT[0] + frame.width - inner.width, area.width),
                min(CLIENT[1] + frame.height - inner.height, area.height))

    def placed():
        frame = start.frame(window)
        return ((frame.width, frame.height) == size()
                and abs(2 * (frame.x - area.x) + frame.width - area.width) <= 1
                and abs(2 * (frame.y - area.y) + frame.height - area.height) <= 1)
    try:
        wait_until(placed, "the window placed")
    except AssertionError:
        raise AssertionError(f"on {area}, the window with its frame at {start.frame(window)}, "
                             f"not {size()} in the middle")


SMALL_LEFT = ("DUMMY1", "800x600", 0, 0)
LARGE_RIGHT = ("DUMMY0", "1280x1024", 800, 0)

MONITORS = {
    # A laptop's panel beside a projector: the primary gets the window, wherever the pointer is.
    "primary on the right, pointer on it":
        ([SMALL_LEFT + (False,), LARGE_RIGHT + (True,)], (1440, 512), Rect(800, 0, 1280, 1024)),
    "primary on the right, pointer on the other":
        ([SMALL_LEFT + (False,), LARGE_RIGHT + (True,)], (400, 300), Rect(800, 0, 1280, 1024)),
    # A primary too small for the whole window: it takes the primary's area, scrolled.
    "small primary on the left":
        ([SMALL_LEFT + (True,), LARGE_RIGHT + (False,)], (1440, 512), Rect(0, 0, 800, 600)),
}


@pytest.mark.parametrize("window_manager", [False, True], ids=["alone", "under openbox"])
@pytest.mark.parametrize("case", MONITORS)
def test_two_monitors(binary, dummy_x, sandbox, case, window_manager):
    outputs, pointer, primary = MONITORS[case]
    place(dummy_x, outputs)
    if window_manager:
        dummy_x.start_window_manager()
    subprocess.run(["xdotool", "mousemove", *map(str, pointer)], check=True,
                   env={**os.environ, "DISPLAY": dummy_x.name})
    start = Start([binary], sandbox, env={"DISPLAY": dummy_x.name})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    placed_on(start, window, primary)
    shown(start, window)
    ends_cleanly(start, window)


MONITORS_GONE = {
    # The projector on the right, the primary, unplugged: the window goes to the one left.
    "primary unplugged": ([("DUMMY0", "1024x768", 0, 0, False), ("DUMMY1", "1280x1024", 1024, 0, True)],
                          Rect(1024, 0, 1280, 1024),
                          [("--output", "DUMMY1", "--off")], Rect(0, 0, 1024, 768)),
    # The only monitor switched off, and on again at a lower resolution.
    "only monitor off and on": ([("DUMMY0", "1280x1024", 0, 0, True)], Rect(0, 0, 1280, 1024),
                                [("--output", "DUMMY0", "--off"),
                                 ("--output", "DUMMY0", "--mode", "640x480")],
                                Rect(0, 0, 640, 480)),
}


@pytest.mark.parametrize("window_manager", [False, True], ids=["alone", "under openbox"])
@pytest.mark.parametrize("case", MONITORS_GONE)
def test_monitor_gone(binary, dummy_x, sandbox, case, window_manager):
    """A monitor that goes takes the window along to the one left, placed there as at start."""
    outputs, before, changes, after = MONITORS_GONE[case]
    place(dummy_x, outputs)
    if window_manager:
        dummy_x.start_window_manager()
    start = Start([binary], sandbox, env={"DISPLAY": dummy_x.name})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    placed_on(start, window, before)
    for change in changes:
        dummy_x.xrandr(*change)
    placed_on(start, window, after)
    shown(start, window)
    ends_cleanly(start, window)
    assert "Negative sizes" not in start.stderr, start.stderr


# --- 5. A resolution change while the window is up: fitted and centred again -------------------

@pytest.mark.parametrize("window_manager", [False, True], ids=["alone", "under openbox"])
@pytest.mark.parametrize("mode", ["640x480", "320x240", "1024x768"])
def test_resolution_change(binary, dummy_x, sandbox, mode, window_manager):
    place(dummy_x, [("DUMMY0", "1280x1024", 0, 0, True)])
    if mode == "320x240":
        subprocess.run(["xrandr", "--display", dummy_x.name, "--newmode", mode,
                        "6.00", "320", "336", "360", "400", "240", "243", "247", "252",
                        "-hsync", "+vsync"], capture_output=True)
        dummy_x.xrandr("--addmode", "DUMMY0", mode)
    if window_manager:
        dummy_x.start_window_manager()
    start = Start([binary], sandbox, env={"DISPLAY": dummy_x.name})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    placed_on(start, window, Rect(0, 0, 1280, 1024))
    for screen in (mode, "1280x1024"):
        dummy_x.xrandr("--output", "DUMMY0", "--mode", screen)
        width, height = map(int, screen.split("x"))
        placed_on(start, window, Rect(0, 0, width, height))
        shown(start, window)
    ends_cleanly(start, window)


# --- 6. Odd scale factors: the window in whole logical pixels that fit the screen --------------

@pytest.mark.parametrize("setting, factor, drawn", [
    ("QT_FONT_DPI=200", 200 / 96, True),
    ("QT_SCALE_FACTOR=1.5", 1.5, True),
    ("QT_SCALE_FACTOR=2", 2, True),
    # 12x9 logical pixels show: the window's corner above and left of every control.
    ("QT_SCALE_FACTOR=100", 100, False),
])
def test_scaled_window_fits(binary, xvfb, sandbox, setting, factor, drawn):
    """On 1280x1024 the window is too big at each of these scales: it takes the screen's room
    in whole logical pixels, never a pixel past its edge."""
    name, value = setting.split("=")
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, name: value})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    if drawn:
        shown(start, window)
    placed = start.geometry(window)
    assert placed.inside(Rect(0, 0, 1280, 1024)), placed
    # Short of the screen by less than two logical pixels: the one the floor drops, and one
    # where the toolkit's rounding hides whether it fits.
    assert placed.width > 1280 - 2 * factor and placed.height > 1024 - 2 * factor, placed
    ends_cleanly(start, window)


# --- 7. The fallback face: one whose every text fits, or one warning naming it -----------------

DEJAVU = "/usr/share/fonts/truetype/dejavu"
# Debian 12's fonts-liberation2 installs here; Debian 13's, under the name without the 2.
LIBERATION = next(folder for folder in ("/usr/share/fonts/truetype/liberation2",
                                        "/usr/share/fonts/truetype/liberation")
                  if os.path.isdir(folder))


def fonts_conf(scratch, fonts):
    """A font configuration of its own, with only the fonts given (folders or files)."""
    folder = os.path.join(scratch, "fonts")
    os.makedirs(folder, exist_ok=True)
    for font in fonts:
        # A font that is not there would leave the start to the others, unseen.
        assert os.path.exists(font), f"no font {font}"
        for path in ([os.path.join(font, name) for name in sorted(os.listdir(font))]
                     if os.path.isdir(font) else [font]):
            os.symlink(path, os.path.join(folder, os.path.basename(path)))
    conf = os.path.join(scratch, "fonts.conf")
    with open(conf, "w") as f:
        f.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{folder}</dir>
  <cachedir>{os.path.join(scratch, "font-cache")}</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
""")
    return conf


@pytest.mark.parametrize("fonts, warns", [
    ([LIBERATION, DEJAVU], None),
    # The regular face is too wide for the caption of question 3; the condensed one fits.
    ([DEJAVU], None),
    ([os.path.join(DEJAVU, "DejaVuSansMono.ttf"), os.path.join(DEJAVU, "DejaVuSansMono-Bold.ttf")],
     "DejaVu Sans Mono"),
], ids=["the stand-in", "DejaVu only", "only a face too wide"])
def test_fallback_face(binary, xvfb, scratch, sandbox, fonts, warns):
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name,
                                           "FONTCONFIG_FILE": fonts_conf(scratch, fonts)})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    shown(start, window)
    ends_cleanly(start, window)
    lines = start.stderr.splitlines()
    if warns is None:
        assert lines == [], start.stderr
    else:
        assert len(lines) == 1 and warns in lines[0], start.stderr


# --- Each behaviour on its own: the cases where no neighbour gives the same outcome ---------

from Xlib import Xatom, display  # noqa: E402 (this section's own)


def serve_session_bus(address_path):
    """A session bus daemon listening at the path given, and the number of connections on it."""
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                               "--address=unix:path=" + address_path], stdout=subprocess.DEVNULL)
    wait_until(lambda: os.path.exists(address_path), "the session bus")

    def connections():
        names = subprocess.run(["dbus-send", "--bus=unix:path=" + address_path, "--print-reply",
                                "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus.ListNames"],
                               capture_output=True, text=True, timeout=10).stdout
        return names.count('string ":')
    return daemon, connections


def test_session_bus_named_in_the_environment_is_used(binary, xvfb, scratch, sandbox):
    """A bus named in DBUS_SESSION_BUS_ADDRESS is the user's, whatever lies in the runtime
    folder: the program talks to it."""
    bus = os.path.join(scratch, "elsewhere-bus")
    daemon, connections = serve_session_bus(bus)
    try:
        alone = connections()
        start = Start([binary], sandbox, env={"DISPLAY": xvfb.name,
                                               "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + bus,
                                               "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        window = start.window()
        assert window is not None, f"status {start.wait()}: {start.stderr}"
        wait_until(lambda: connections() > alone, "the program on the session bus")
        ends_cleanly(start, window)
    finally:
        daemon.terminate()
        daemon.wait(timeout=10)


@pytest.mark.parametrize("ignored", ["SIGHUP", "SIGINT", "SIGTERM"])
def test_ignored_signal_stays_ignored(binary, xvfb, sandbox, ignored):
    """A signal the starter ignores (nohup, a shell's background job) is ignored by the program
    too, also where the run shares the runtime folder and would end on it otherwise."""
    number = getattr(signal, ignored)
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "XDG_RUNTIME_DIR": None},
                  wrapper=("sh", "-c", f'trap "" {ignored[3:]}; exec "$@"', "sh"))
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    shown(start, window)
    start.process.send_signal(number)
    # Still there to take the close request: had the signal ended it, the status would say so.
    ends_cleanly(start, window)


def test_runtime_folder_put_in_its_place_kept(binary, xvfb, sandbox):
    """A folder another put where the shared runtime folder was, while the run went on, is not
    the run's: the run leaves it as it is, and the folder it joined too."""
    tmp = sandbox.folders["tmp"]
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "XDG_RUNTIME_DIR": None})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    shared = os.path.join(tmp, "runtime-" + pwd.getpwuid(os.geteuid()).pw_name)
    assert os.path.isdir(shared), f"no shared runtime folder: {os.listdir(tmp)}"
    os.rename(shared, shared + ".moved")
    os.mkdir(shared, 0o700)
    assert start.close(window) == 0, start.stderr
    assert os.path.isdir(shared) and os.listdir(shared) == [], "the folder put there removed"
    assert os.path.isdir(shared + ".moved"), "the folder moved away removed"
    _, strays = start.traces()
    assert strays == [], f"processes left running: {strays}"


@pytest.mark.parametrize("beside, hint", [
    ("an executable", True),
    ("a file not executable", False),
    ("a folder", False),
], ids=lambda value: value if isinstance(value, str) else None)
def test_refusal_names_only_a_program_beside(binary, scratch, sandbox, beside, hint):
    """"NAME x" is named in the refusal as the program meant only where it is one: a program
    beside this one, not any file or folder of that name."""
    folder = os.path.join(scratch, "bin")
    os.mkdir(folder)
    program = os.path.join(folder, os.path.basename(binary))
    shutil.copy2(binary, program)
    other = program + " x"
    if beside == "a folder":
        os.mkdir(other)
    else:
        open(other, "w").close()
        os.chmod(other, 0o755 if beside == "an executable" else 0o644)
    run = subprocess.run([program, "x"], env=sandbox.env, capture_output=True, text=True,
                         timeout=30)
    assert run.returncode == 2, run.stderr
    assert run.stderr.count("\n") == 1 and "takes no arguments" in run.stderr, run.stderr
    assert ("put its name in quotes" in run.stderr) == hint, run.stderr


@pytest.mark.parametrize("typed", ["Morvela.exe", "MORVELA.EXE", "Morvela.Exe", "Morvela"])
def test_refusal_names_the_program_typed_with_its_extension(binary, scratch, sandbox, typed):
    """Windows' programs end in .exe, which a command prompt takes in any capitals, or none:
    "MORVELA.EXE 1" starts Morvela.exe with the argument "1", where "Morvela 1.exe" was meant.
    The name the refusal suggests is the one typed, without the extension, however it was typed.
    A copy named Morvela.exe stands in for the Windows program; the file beside it bears the
    capitals typed, which Windows' file names would match in any case."""
    folder = os.path.join(scratch, "bin")
    os.mkdir(folder)
    program = os.path.join(folder, "Morvela.exe")
    shutil.copy2(binary, program)
    meant = (typed[:-len(".exe")] if typed.lower().endswith(".exe") else typed) + " 1"
    open(os.path.join(folder, meant + ".exe"), "w").close()
    os.chmod(os.path.join(folder, meant + ".exe"), 0o755)
    run = subprocess.run([typed, "1"], executable=program, env=sandbox.env, capture_output=True,
                         text=True, timeout=30)
    assert run.returncode == 2, run.stderr
    assert run.stderr == (f'{typed}: this program takes no arguments; to start "{meant}", put its '
                          f'name in quotes: "{meant}"\n'), run.stderr


def drawn_in(binary, xvfb, scratch, fonts):
    """What a start with only the fonts given writes on standard error, and its window's pixels
    once they hold still."""
    folder = os.path.join(scratch, str(len(os.listdir(scratch))))
    os.mkdir(folder)
    sandbox = Sandbox(folder)
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name,
                                           "FONTCONFIG_FILE": fonts_conf(folder, fonts)})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    shown(start, window)

    def pixels():
        g = window.get_geometry()
        return window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
    last = [pixels()]

    def still():
        now = pixels()
        same, last[0] = now == last[0], now
        return same
    wait_until(still, "the window drawn to the end")
    ends_cleanly(start, window)
    return start.stderr.splitlines(), last[0]


def test_fallback_face_none_fits_the_first_named(binary, xvfb, scratch):
    """Where no installed face fits every text, the window takes the first of them (the
    desktop's sans-serif face, here DejaVu Sans Mono), names it in its one warning, and is drawn
    in it: as where that face is the only one."""
    first = [os.path.join(DEJAVU, "DejaVuSansMono.ttf"),
             os.path.join(DEJAVU, "DejaVuSansMono-Bold.ttf")]
    other = [os.path.join(LIBERATION, "LiberationMono-Regular.ttf"),
             os.path.join(LIBERATION, "LiberationMono-Bold.ttf")]
    for fonts in (first + other, first):
        lines, pixels = drawn_in(binary, xvfb, scratch, fonts)
        assert len(lines) == 1 and "window: DejaVu Sans Mono is used" in lines[0], lines
        if fonts != first:
            among_others = pixels
    # Compared apart from the assertion: pytest would spell out two pictures' every byte.
    same = pixels == among_others
    assert same, "the window not drawn in the face its warning names"


MONITOR_GONE_UNDER_THE_WINDOW = {
    # A projector (the primary) mirrored on the laptop's larger panel, then unplugged: the
    # window, which lies whole on the panel left, is placed there as at start all the same.
    "primary over a larger one": ([("DUMMY0", "1280x1024", 0, 0, False),
                                   ("DUMMY1", "1024x768", 0, 0, True)],
                                  Rect(0, 0, 1024, 768), Rect(0, 0, 1280, 1024)),
}


@pytest.mark.parametrize("window_manager", [False, True], ids=["alone", "under openbox"])
@pytest.mark.parametrize("case", MONITOR_GONE_UNDER_THE_WINDOW)
def test_monitor_gone_under_the_window(binary, dummy_x, sandbox, case, window_manager):
    outputs, before, after = MONITOR_GONE_UNDER_THE_WINDOW[case]
    place(dummy_x, outputs)
    if window_manager:
        dummy_x.start_window_manager()
    start = Start([binary], sandbox, env={"DISPLAY": dummy_x.name})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    placed_on(start, window, before)
    dummy_x.xrandr("--output", "DUMMY1", "--off")
    placed_on(start, window, after)
    shown(start, window)
    ends_cleanly(start, window)


class Panel:
    """A dock along the top of the screen, as a desktop's panel is: the window manager takes its
    height off the free area it publishes."""

    HEIGHT = 100

    def __init__(self, server, width):
        self.x = display.Display(server.name)
        screen = self.x.screen()
        self.window = screen.root.create_window(0, 0, width, self.HEIGHT, 0, screen.root_depth)
        self.window.change_property(self.x.intern_atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                                    [self.x.intern_atom("_NET_WM_WINDOW_TYPE_DOCK")])
        self.window.change_property(self.x.intern_atom("_NET_WM_STRUT"), Xatom.CARDINAL, 32,
                                    [0, 0, self.HEIGHT, 0])
        self.window.change_property(self.x.intern_atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL,
                                    32, [0, 0, self.HEIGHT, 0, 0, 0, 0, 0, 0, width - 1, 0, 0])
        area = self.x.intern_atom("_NET_WORKAREA")

        # Mapped again until the window manager has taken it: one that has only just started
        # may not have seen the first request.
        def told():
            self.window.unmap()
            self.window.map()
            free = screen.root.get_full_property(area, Xatom.CARDINAL)
            return free is not None and free.value[1] == self.HEIGHT
        wait_until(told, "the panel's height off the free area")

    def close(self):
        self.x.close()


@pytest.mark.parametrize("panel_first, wayland", [
    (True, True),
    (False, False),
    (False, True),
], ids=["panel before the start, Wayland session", "panel added, X session",
        "panel added, Wayland session"])
def test_free_area_told(binary, scratch, sandbox, panel_first, wayland):
    """Where the desktop tells its free area, the window is centred in it, also in a Wayland
    session (a compositor that is an X window manager publishing it, as GNOME's and KDE's are),
    and again when a panel comes."""
    folder = os.path.join(scratch, "x")
    os.mkdir(folder)
    server = XServer(folder)
    panel = listening = None
    try:
        server.start_window_manager()
        env = {"DISPLAY": server.name}
        if wayland:
            listening = socket.socket(socket.AF_UNIX)
            listening.bind(os.path.join(sandbox.folders["runtime"], "wayland-7"))
            env["WAYLAND_DISPLAY"] = "wayland-7"
        if panel_first:
            panel = Panel(server, 1280)
        start = Start([binary], sandbox, env=env)
        window = start.window()
        assert window is not None, f"status {start.wait()}: {start.stderr}"
        if not panel_first:
            # Where the compositor places the window, it is only asked for the middle.
            if not wayland:
                placed_on(start, window, Rect(0, 0, 1280, 1024))
            shown(start, window)
            panel = Panel(server, 1280)
        placed_on(start, window, Rect(0, Panel.HEIGHT, 1280, 1024 - Panel.HEIGHT))
        shown(start, window)
        ends_cleanly(start, window)
    finally:
        if panel is not None:
            panel.close()
        if listening is not None:
            listening.close()
        server.end()


def test_platform_named_by_the_user_stands(binary, xvfb, sandbox):
    """The platform the user names in QT_QPA_PLATFORM is the one the program starts on, also in
    a Wayland session that has an X display as well: here one whose compositor is gone, so the
    start ends as without a display, and no window shows on the X display."""
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "QT_QPA_PLATFORM": "wayland",
                                           "WAYLAND_DISPLAY": "wayland-gone"})
    assert start.window() is None, "a window on the X display"
    ends_cleanly(start, status=1)
    assert "No display to open the window on" in start.stderr, start.stderr


def test_fallback_face_whose_glyphs_reach_past_a_label(binary, xvfb, scratch, sandbox):
    """A face narrow enough for every text, whose glyphs reach above or below an answer's label
    (Liberation Serif's, from the stand-in's own package), does not fit: with only it installed,
    the one warning names it."""
    fonts = [os.path.join(LIBERATION, "LiberationSerif-Regular.ttf"),
             os.path.join(LIBERATION, "LiberationSerif-Bold.ttf")]
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name,
                                           "FONTCONFIG_FILE": fonts_conf(scratch, fonts)})
    window = start.window()
    assert window is not None, f"status {start.wait()}: {start.stderr}"
    shown(start, window)
    ends_cleanly(start, window)
    lines = start.stderr.splitlines()
    assert len(lines) == 1 and "window: Liberation Serif is used" in lines[0], start.stderr


def test_standard_error_closed_while_the_toolkit_talks(binary, xvfb, sandbox):
    """Started with its standard output and error closed, in a session with a runtime folder of
    its own, and the toolkit asked to log its platform's doings: what the toolkit writes goes
    nowhere, not into the X connection that would otherwise take the descriptor."""
    start = Start([binary], sandbox, env={"DISPLAY": xvfb.name, "QT_LOGGING_RULES": "qt.*=true"},
                  wrapper=("sh", "-c", 'exec "$@" >&- 2>&-', "sh"))
    window = start.window(timeout=15)
    assert window is not None, f"status {start.wait()}"
    shown(start, window)
    # Both streams on /dev/null, whatever the program opened since.
    for stream in (1, 2):
        try:
            target = os.readlink(f"/proc/{start.process.pid}/fd/{stream}")
        except FileNotFoundError:
            target = "closed"
        assert target == os.devnull, f"descriptor {stream}: {target}"
    ends_cleanly(start, window)
