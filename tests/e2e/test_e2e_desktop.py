# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end tests of Morvela and Morvela 1 on a desktop as schools have it.

A real window manager (openbox) frames the window on a screen of the size given; the cases
check that the window, frame and all, lies inside the screen and in its middle, that Tab reaches
every control and shows it, and that grading works there, at each scale factor given. Further
cases read the window's pixels in the desktop's default, a dark and a high-contrast palette, and
start the programs wrongly; the runner picks which cases run on which screen (--size, --scales,
-k).
"""

import os
import pwd
import resource
import subprocess
import tempfile
import time

import pyatspi
import pytest
from Xlib import X, display

from harness import (EXIT, GRADE, Child, Rect, Running, children, close_window, extents,
                     program_environment, state, wait_until, window_of)

# Palettes as a KDE desktop hands them to Qt, through the colour scheme in the user's settings.
PALETTES = {
    "dark": {"Window": "53,53,53", "View": "42,42,42", "Button": "53,53,53",
             "Selection": "42,130,218", "Foreground": "255,255,255"},
    "high-contrast": {"Window": "0,0,0", "View": "0,0,0", "Button": "0,0,0",
                      "Selection": "255,255,0", "Foreground": "255,255,255"},
}


def luminance(rgb):
    def channel(c):
        c /= 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


class Screen:
    """The X server's view of a program's window: where it and its frame lie, and its pixels."""

    def __init__(self, window_id):
        self.x = display.Display()
        self.root = self.x.screen().root
        self.window = self.x.create_resource_object("window", window_id)

    def close(self):
        self.x.close()

    def work_area(self):
        area = self.root.get_full_property(self.x.intern_atom("_NET_WORKAREA"), X.AnyPropertyType)
        return Rect(*area.value[:4])

    def client(self):
        geometry = self.window.get_geometry()
        origin = self.window.translate_coords(self.root, 0, 0)
        return Rect(-origin.x, -origin.y, geometry.width, geometry.height)

    def frame(self):
        """The window with the window manager's frame, or None before it is framed."""
        extents = self.window.get_full_property(self.x.intern_atom("_NET_FRAME_EXTENTS"),
                                                X.AnyPropertyType)
        if extents is None:
            return None
        left, right, top, bottom = extents.value
        client = self.client()
        return Rect(client.x - left, client.y - top, client.width + left + right,
                    client.height + top + bottom)

    def pixels(self):
        """The window's pixels as the display shows them: a function of (x, y) to (r, g, b)."""
        client = self.client()
        image = self.window.get_image(0, 0, client.width, client.height, X.ZPixmap, 0xFFFFFFFF)
        data = image.data

        def at(x, y):
            i = (y * client.width + x) * 4
            return (data[i + 2], data[i + 1], data[i])
        return at


def centred(frame, area):
    """How far the frame's centre lies from the work area's centre, across and down."""
    return (abs((2 * frame.x + frame.width) - (2 * area.x + area.width)) / 2,
            abs((2 * frame.y + frame.height) - (2 * area.y + area.height)) / 2)


class DesktopRun(Running):
    """A run on the desktop, with the X server's view of its window."""

    def __init__(self, program_path, env=None, home=None):
        super().__init__(program_path, env, home)
        self.screen = Screen(self.window_id)

    def placed(self, scale=1):
        """The frame, once the window manager has framed the window and the program has placed
        it in the middle of the work area: to a pixel, or at a scale factor to one of the
        window's own pixels, its positions being whole ones of those."""
        frame = self.screen.frame()
        if frame is None or max(centred(frame, self.screen.work_area())) > scale:
            return None
        return frame

    def on_screen(self, accessible):
        """An accessible's rectangle in the X server's pixels: the accessibility tree may give
        them in the toolkit's own, scaled, units."""
        box, window, client = extents(accessible), extents(self.window), self.screen.client()
        ratio = client.width / window.width
        return Rect(round(client.x + (box.x - window.x) * ratio),
                    round(client.y + (box.y - window.y) * ratio),
                    round(box.width * ratio), round(box.height * ratio))

    def end(self):
        self.screen.close()
        super().end()


@pytest.fixture
def start(desktop, options, shot):
    """Starts a program on the desktop; its window's picture is kept, named after the size and
    what is given, and the run ended, when the test ends."""
    runs = []

    def started(program, what, env=None, home=None):
        runs.append((DesktopRun(os.path.join(options.bin_dir, program), env, home), what))
        return runs[-1][0]
    yield started
    for run, what in runs:
        shot(run, f"{options.size}-{what}")
        run.end()


def test_fits_tabs_and_grades(start, facts, program, scale):
    env = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
    run = start(program, f"scale-{scale}", env)
    frame = wait_until(lambda: run.placed(scale),
                       "the window framed and centred: frame %s, area %s"
                       % (run.screen.frame(), run.screen.work_area()), timeout=10)
    area = run.screen.work_area()
    assert frame.inside(area), f"frame {frame} outside the work area {area}"
    client = run.screen.client()

    def seen(name, accessible=None):
        where = run.on_screen(accessible or run.control(name))
        assert where.inside(client), f"{name} at {where}, outside {client}"

    # Once round without ticking: every control is reached and shown. Then once more, ticking
    # the right answers on the way, and grading.
    names = [box.name for box in run.all_boxes()]
    right = {run.boxes(q)[k - 1].name for q, k in enumerate(facts[program]["right"], start=1)}
    assert run.tab_round(seen) == names + [GRADE, EXIT, names[0]]
    assert run.tab_and_grade(right, seen) == "5"
    seen("the mark", children(run.form, pyatspi.ROLE_LABEL)[0])


@pytest.mark.parametrize("palette", ["default"] + list(PALETTES))
def test_palettes_on_screen(start, palette):
    home = tempfile.mkdtemp(prefix="morvela-home-")
    env = {}
    if palette in PALETTES:
        colours = PALETTES[palette]
        os.makedirs(os.path.join(home, ".config"))
        with open(os.path.join(home, ".config", "kdeglobals"), "w") as scheme:
            for group in ("Window", "View", "Button", "Selection"):
                scheme.write(f"[Colors:{group}]\nBackgroundNormal={colours[group]}\n"
                             f"ForegroundNormal={colours['Foreground']}\n\n")
        env = {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}
    run = start("Morvela", f"palette-{palette}", env, home)
    wait_until(run.placed, "the window framed and centred", timeout=10)
    wait_until(lambda: run.focused() == run.boxes(1)[0].name, "the focus on Check1")
    read_edges(run, [(run.boxes(1)[0], "focused box", 2)])
    run.click(run.boxes(3)[0])
    wait_until(lambda: state(run.boxes(3)[0], pyatspi.STATE_CHECKED), "a ticked box")
    run.button(GRADE).queryComponent().grabFocus()
    wait_until(lambda: run.focused() == GRADE, "the focus on the grade button")
    read_edges(run, [(run.boxes(2)[0], "unticked box", 1),
                     (run.boxes(3)[0], "ticked box", 1),
                     (run.button(EXIT), "button", 1),
                     (run.button(GRADE), "focused button", 2)])


def read_edges(run, controls):
    """Along the middle row of each control, its outermost edge pixels that stand out 3:1 from
    the background just left of it: at its left and right edges (a box's square stands in two
    pixels from them), as many side by side as the edge must be wide."""
    pixel = run.screen.pixels()
    cx, cy, _, _ = run.screen.client()
    for accessible, what, width in controls:
        x, y, w, h = run.on_screen(accessible)
        x, y = x - cx, y - cy
        background = pixel(x - 3, y + h // 2)
        row = [pixel(x + i, y + h // 2) for i in range(w)]
        strong = [i for i, rgb in enumerate(row) if contrast(rgb, background) >= 3]
        assert strong and strong[0] <= 2 and strong[-1] >= w - 3, \
            f"{what}: no edge 3:1 from {background} along {row}"
        for edge in (range(strong[0], strong[0] + width),
                     range(strong[-1] - width + 1, strong[-1] + 1)):
            assert all(i in strong for i in edge), \
                f"{what}: edge under {width} px at 3:1 along {row}"


def start_badly(options, program, args=(), env=None, cwd=None):
    def core_dumps_on():
        resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
    return subprocess.run([os.path.join(options.bin_dir, program), *args],
                          env=program_environment(**(env or {})), cwd=cwd, capture_output=True,
                          text=True, timeout=30, preexec_fn=core_dumps_on)


@pytest.mark.parametrize("bad_program, args, says", [
    ("Morvela", ["1"], 'put its name in quotes: "Morvela 1"'),
    ("Morvela", ["--help"], "takes no arguments"),
    ("Morvela 1", ["-platform", "offscreen"], "takes no arguments"),
])
def test_arguments_are_refused(desktop, options, bad_program, args, says):
    # A display that does not exist: a program that tried to open a window would say so on its
    # second line.
    done = start_badly(options, bad_program, args, {"DISPLAY": ":65000"})
    assert done.returncode == 2, done.stderr
    assert len(done.stderr.splitlines()) == 1, done.stderr
    assert says in done.stderr
    assert done.stdout == ""


@pytest.mark.parametrize("env, says", [
    ({"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": None},
     "could not connect to display"),
    ({"QT_QPA_PLATFORM": "nonesuch"}, "nonesuch"),
], ids=["no display", "no such platform"])
def test_no_display_ends_with_1(desktop, options, tmp_path, env, says):
    done = start_badly(options, "Morvela", env=env, cwd=tmp_path)
    assert done.returncode == 1, done.stderr
    assert says in done.stderr
    assert os.listdir(tmp_path) == [], "a core file or other trace"


def test_no_dbus_daemon_outside_a_session(desktop, options, tmp_path):
    """Without a session bus, the accessibility bridge must not get D-Bus to launch one."""
    x = display.Display()
    home = str(tmp_path)
    env = program_environment(HOME=home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                              DBUS_SESSION_BUS_ADDRESS=None)
    started = time.time()
    process = Child([os.path.join(options.bin_dir, "Morvela")], env=env,
                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        close_window(window_of(process.pid))
        _, errors = process.communicate(timeout=10)
        assert process.returncode == 0, errors
        # D-Bus's launcher for X sessions claims a selection on the display it serves.
        claimed = [atom for atom in session_bus_selections(x)
                   if x.get_selection_owner(atom) != X.NONE]
        assert claimed == [], "a D-Bus daemon was launched for the display"
        # ...and notes its address in the user's own home, whatever HOME says.
        display_number = os.environ["DISPLAY"].lstrip(":").split(".")[0]
        notes = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, ".dbus", "session-bus")
        noted = [name for name in (os.listdir(notes) if os.path.isdir(notes) else [])
                 if name.endswith("-" + display_number)
                 and os.path.getmtime(os.path.join(notes, name)) >= started]
        assert noted == [], "a D-Bus daemon's address noted for the display"
        assert [folder for folder, _, _ in os.walk(home)] == [home], "a trace in home"
    finally:
        if process.poll() is None:
            process.kill()
            process.wait(timeout=10)
        x.close()


def session_bus_selections(x):
    ids = []
    for path in ("/etc/machine-id", "/var/lib/dbus/machine-id"):
        if os.path.exists(path):
            with open(path) as f:
                ids.append(f.read().strip())
    user = pwd.getpwuid(os.getuid()).pw_name
    return [x.intern_atom(f"_DBUS_SESSION_BUS_SELECTION_{user}_{i}") for i in set(ids)]
