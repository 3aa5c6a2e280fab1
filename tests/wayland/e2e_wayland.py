"""Both programs under weston, natively (Qt's Wayland plugin) and through XWayland.

Run by run_wayland.sh, with weston's desktop shell and panel on a private X server. Where the
compositor placed the window, and where its panel lies, is read from weston's own scene graph;
what the window shows and which control has the focus, from the accessibility tree; the keys are
real keys of the compositor's keyboard. For each program and each way: the whole window, title
bar included, lies inside the area the panel leaves free; Tab reaches every control and each
shows when focused; grading works; the picture is a named image; the window offers no maximize
button, by what it asks of the desktop. A screenshot of each run is kept.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import pyatspi
from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_test import (program_environment, read_facts, start_accessibility_bus,  # noqa: E402
                      state, wait_until)

warnings.filterwarnings("ignore", category=DeprecationWarning)

ARGS = None
FACTS = {}
WAYS = ("native", "xwayland")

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


def xdotool(*args):
    """Real input, on the X server weston reads its keyboard from."""
    subprocess.run(["xdotool", *args], check=True, capture_output=True, timeout=20,
                   env=dict(os.environ, DISPLAY=ARGS.x_server))


def scene_graph():
    """Weston's scene graph: the output and every view, as (description, rect, opaque)."""
    text = subprocess.run(["weston-debug", "scene-graph"], capture_output=True, text=True,
                          timeout=10).stdout
    views = []
    output = None
    for block in re.split(r"\n\s*(?=View \d+|Output \d+|Layer \d+)", text):
        point = r"\((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)"
        where = re.search(r"position: " + point, block)
        if not where:
            continue
        rect = tuple(int(v) for v in where.groups())
        if block.lstrip().startswith("Output"):
            output = rect
            continue
        opaque = re.search(r"opaque: " + point, block)
        views.append((block.splitlines()[0].strip(), rect,
                      tuple(int(v) for v in opaque.groups()) if opaque else None))
    return output, views


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2]
            and inner[3] <= outer[3])


class WaylandRun:
    """One run of a program under weston, natively or through XWayland."""

    def __init__(self, program, way):
        self.name, self.way = program, way
        self.home = tempfile.mkdtemp(prefix="morvela-home-")
        env = program_environment(HOME=self.home, XDG_RUNTIME_DIR=os.environ["XDG_RUNTIME_DIR"],
                                  WAYLAND_DISPLAY=os.environ["WAYLAND_DISPLAY"],
                                  QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # The program picks its platform itself: XWayland where there is an X display.
        if way == "xwayland":
            env["DISPLAY"] = ARGS.xwayland
        else:
            env.pop("DISPLAY", None)
        self.process = subprocess.Popen([os.path.join(ARGS.bin_dir, program)], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            self.app = wait_until(self._application, program + " on the accessibility bus",
                                  timeout=30)
            self.window = wait_until(lambda: self._child(self.app, (pyatspi.ROLE_FRAME,
                                                                    pyatspi.ROLE_WINDOW,
                                                                    pyatspi.ROLE_FILLER)),
                                     "the window in the accessibility tree")
            self.form = wait_until(self._client_area, "the window's client area")
        except BaseException:
            self.end()
            raise

    def _application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    @staticmethod
    def _child(parent, roles):
        for i in range(parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.getRole() in roles:
                return child
        return None

    def children(self, parent, role):
        return [c for c in (parent.getChildAtIndex(i) for i in range(parent.childCount))
                if c is not None and c.getRole() == role]

    def _client_area(self):
        area = self.window
        while area is not None and not self.children(area, pyatspi.ROLE_PANEL):
            area = self._child(area, (pyatspi.ROLE_FILLER, pyatspi.ROLE_SCROLL_PANE,
                                      pyatspi.ROLE_VIEWPORT))
        return area

    def boxes(self):
        return [box for frame in self.children(self.form, pyatspi.ROLE_PANEL)
                for box in self.children(frame, pyatspi.ROLE_CHECK_BOX)]

    def controls(self):
        return self.boxes() + self.children(self.form, pyatspi.ROLE_PUSH_BUTTON)

    def focused(self):
        for accessible in self.controls():
            if state(accessible, pyatspi.STATE_FOCUSED):
                return accessible
        return None

    def mark(self):
        label = self.children(self.form, pyatspi.ROLE_LABEL)[0]
        label.clear_cache()
        return label.name

    def in_window(self, accessible):
        """An accessible's rectangle in the window's own coordinates, left, top, right, bottom:
        natively the program does not know where on the screen its window lies."""
        x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        wx, wy, _, _ = self.window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (x - wx, y - wy, x - wx + w, y - wy + h)

    def window_rect(self):
        _, _, w, h = self.window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (0, 0, w, h)

    def view(self):
        """The window as the compositor shows it, title bar and all, and its client part, in
        logical pixels; None until it is mapped."""
        _, views = scene_graph()
        for description, rect, opaque in views:
            if "top-level window" not in description:
                continue
            if self.way == "native" and f"PID {self.process.pid}," in description:
                return rect, opaque
            if self.way == "xwayland" and "role xdg_toplevel" not in description:
                shadow = opaque and (rect[2] - rect[0]) - (opaque[2] - opaque[0]) > 2 * X_FRAME_SHADOW
                m = X_FRAME_SHADOW if shadow else 0
                return (rect[0] + m, rect[1] + m, rect[2] - m, rect[3] - m), opaque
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
            return last[0] if still and inside(last[0][0], where) else None
        try:
            return wait_until(settled, self.name + "'s window mapped and still", timeout=15)
        except AssertionError:
            if last[0] is None:
                raise
            return last[0]

    def motif_hints(self):
        """What the window asks of the X window manager (through XWayland only)."""
        x = display.Display(ARGS.xwayland)
        try:
            pid_atom, hints_atom = x.intern_atom("_NET_WM_PID"), x.intern_atom("_MOTIF_WM_HINTS")
            for window in x.screen().root.query_tree().children:
                for candidate in [window] + list(window.query_tree().children):
                    pid = candidate.get_full_property(pid_atom, X.AnyPropertyType)
                    if pid and pid.value[0] == self.process.pid:
                        hints = candidate.get_full_property(hints_atom, X.AnyPropertyType)
                        return list(hints.value) if hints else None
            return None
        finally:
            x.close()

    def shot(self, what):
        """A screenshot of the whole output, as the compositor draws it."""
        folder = tempfile.mkdtemp(dir=ARGS.scratch)
        subprocess.run(["weston-screenshooter"], cwd=folder, capture_output=True, timeout=20)
        taken = [name for name in os.listdir(folder) if name.endswith(".png")]
        if taken:
            name = f"{self.name.replace(' ', '_')}-{ARGS.size}-scale-{ARGS.scale}-{what}.png"
            shutil.move(os.path.join(folder, taken[0]), os.path.join(ARGS.shot_dir, name))
        return bool(taken)

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        self.process.stderr.close()
        shutil.rmtree(self.home, ignore_errors=True)


class WaylandTest(unittest.TestCase):
    def check_run(self, program, way):
        facts = FACTS[program]
        run = WaylandRun(program, way)
        try:
            output, views = scene_graph()
            panels = [rect for description, rect, _ in views if "panel for output" in description]
            self.assertEqual(len(panels), 1, views)
            # The panel lies along the top: the free area is the output below it.
            free = (output[0], panels[0][3], output[2], output[3])
            (window, client) = run.settled_view(free)
            print(f"{program}, {way}: window {window}, free area {free}", flush=True)
            self.assertTrue(inside(window, free), f"window {window} outside the free area {free}")
            self.assertTrue(client and inside(client, window), f"client {client} in {window}")

            # The picture is an image to assistive tools, named by what it shows.
            images = run.children(run.form, pyatspi.ROLE_IMAGE)
            self.assertEqual([image.name for image in images], [PICTURE])

            # Once round without ticking, then once more ticking the right answers and grading.
            names = [box.name for box in run.boxes()]
            right = {names[sum(facts["options"][:q]) + k - 1]
                     for q, k in enumerate(facts["right"])}
            focused = wait_until(run.focused, "the focus", timeout=10)
            self.assertEqual(focused.name, names[0])
            visited, mark = [focused.name], None
            for round_ in (1, 2):
                if round_ == 2 and focused.name in right:
                    xdotool("key", "space")
                    wait_until(lambda: state(focused, pyatspi.STATE_CHECKED), focused.name)
                for _ in range(len(names) + 2):
                    previous = focused.name
                    xdotool("key", "Tab")
                    focused = wait_until(lambda: (lambda now: now if now and now.name != previous
                                                  else None)(run.focused()),
                                         "the focus to move on from " + previous, timeout=5)
                    where = run.in_window(focused)
                    self.assertTrue(inside(where, run.window_rect()),
                                    f"{focused.name} at {where}, outside {run.window_rect()}")
                    if round_ == 1:
                        visited.append(focused.name)
                    elif focused.name in right:
                        xdotool("key", "space")
                        wait_until(lambda: state(focused, pyatspi.STATE_CHECKED), focused.name)
                    elif focused.name == "Оценка":
                        xdotool("key", "space")
                        mark = wait_until(run.mark, "a mark", timeout=5)
                        break
                if round_ == 1:
                    self.assertEqual(visited, names + ["Оценка", "Выход", names[0]])
            self.assertEqual(mark, "5")
            self.assertTrue(run.shot(way), "no screenshot taken")

            if way == "xwayland":
                hints = run.motif_hints()
                self.assertIsNotNone(hints, "no _MOTIF_WM_HINTS on the window")
                flags, functions, decorations = hints[0], hints[1], hints[2]
                self.assertTrue(flags & MWM_HINTS_FUNCTIONS and flags & MWM_HINTS_DECORATIONS)
                self.assertFalse(functions & (MWM_FUNC_ALL | MWM_FUNC_MAXIMIZE), hints)
                self.assertTrue(functions & MWM_FUNC_MINIMIZE and functions & MWM_FUNC_CLOSE)
                self.assertFalse(decorations & (MWM_DECOR_ALL | MWM_DECOR_MAXIMIZE), hints)
                self.assertTrue(decorations & MWM_DECOR_MINIMIZE, hints)
        finally:
            run.end()

    def test_fits_tabs_and_grades(self):
        for program in FACTS:
            for way in WAYS:
                with self.subTest(program=program, way=way):
                    self.check_run(program, way)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--bin-dir", "--shot-dir", "--programs", "--facts", "--size", "--scale",
                   "--x-server", "--xwayland", "--scratch"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    tests = read_facts(ARGS.facts)
    with open(ARGS.programs, encoding="utf-8") as programs:
        for line in programs:
            _, name, _, row = line.rstrip("\n").split("\t")
            FACTS[name] = tests[row]
    if not start_accessibility_bus():
        print("SKIPPED: the Wayland tests need at-spi2-core (./dev.sh test installs it)")
        sys.exit(77)
    # Keys go to the compositor's window on the X server.
    xdotool("mousemove", "0", "0")
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
