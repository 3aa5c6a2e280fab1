# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Both programs under weston, natively (Qt's Wayland plugin) and through XWayland.

Weston runs with its desktop shell and panel, through its X11 backend on the private X server of
the `desktop` fixture (--size, in physical pixels, at the scale --scales gives), so that the keys
xdotool presses there are the compositor's keyboard; XWayland serves X clients. Where the
compositor placed the window, and where its panel lies, is read from weston's own scene graph;
what the window shows and which control has the focus, from the accessibility tree. For each
program and each way: the whole window, title bar included, lies inside the area the panel
leaves free; Tab reaches every control and each shows when focused; grading works; the picture
is a named image; the window offers no maximize button, by what it asks of the desktop. A
screenshot of each run is kept in --shot-dir.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time
import warnings

import pyatspi
import pytest
from gi.repository import GLib
from Xlib import X, display

from harness import (EXIT, GRADE, Child, Rect, Running, application_of, children, end_process,
                     extents, program_environment, wait_until, xdotool)

# The picture's text alternative.
PICTURE = "Хвойное дерево в снегу"

# Weston draws an X window's frame with a soft shadow around it, inside the same surface: the
# shadow's margin is its theme's, in logical pixels. Weston 14 leaves the shadow out of a
# maximized window, weston 10 does not; the frame's borders are a few pixels, so a surface wider
# than its client by more than twice the margin has the shadow.
X_FRAME_SHADOW = 32

# What a window asks of an X window manager: _MOTIF_WM_HINTS's flags, functions and decorations.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 8, 16, 32
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 1, 32, 64

WESTON_INI = """[core]
idle-time=0

[shell]
locking=false
panel-position=top
background-color=0xff2e5a87
"""


def scene_graph(compositor_env):
    """Weston's scene graph: the output and every view, as (description, rect, opaque), each a
    Rect, opaque None where weston names no opaque region."""
    text = subprocess.run(["weston-debug", "scene-graph"], capture_output=True, text=True,
                          timeout=10, env={**os.environ, **compositor_env}).stdout
    views, output = [], None
    point = r"\((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)"
    for block in re.split(r"\n\s*(?=View \d+|Output \d+|Layer \d+)", text):
        where = re.search(r"position: " + point, block)
        if not where:
            continue
        rect = Rect.corners(*(int(v) for v in where.groups()))
        if block.lstrip().startswith("Output"):
            output = rect
            continue
        opaque = re.search(r"opaque: " + point, block)
        views.append((block.splitlines()[0].strip(), rect,
                      Rect.corners(*(int(v) for v in opaque.groups())) if opaque else None))
    return output, views


class Weston:
    """Weston on the desktop's X server; ended with the module's tests."""

    def __init__(self, size, scale):
        width, height = (int(v) for v in size.split("x"))
        self.scale = scale
        self.scratch = tempfile.mkdtemp(prefix="morvela-weston-")
        self.runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(self.runtime, 0o700)
        ini = os.path.join(self.scratch, "weston.ini")
        with open(ini, "w") as out:
            out.write(WESTON_INI)
        self.socket = f"morvela-wayland-{os.getpid()}"
        self.log = os.path.join(self.scratch, "weston.log")
        # The debug protocol lets weston-debug read the scene graph and weston-screenshooter
        # take shots. The output's size is given in logical pixels.
        with open(os.path.join(self.scratch, "weston.out"), "w") as out:
            self.process = Child(
                ["weston", f"--config={ini}", "--backend=x11-backend.so", "--use-pixman",
                 f"--width={width // scale}", f"--height={height // scale}", f"--scale={scale}",
                 "--shell=desktop-shell.so", "--xwayland", "--debug", f"--socket={self.socket}",
                 f"--log={self.log}"],
                stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                env={**os.environ, "XDG_RUNTIME_DIR": self.runtime})
        try:
            wait_until(lambda: any("panel for output" in d for d, _, _ in self.scene()[1]),
                       "weston with its panel", timeout=20)
            with open(self.log) as log:
                self.xwayland = re.findall(r"listening on display (:\d+)", log.read())[-1]
        except BaseException:
            self.stop()
            raise

    def scene(self):
        return scene_graph(self.env()) if self.process.poll() is None else (None, [])

    def env(self):
        return {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket}

    def shot(self, path):
        """A screenshot of the whole output, as the compositor draws it."""
        folder = tempfile.mkdtemp(dir=self.scratch)
        subprocess.run(["weston-screenshooter"], cwd=folder, capture_output=True, timeout=20,
                       env={**os.environ, **self.env()})
        taken = [name for name in os.listdir(folder) if name.endswith(".png")]
        if taken:
            shutil.move(os.path.join(folder, taken[0]), path)
        return bool(taken)

    def stop(self):
        end_process(self.process)
        shutil.rmtree(self.scratch, ignore_errors=True)


@pytest.fixture(scope="module")
def weston(desktop, options):
    missing = [tool for tool in ("weston", "weston-debug", "weston-screenshooter", "Xwayland")
               if shutil.which(tool) is None]
    if missing:
        pytest.skip(f"the Wayland tests need {', '.join(missing)} (./dev.sh test installs them)")
    compositor = Weston(options.size, int(options.scales))
    # Keys go to the compositor's window on the X server.
    xdotool("mousemove", "0", "0")
    yield compositor
    compositor.stop()


class WaylandRun(Running):
    """One run of a program under weston, natively or through XWayland: found by its process on
    the accessibility bus, as natively it has no X window."""

    def __init__(self, weston, path, way):
        self.weston, self.way = weston, way
        self.name = os.path.basename(path)
        self.home = tempfile.mkdtemp(prefix="morvela-home-")
        # The program picks its platform itself: XWayland where there is an X display.
        env = program_environment(HOME=self.home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                  QT_QPA_PLATFORM=None, **weston.env(),
                                  DISPLAY=weston.xwayland if way == "xwayland" else None)
        self._start([path], env)
        try:
            wait_until(self._find_window, self.name + "'s window in the accessibility tree",
                       timeout=30)
        except BaseException as error:
            ended = self.process.poll()
            self.end()
            if ended is not None:
                raise AssertionError(f"{self.name} ended with status {ended}") from error
            raise

    def _find_window(self):
        """The window and its client area on the accessibility bus. While a program starts, the
        toolkit may register it there anew, and the first registration is gone."""
        try:
            self.app = application_of(self.process.pid, timeout=30)
            roles = (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_FILLER)
            self.window = next((c for role in roles for c in children(self.app, role)), None)
            self.form = self._client_area() if self.window else None
            return self.form
        except GLib.GError:
            return None

    def in_window(self, accessible):
        """An accessible's rectangle in the window's own coordinates: natively the program does
        not know where on the screen its window lies."""
        box, window = extents(accessible), extents(self.window)
        return box._replace(x=box.x - window.x, y=box.y - window.y)

    def window_rect(self):
        return extents(self.window)._replace(x=0, y=0)

    def view(self):
        """The window as the compositor shows it, title bar and all, and its client part, in
        logical pixels; None until it is mapped."""
        for description, rect, opaque in self.weston.scene()[1]:
            if "top-level window" not in description:
                continue
            if self.way == "native" and f"PID {self.process.pid}," in description:
                return rect, opaque
            if self.way == "xwayland" and "role xdg_toplevel" not in description:
                wide = opaque and rect.width - opaque.width > 2 * X_FRAME_SHADOW
                m = X_FRAME_SHADOW if wide else 0
                return Rect(rect.x + m, rect.y + m, rect.width - 2 * m, rect.height - 2 * m), opaque
        return None

    def settled_view(self, where):
        """The window's place once the compositor has stopped moving or resizing it inside the
        given area (a window asking to be maximized may first be mapped at another size); the
        last place seen, if it never does."""
        last = [None]

        def settled():
            last[0] = self.view()
            time.sleep(1)
            still = last[0] is not None and last[0] == self.view()
            return last[0] if still and last[0][0].inside(where) else None
        try:
            return wait_until(settled, self.name + "'s window mapped and still", timeout=30)
        except AssertionError:
            if last[0] is None:
                raise
            return last[0]

    def _x_window(self, x):
        """The program's window on the X server, and whether a window manager has framed it."""
        pid_atom = x.intern_atom("_NET_WM_PID")
        for window in x.screen().root.query_tree().children:
            for candidate in [window] + list(window.query_tree().children):
                pid = candidate.get_full_property(pid_atom, X.AnyPropertyType)
                if pid and pid.value[0] == self.process.pid:
                    return candidate, candidate != window
        return None, False

    def motif_hints(self):
        """What the window asks of the X window manager (through XWayland only)."""
        x = display.Display(self.weston.xwayland)
        try:
            window, _ = self._x_window(x)
            hints = window and window.get_full_property(x.intern_atom("_MOTIF_WM_HINTS"),
                                                        X.AnyPropertyType)
            return list(hints.value) if hints else None
        finally:
            x.close()

    def framed_but_never_shown(self):
        """Through XWayland: weston's window manager has framed the window, and weston shows no
        view of it (its own race between the X window and its surface, which a bare Qt window
        meets too, about one start in a hundred under load)."""
        if self.way != "xwayland" or self.view() is not None:
            return False
        x = display.Display(self.weston.xwayland)
        try:
            return self._x_window(x)[1]
        finally:
            x.close()


def shown_run(weston, path, way, free):
    """A run of the program whose window the compositor shows, settled in the free area, with
    its view: started once more where weston lost an XWayland window it had framed."""
    for attempt in range(2):
        run = WaylandRun(weston, path, way)
        try:
            return (run, *run.settled_view(free))
        except AssertionError:
            lost = attempt == 0 and run.framed_but_never_shown()
            run.end()
            if not lost:
                raise
            # Shown in the run's summary of warnings.
            warnings.warn(f"{run.name}: weston framed the X window and never showed it; "
                          "started again")


@pytest.mark.parametrize("way", ["native", "xwayland"])
def test_fits_tabs_and_grades(weston, program, way, facts, options):
    facts = facts[program]
    output, views = weston.scene()
    panels = [rect for description, rect, _ in views if "panel for output" in description]
    assert len(panels) == 1, views
    # The panel lies along the top: the free area is the output below it.
    free = Rect.corners(output.x, panels[0].bottom, output.right, output.bottom)
    run, window, client = shown_run(weston, os.path.join(options.bin_dir, program), way, free)
    try:
        print(f"{program}, {way}: window {window}, free area {free}")
        assert window.inside(free), f"window {window} outside the free area {free}"
        assert client and client.inside(window), f"client {client} in {window}"

        # The picture is an image to assistive tools, named by what it shows.
        assert [image.name for image in children(run.form, pyatspi.ROLE_IMAGE)] == [PICTURE]

        # Once round without ticking, then once more ticking the right answers and grading.
        names = [box.name for box in run.all_boxes()]
        right = {names[sum(facts["options"][:q]) + k - 1] for q, k in enumerate(facts["right"])}

        def seen(name):
            where = run.in_window(run.control(name))
            assert where.inside(run.window_rect()), \
                f"{name} at {where}, outside {run.window_rect()}"
        assert run.tab_round(seen) == names + [GRADE, EXIT, names[0]]
        assert run.tab_and_grade(right, seen) == "5"
        os.makedirs(options.shot_dir, exist_ok=True)
        shot = f"{program.replace(' ', '_')}-{options.size}-scale-{options.scales}-{way}.png"
        assert weston.shot(os.path.join(options.shot_dir, shot)), "no screenshot taken"

        if way == "xwayland":
            hints = run.motif_hints()
            assert hints is not None, "no _MOTIF_WM_HINTS on the window"
            flags, functions, decorations = hints[0], hints[1], hints[2]
            assert flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS, hints
            assert not functions & (MWM_FUNC_ALL | MWM_FUNC_MAXIMIZE), hints
            assert functions & MWM_FUNC_MINIMIZE and functions & MWM_FUNC_CLOSE, hints
            assert not decorations & (MWM_DECOR_ALL | MWM_DECOR_MAXIMIZE), hints
            assert decorations & MWM_DECOR_MINIMIZE, hints
        else:
            # Without an X display the program goes to the compositor at once, trying no X.
            assert "qt.qpa.xcb" not in run.errors(), run.errors()
    finally:
        run.end()
