# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the end-to-end, desktop, screen-reader and package tests share: a private desktop to run
the programs on, and the ways to find, read and drive their windows there.

Every failure here raises AssertionError (under pytest, a failed test); nothing here exits.
tests/conftest.py turns this into pytest fixtures: `desktop` (one for the session, skipped with
the reason where a tool is missing), `options` (the command line: --bin-dir, --programs, --facts,
--size, --window-manager, ...), `facts` (each program's answer key by name), `shot` (a picture
of a run's window), and the parameter `program`, which runs a test once for each program.
GRADE and EXIT are the buttons' captions; every rectangle is a Rect (x, y, width, height).

    desktop = Desktop.start(size="1280x1024", window_manager=False)
        A private X server (Xvfb), session bus and accessibility bus, and openbox if asked;
        DISPLAY and the bus address of this process point at them from then on. desktop.stop()
        ends what it started, by PID. desktop.missing(*tools) -> what is not installed.
    program_environment(**settings) -> what a program gets from a plain desktop session
        (PATH, DISPLAY, the session bus, the sanitizers' options, LANG), plus the settings given;
        a setting of None leaves that variable out.
    Rect(x, y, width, height), Rect.corners(left, top, right, bottom): .right .bottom
        .inside(outer); extents(accessible) -> its Rect on the desktop
    wait_until(condition, what, timeout=10) -> condition()'s first true value
    Child(command, **popen_options) -> a subprocess.Popen in a process group of its own that is
        killed when the test process ends, however it ends; start it from the main thread
    end_process(popen, at_once=False) -> ends a process the test started, by its PID, and of a
        Child what is left of its process group
    system_caches_read_only() -> the machine's font cache read-only to this process and all
        it starts (as root; a user cannot write it anyway); where mounts cannot be made
        private, caches_writable says why it stays writable
    xdotool(*args) -> its output; real input to the X server
    window_of(pid, timeout=30) -> the X window id of the process's visible window
    application_of(pid, timeout=15) -> the process's application on the accessibility bus
    close_window(window_id) -> sends the window manager's close request (WM_DELETE_WINDOW)
    state(accessible, pyatspi.STATE_...) -> whether the accessible has the state, read afresh
    children(parent, role) -> the parent's children of that role
    Running(program_path, env=None, home=None, inherit=True, cwd=None) -> one run of a program,
        its window found on the X server and its controls in the accessibility tree: .window_id
        .app .window .form .title() .frames() .boxes(q) .labels(q) .all_boxes()
        .button(caption) .control(name) .mark() .focused() .click(accessible) .key(name)
        .tab() .tab_round(seen) .tab_and_grade(right, seen)
        .shot(window_shot, path) .written() (the files left in its home) .errors() (its
        standard error) .status() (once it has ended) .end()
    own_pid_namespace() -> (command prefix that runs a command in a PID namespace of its own,
        None), or (None, why none can be made)
    read_programs(programs_tsv) -> [(name, row)]; read_facts(program_facts) -> {row: facts}
"""

import ctypes
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import warnings
from typing import NamedTuple

import pyatspi
from gi.repository import Gio, GLib
from Xlib import X, display, protocol

import mounts

# pyatspi still calls libatspi's older names.
warnings.filterwarnings("ignore", category=DeprecationWarning)

GRADE = "Оценка"
EXIT = "Выход"
# How long a program may take to end once asked: a sanitized build on a busy machine spends
# seconds on its leak check at exit.
ENDING_SECONDS = 30


class Rect(NamedTuple):
    """A rectangle in pixels, as X and the accessibility tree give it: its left and top edges,
    its width and its height."""
    x: int
    y: int
    width: int
    height: int

    @classmethod
    def corners(cls, left, top, right, bottom):
        return cls(left, top, right - left, bottom - top)

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def inside(self, outer):
        return (self.x >= outer.x and self.y >= outer.y and self.right <= outer.right
                and self.bottom <= outer.bottom)


def extents(accessible):
    """Where an accessible lies on the desktop, as the accessibility tree tells it."""
    return Rect(*accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))


def wait_until(condition, what, timeout=10.0):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True, timeout=20).stdout


def program_environment(**settings):
    """What a program gets from a plain desktop session, plus the settings a test makes: nothing
    of the caller's scaling, theme, style or session leaks into a run."""
    passed = ("PATH", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "ASAN_OPTIONS", "UBSAN_OPTIONS",
              "LSAN_OPTIONS")
    env = {key: os.environ[key] for key in passed if key in os.environ}
    env["LANG"] = "C.UTF-8"
    env.update(settings)
    return {key: value for key, value in env.items() if value is not None}


class Desktop:
    """A private X server, session bus and accessibility bus, and a window manager if asked."""

    TOOLS = ("Xvfb", "xdotool", "dbus-daemon")

    def __init__(self):
        self.scratch = tempfile.mkdtemp(prefix="morvela-desktop-")
        self.processes = []

    @staticmethod
    def missing(*tools):
        return [tool for tool in Desktop.TOOLS + tools if shutil.which(tool) is None]

    @classmethod
    def start(cls, size="1280x1024", window_manager=False):
        desktop = cls()
        try:
            desktop._start_x_server(size)
            desktop._start_session_bus()
            if window_manager:
                desktop._start_window_manager()
        except BaseException:
            desktop.stop()
            raise
        return desktop

    def _spawn(self, command, log, **options):
        with open(os.path.join(self.scratch, log), "w") as out:
            process = Child(command, stdin=subprocess.DEVNULL, stderr=out, **options)
        self.processes.append(process)
        return process

    def _log(self, name):
        with open(os.path.join(self.scratch, name), errors="replace") as log:
            return log.read()

    def _start_x_server(self, size):
        read, write = os.pipe()
        server = self._spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", size + "x24",
                              "-nolisten", "tcp"], "xvfb.log", pass_fds=[write])
        os.close(write)
        with os.fdopen(read) as told:
            number = told.readline().strip()
        if not number:
            server.wait(timeout=10)
            raise AssertionError("Xvfb did not start:\n" + self._log("xvfb.log"))
        os.environ.update(DISPLAY=":" + number, QT_QPA_PLATFORM="xcb")
        os.environ.pop("WAYLAND_DISPLAY", None)

    def _start_session_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          "dbus.log", stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        bus.stdout.close()
        if not address:
            raise AssertionError("dbus-daemon did not start:\n" + self._log("dbus.log"))
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        # The accessibility bus, started through the session bus as a desktop session does; it
        # ends with the session bus.
        session = Gio.bus_get_sync(Gio.BusType.SESSION)
        call = (session.call_sync, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus")
        names = call[0](*call[1:], "ListActivatableNames", None, GLib.VariantType("(as)"),
                        Gio.DBusCallFlags.NONE, -1).unpack()[0]
        if "org.a11y.Bus" not in names:
            raise AssertionError("no accessibility bus to start: at-spi2-core is missing")
        call[0](*call[1:], "StartServiceByName", GLib.Variant("(su)", ("org.a11y.Bus", 0)),
                GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1)

    def _start_window_manager(self):
        """openbox, with a home of its own so that it writes nothing elsewhere; it has taken over
        once it names itself on the root window."""
        home = os.path.join(self.scratch, "wm")
        os.mkdir(home)
        self._spawn(["openbox", "--sm-disable"], "openbox.log", stdout=subprocess.DEVNULL,
                    env={**os.environ, "HOME": home})
        x = display.Display()
        try:
            check = x.intern_atom("_NET_SUPPORTING_WM_CHECK")
            try:
                wait_until(lambda: x.screen().root.get_full_property(check, 0) is not None,
                           "openbox", timeout=10)
            except AssertionError:
                raise AssertionError("openbox did not start:\n" + self._log("openbox.log"))
        finally:
            x.close()

    def stop(self):
        """Ends every process it started, the last first, each also where ending one before it
        failed."""
        failed = None
        for process in reversed(self.processes):
            try:
                end_process(process)
            except Exception as error:
                failed = failed or error
        self.processes = []
        shutil.rmtree(self.scratch, ignore_errors=True)
        if failed:
            raise failed


libc = ctypes.CDLL(None, use_errno=True)
PR_SET_PDEATHSIG = 1


class Child(subprocess.Popen):
    """A process a test starts, ended with the test however the test ends: a process group of
    its own, which end_process() ends whole (a window manager's or a bus's own children too), and
    SIGKILL when the test process dies, also by a SIGKILL of its own, as CTest's time-out sends.

    The death signal comes when the thread that started the process ends, hence the main thread
    only. It is cleared where the process changes its user (setpriv --reuid): give such a wrapper
    its own --pdeathsig."""

    def __init__(self, command, preexec_fn=None, **options):
        if threading.current_thread() is not threading.main_thread():
            raise AssertionError("a test's process is started from the main thread, or it would "
                                 "be killed when the starting thread ends")
        parent = os.getpid()

        def prepare():
            os.setpgid(0, 0)
            libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
            if os.getppid() != parent:  # the test died before the signal was set
                os.kill(os.getpid(), signal.SIGKILL)
            if preexec_fn is not None:
                preexec_fn()
        super().__init__(command, preexec_fn=prepare, **options)


def end_process(process, timeout=10, at_once=False):
    """Ends a process the test started (a Popen), by its PID: asked first (killed at once if
    asked so), then killed. Of a Child, what is left of its process group is killed too, while
    the process is not yet reaped, so that the group's number is still its own."""
    def ended():
        return os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None

    if process.returncode is None:
        try:
            if not ended():
                os.kill(process.pid, signal.SIGKILL if at_once else signal.SIGTERM)
                deadline = time.monotonic() + timeout
                while not ended():
                    if time.monotonic() > deadline:
                        os.kill(process.pid, signal.SIGKILL)
                        deadline = float("inf")
                    time.sleep(0.02)
            if isinstance(process, Child):
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        except ChildProcessError:  # reaped meanwhile by another wait
            pass
    process.wait()


# Where fontconfig keeps the machine's font cache. A program run as root that cannot read it (an
# address-space limit is enough) scans the fonts again, and writes what it found, often only a
# part, over the cache every program of the machine reads.
SYSTEM_CACHES = ("/var/cache/fontconfig",)
# Why the caches could not be made read-only, where they could not (mounts that cannot be made
# private): the tests that would write them as root skip with it.
caches_writable = None


def system_caches_read_only():
    """As root: puts this process (its calling thread) in a mount namespace of its own, where
    the machine's caches are read-only; what it starts from then on inherits it. fontconfig then
    writes a cache it had to make into the user's own cache folder, in the test's home. A user
    cannot write the caches anyway: nothing is done. Where no mount can be made private (a plain
    chroot in a shared mount), the caches stay writable and caches_writable says why."""
    global caches_writable
    if os.geteuid() != 0:
        return
    try:
        mounts.own_namespace()
        for cache in SYSTEM_CACHES:
            # A missing cache folder would be made: its parent is protected instead.
            while not os.path.isdir(cache):
                cache = os.path.dirname(cache)
            mounts.bind(cache, cache, read_only=True)
    except mounts.NotPrivate as error:
        caches_writable = f"the machine's font cache stays writable: {error.strerror}"
    except OSError as error:
        raise OSError(error.errno, "the machine's caches are not made read-only to the tests "
                                   f"({error.strerror})") from None


def threads_of(pid):
    """Where each thread of a running process waits, as /proc tells it: the kernel function and
    the system call's number."""
    def read(task, name):
        try:
            with open(f"/proc/{pid}/task/{task}/{name}") as file:
                return file.read().strip()
        except OSError:
            return "?"
    try:
        tasks = sorted(os.listdir(f"/proc/{pid}/task"), key=int)
    except OSError:
        return "gone"
    return "; ".join(f"thread {read(task, 'comm')} in {read(task, 'wchan')}, system call "
                     f"{read(task, 'syscall').split(' ')[0]}" for task in tasks)


def window_of(pid, timeout=30.0):
    """The visible X window of a process (the first start after installing may have to build
    the font cache, hence the time allowed)."""
    def found():
        listed = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                capture_output=True, text=True).stdout.split()
        return int(listed[0]) if listed else None
    return wait_until(found, f"the window of process {pid}", timeout)


def application_of(pid, timeout=15.0):
    def found():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None
    return wait_until(found, f"process {pid} on the accessibility bus", timeout)


def close_window(window_id):
    """Asks the window to close, as a window manager's close button does; returns once the X
    server has passed the request on."""
    x = display.Display()
    try:
        window = x.create_resource_object("window", window_id)
        window.send_event(protocol.event.ClientMessage(
            window=window, client_type=x.intern_atom("WM_PROTOCOLS"),
            data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])),
            event_mask=X.NoEventMask)
        # A round trip, not a flush alone: a server that finds a connection hung up drops the
        # requests it has not read yet, and a busy one reads late.
        x.sync()
    finally:
        x.close()


def state(accessible, which):
    accessible.clear_cache()
    return accessible.getState().contains(which)


def children(parent, role):
    return [c for c in (parent.getChildAtIndex(i) for i in range(parent.childCount))
            if c is not None and c.getRole() == role]


class Running:
    """One run of a program, from its start to its end, in a home of its own (to see that a run
    leaves nothing behind)."""

    def __init__(self, program_path, env=None, home=None, inherit=True, cwd=None):
        """env adds to program_environment(), or with inherit=False is all the program gets
        (and HOME)."""
        self.home = home or tempfile.mkdtemp(prefix="morvela-home-")
        os.makedirs(self.home, exist_ok=True)
        environment = {"HOME": self.home}
        if inherit:
            environment = program_environment(HOME=self.home,
                                              QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        environment.update(env or {})
        self.name = os.path.basename(program_path)
        self._start([program_path], environment, cwd)
        try:
            self.window_id = window_of(self.process.pid)
            xdotool("windowfocus", "--sync", str(self.window_id))
            self.app = application_of(self.process.pid)
            roles = (pyatspi.ROLE_FILLER, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW)
            self.window = wait_until(
                lambda: next((c for role in roles for c in children(self.app, role)), None),
                "the window in the accessibility tree")
            self.form = wait_until(self._client_area, "the window's client area")
        except AssertionError as failure:
            # What the program was doing, and what it said, for a start that did not come up.
            report = (threads_of(self.process.pid) if self.process.poll() is None
                      else f"ended with status {self.process.returncode}")
            said = self.errors()[-4000:]
            self.end()
            raise AssertionError(f"{failure}\n{self.name}: {report}\n"
                                 f"the end of its standard error:\n{said}") from None
        except BaseException:
            self.end()  # no test will, when it cannot start
            raise

    def _start(self, command, env, cwd=None):
        """Starts the program, its standard error kept in a file: a pipe that nothing reads
        until the end would stop a program that writes more than the pipe holds."""
        self._errors = tempfile.TemporaryFile()
        self.process = Child(command, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                             stderr=self._errors)

    def errors(self):
        """What the program has written to its standard error so far."""
        self._errors.seek(0)
        return self._errors.read().decode(errors="replace")

    def status(self, timeout=ENDING_SECONDS):
        """The program's exit status once it has ended; fails, with what it wrote to its
        standard error, where it has not ended in time."""
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.name} has not ended after {timeout} s; its standard "
                                 f"error:\n{self.errors()}") from None

    def _client_area(self):
        """The controls lie on the window's client area, inside its scroll area."""
        area = self.window
        while area is not None and not children(area, pyatspi.ROLE_PANEL):
            fillers = children(area, pyatspi.ROLE_FILLER)
            area = fillers[0] if fillers else None
        return area

    def title(self):
        """The window's title, as the window manager reads it."""
        x = display.Display()
        try:
            window = x.create_resource_object("window", self.window_id)
            title = window.get_full_property(x.intern_atom("_NET_WM_NAME"),
                                             x.intern_atom("UTF8_STRING"))
            return title.value.decode("utf-8") if title else None
        finally:
            x.close()

    def frames(self):
        return children(self.form, pyatspi.ROLE_PANEL)

    def boxes(self, question):
        return children(self.frames()[question - 1], pyatspi.ROLE_CHECK_BOX)

    def labels(self, question):
        return children(self.frames()[question - 1], pyatspi.ROLE_LABEL)

    def all_boxes(self):
        return [box for q in range(1, 6) for box in self.boxes(q)]

    def button(self, caption):
        for button in children(self.form, pyatspi.ROLE_PUSH_BUTTON):
            if button.name == caption:
                return button
        raise AssertionError("no button " + caption)

    def control(self, name):
        """The box or the button of that name."""
        for box in self.all_boxes():
            if box.name == name:
                return box
        return self.button(name)

    def mark(self):
        labels = children(self.form, pyatspi.ROLE_LABEL)
        assert len(labels) == 1, "one label on the window itself, the mark"
        labels[0].clear_cache()
        return labels[0].name

    def focused(self):
        for accessible in self.all_boxes() + children(self.form, pyatspi.ROLE_PUSH_BUTTON):
            if state(accessible, pyatspi.STATE_FOCUSED):
                return accessible.name
        return None

    def click(self, accessible, where="centre"):
        box = extents(accessible)
        at_x = box.x + (5 if where == "left" else box.width // 2)
        xdotool("mousemove", "--sync", str(at_x), str(box.y + box.height // 2), "click", "1")

    def key(self, name):
        xdotool("key", name)

    def tab(self):
        """Presses Tab: the name of the control the focus moves on to."""
        previous = self.focused()
        self.key("Tab")
        return wait_until(lambda: (lambda now: now if now and now != previous else None)(
            self.focused()), f"the focus to move on from {previous}", timeout=5)

    def tab_round(self, seen=None):
        """Tabs once round the window, from the control that has the focus (the first box, at
        start) back to it: the names focused on the way, the first and the last included.
        seen(name) is called at each control the focus reaches."""
        visited = [wait_until(self.focused, "the focus", timeout=10)]
        for _ in range(len(self.all_boxes()) + 2):
            visited.append(self.tab())
            if seen:
                seen(visited[-1])
        return visited

    def tab_and_grade(self, right, seen=None):
        """Takes the whole test by keyboard: from the focused control on, ticks with Space each
        box named in right as Tab reaches it, then presses Space on the grade button. The mark
        shown. seen(name) is called at each control the focus reaches."""
        focused = wait_until(self.focused, "the focus", timeout=10)
        for _ in range(len(self.all_boxes()) + 3):
            if focused in right:
                box = self.control(focused)
                self.key("space")
                wait_until(lambda: state(box, pyatspi.STATE_CHECKED), focused + " ticked")
            elif focused == GRADE:
                self.key("space")
                return wait_until(self.mark, "a mark", timeout=5)
            focused = self.tab()
            if seen:
                seen(focused)
        raise AssertionError(f"Tab did not reach {GRADE}")

    def shot(self, window_shot, path):
        subprocess.run([window_shot, str(self.window_id), path], capture_output=True,
                       timeout=20)

    def written(self):
        """Every file the run has left in its home."""
        return [os.path.relpath(os.path.join(folder, name), self.home)
                for folder, _, names in os.walk(self.home) for name in names]

    def end(self):
        try:
            end_process(self.process, at_once=True)
        finally:
            self._errors.close()
            shutil.rmtree(self.home, ignore_errors=True)


def own_pid_namespace():
    """How to run a command where it sees only its own processes: a PID namespace with /proc
    mounted anew, made in a user namespace (the user mapped to itself) where the caller is not
    root. The command, the namespace's first process, is killed when unshare dies, and with it
    every process of the namespace. In a plain chroot, whose / is no mount point, unshare cannot
    make the namespace's mounts private: there the mounts are left as they are where the one made,
    on /proc, reaches no other namespace (/proc's mount not shared). Returns (prefix, None), or
    (None, the reason) where none can be made."""
    prefix = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
    if os.getuid() != 0:
        prefix[1:1] = ["--user", "--map-current-user"]
    if shutil.which("unshare") is None:
        return None, "unshare (util-linux) is not installed"
    tried = subprocess.run(prefix + ["true"], capture_output=True, text=True)
    table = dict(mounts.mounts())
    if (tried.returncode != 0 and "/" not in table
            and not any(field.startswith("shared:") for field in table.get("/proc", ["shared:"]))):
        prefix[-1:-1] = ["--propagation", "unchanged"]
        tried = subprocess.run(prefix + ["true"], capture_output=True, text=True)
    if tried.returncode != 0:
        return None, f"{' '.join(prefix)}: {tried.stderr.strip()}"
    return prefix, None


def read_programs(programs_tsv):
    """The build's programs as (name, test row), from its list: desktop id, name, folder and
    test row on each line."""
    with open(programs_tsv, encoding="utf-8") as programs:
        return [tuple(line.rstrip("\n").split("\t")[1::2]) for line in programs]


def read_facts(program_facts):
    """What each test of the build sets, by its row name, as the tool program_facts tells it:
    its first question and, per question, the number of answers and which (from 1) is right."""
    return json.loads(subprocess.run([program_facts], check=True, capture_output=True,
                                     text=True, timeout=20).stdout)
