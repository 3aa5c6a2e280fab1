# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What every hostile start needs: a private X server (Xvfb, or Xorg with its dummy driver), and a
sandbox whose every folder is listed before and after a run, so that a file left behind, a core
dump or a process that outlives the program shows."""

import ctypes
import os
import resource
import signal
import subprocess
import tempfile

from Xlib import X, display, error, protocol

from harness import Child, Rect, end_process, wait_until

# A daemon that a program starts and leaves behind is reparented to its nearest subreaper; with
# the test process as one, it shows as a child of ours that no test started.
PR_SET_CHILD_SUBREAPER = 36
ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def children():
    """The PIDs whose parent is this process."""
    found = set()
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == os.getpid() and fields[0] != "Z":
                found.add(int(entry))
    return found


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as comm:
            return comm.read().strip()
    except OSError:
        return "?"


class XServer:
    """A private X server on a free display: Xvfb, or Xorg with its dummy driver, which has
    outputs that xrandr can switch on, place and change."""

    def __init__(self, scratch, kind="xvfb", size="1280x1024", depth=24):
        self.scratch = scratch
        read, write = os.pipe()
        if kind == "xvfb":
            command = ["Xvfb", "-screen", "0", f"{size}x{depth}"]
        else:
            config = os.path.join(scratch, "xorg.conf")
            width, height = size.split("x")
            with open(config, "w") as f:
                f.write(DUMMY_CONFIG % (width, height))
            command = ["Xorg", "-config", config, "-configdir", os.path.join(scratch, "none"),
                       "-logfile", os.path.join(scratch, "xorg.log"), "-noreset",
                       "-sharevts", "-novtswitch"]
        with open(os.path.join(scratch, kind + ".out"), "w") as log:
            self.process = Child(command + ["-displayfd", str(write), "-nolisten", "tcp"],
                                 pass_fds=[write], stdout=log, stderr=log)
        os.close(write)
        self.x = None
        self.window_manager = None
        try:
            with os.fdopen(read) as f:
                number = f.readline().strip()
            if not number:
                self.process.wait(timeout=10)
                with open(log.name) as f:
                    raise AssertionError(kind + " did not start: " + f.read())
            self.name = ":" + number
            self.x = display.Display(self.name)
        except BaseException:
            self.end()
            raise

    def start_window_manager(self):
        """openbox, with a home of its own; it has taken over once it names itself on the root
        window."""
        home = os.path.join(self.scratch, "wm")
        os.makedirs(home, exist_ok=True)
        with open(os.path.join(self.scratch, "openbox.log"), "w") as log:
            self.window_manager = Child(
                ["openbox", "--sm-disable"], stdout=log, stderr=log,
                env={**os.environ, "HOME": home, "DISPLAY": self.name})
        check = self.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
        wait_until(lambda: self.x.screen().root.get_full_property(check, 0) is not None,
                   "openbox", timeout=10)

    def xrandr(self, *args):
        subprocess.run(["xrandr", "--display", self.name, *args], check=True, timeout=20)
        self.x.sync()

    def end(self):
        """Ends the window manager and the server, each also where what comes before fails."""
        try:
            if self.x is not None:
                self.x.close()
        finally:
            try:
                if self.window_manager is not None:
                    end_process(self.window_manager)
            finally:
                end_process(self.process)


DUMMY_CONFIG = """
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual %s %s
    EndSubSection
EndSection
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
EndSection
"""


# Where fontconfig writes a font cache it had to make, in the user's cache folder: under a limit
# it may fail to read the machine's cache and scan the fonts again, as a bare Qt window does too
# (the machine's cache is read-only to the tests). The font library's, not a trace of the program.
FONT_CACHE = os.path.join(".cache", "fontconfig")


def font_cache(path):
    return path in (".cache", FONT_CACHE) or path.startswith(FONT_CACHE + os.sep)


def listing(folder):
    """Every file and folder under a folder, with its kind."""
    found = set()
    for root, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(root, name)
            found.add((os.path.relpath(path, folder), os.path.isdir(path)))
    return found


class Sandbox:
    """Private folders for one start: a home, a working folder (where a core file would land),
    a runtime folder (0700, as a login makes it) and a temporary folder. A start's environment
    names them and nothing of the caller's session."""

    def __init__(self, scratch, owner=None):
        os.makedirs(scratch, exist_ok=True)
        self.folders = {}
        for name in ("home", "cwd", "runtime", "tmp"):
            path = os.path.join(scratch, name)
            os.mkdir(path, 0o700)
            if owner is not None:
                os.chown(path, owner, owner)
            self.folders[name] = path
        self.env = {"PATH": os.environ["PATH"], "LANG": "C.UTF-8",
                    "HOME": self.folders["home"], "XDG_RUNTIME_DIR": self.folders["runtime"],
                    "TMPDIR": self.folders["tmp"]}
        for passed in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if passed in os.environ:
                self.env[passed] = os.environ[passed]
        self.before = {}
        self.known_children = set()

    def snapshot(self):
        self.before = {name: listing(path) for name, path in self.folders.items()}
        self.known_children = children()

    def left(self):
        """What a start left: files and folders new in the sandbox, and processes."""
        new = {name: sorted(entry for entry in listing(path) - self.before[name]
                            if not (name == "home" and font_cache(entry[0])))
               for name, path in self.folders.items()}
        new = {name: paths for name, paths in new.items() if paths}
        strays = children() - self.known_children
        names = sorted(name_of(pid) for pid in strays)
        for pid in strays:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        return new, names


def core_dumps_on():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


class Start:
    """One start of a program in a sandbox, with the limits given, up to its end. Every start a
    test makes is ended after it by end_all(), however the test went."""

    started = []

    def __init__(self, command, sandbox, env=None, limits=None, wrapper=()):
        self.sandbox = sandbox
        environment = dict(sandbox.env)
        for key, value in (env or {}).items():
            if value is None:
                environment.pop(key, None)
            else:
                environment[key] = value
        sandbox.snapshot()

        def prepare():
            core_dumps_on()
            if limits:
                limits()
        self.command = list(wrapper) + list(command)
        # To a file, not a pipe that nothing reads until the end: a program that writes more than
        # a pipe holds would stop there.
        self._errors = tempfile.TemporaryFile(mode="w+")
        self.x = None
        self.process = Child(self.command, env=environment, cwd=sandbox.folders["cwd"],
                             stdout=subprocess.DEVNULL, stderr=self._errors, text=True,
                             preexec_fn=prepare)
        Start.started.append(self)
        self.display = environment.get("DISPLAY")
        self.x = display.Display(self.display) if self.display else None
        self.status = None
        self.stderr = ""

    @classmethod
    def end_all(cls):
        """Kills what is left of every start so far, by its PID and process group."""
        while cls.started:
            start = cls.started.pop()
            try:
                if start.x is not None:
                    start.x.close()
                    start.x = None
            finally:
                end_process(start.process, at_once=True)

    def window(self, timeout=30):
        """The program's top-level window once it is mapped, or None if the program ends first."""
        def found():
            if self.process.poll() is not None:
                return "ended"
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                  str(self.process.pid)], capture_output=True, text=True,
                                 env={**os.environ, "DISPLAY": self.display}).stdout.split()
            return out[0] if out else None
        window = wait_until(found, "the window of " + " ".join(self.command), timeout)
        return None if window == "ended" else self.x.create_resource_object("window", int(window))

    def geometry(self, window):
        """The window's place and size on the root window, in the X server's pixels."""
        g = window.get_geometry()
        origin = window.translate_coords(self.x.screen().root, 0, 0)
        return Rect(-origin.x, -origin.y, g.width, g.height)

    def frame(self, window):
        """The window with the window manager's frame, as geometry() gives the window."""
        extents = window.get_full_property(self.x.intern_atom("_NET_FRAME_EXTENTS"),
                                           X.AnyPropertyType)
        left, right, top, bottom = extents.value if extents else (0, 0, 0, 0)
        inner = self.geometry(window)
        return Rect(inner.x - left, inner.y - top, inner.width + left + right,
                    inner.height + top + bottom)

    def colours(self, window):
        """How many colours the window shows: one where nothing is drawn."""
        g = window.get_geometry()
        try:
            data = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
        except error.BadMatch:  # not viewable whole while it is being placed
            return 0
        return len({data[i:i + 3] for i in range(0, len(data), 4 * 7)})

    def close(self, window):
        """Closes the window as a window manager's close button does, and waits for the end."""
        window.send_event(protocol.event.ClientMessage(
            window=window, client_type=self.x.intern_atom("WM_PROTOCOLS"),
            data=(32, [self.x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])),
            event_mask=X.NoEventMask)
        # A round trip: the X server carries out what a connection sent before it goes.
        self.x.sync()
        return self.wait()

    def wait(self, timeout=30):
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        finally:
            if self.x:
                self.x.close()
                self.x = None
        self._errors.seek(0)
        self.stderr = self._errors.read()
        self.status = self.process.returncode
        return self.status

    def traces(self):
        """What the start left behind, as (new files by folder, stray processes)."""
        return self.sandbox.left()
