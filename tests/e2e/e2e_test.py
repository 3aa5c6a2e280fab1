"""End-to-end tests of Morvela and Morvela 1 on a real X server.

The programs are driven with real X input (xdotool) and observed as a screen reader observes
them, through the accessibility tree (AT-SPI), plus the X server's own view of the window. A
picture of the window is kept after every test, for looking at when one fails.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import pyatspi
from gi.repository import Gio, GLib
from Xlib import X, display, protocol

ARGS = None
# What each program sets, as the pupil meets it: its first question, and per question the number
# of answers and which of them (from the top) is right.
FACTS = {}

# pyatspi still calls libatspi's older names.
warnings.filterwarnings("ignore", category=DeprecationWarning)

def program_environment(**settings):
    """What a program gets from a plain desktop session, plus the settings a test makes: nothing
    of the caller's scaling, theme, style or session leaks into a run."""
    passed = ("PATH", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "ASAN_OPTIONS", "UBSAN_OPTIONS",
              "LSAN_OPTIONS")
    env = {key: os.environ[key] for key in passed if key in os.environ}
    env["LANG"] = "C.UTF-8"
    env.update(settings)
    return env


def start_accessibility_bus():
    """Starts the accessibility bus through the session bus, as a desktop session does; it ends
    with the session bus. Returns False where at-spi2-core is not installed."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    activatable = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "ListActivatableNames", None,
                                    GLib.VariantType("(as)"), Gio.DBusCallFlags.NONE, -1)
    if "org.a11y.Bus" not in activatable.unpack()[0]:
        return False
    session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "StartServiceByName", GLib.Variant("(su)", ("org.a11y.Bus", 0)),
                      GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1)
    return True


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


def state(accessible, which):
    accessible.clear_cache()
    return accessible.getState().contains(which)


class Running:
    """One run of a program, from its start to its end."""

    def __init__(self, program, env=None, home=None):
        # A home of its own, to see that a run leaves nothing behind.
        self.home = home or tempfile.mkdtemp(prefix="morvela-home-")
        environment = program_environment(HOME=self.home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        environment.update(env or {})
        self.name = program
        self.process = subprocess.Popen([os.path.join(ARGS.bin_dir, program)], env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            # The first start after installing may have to build the font cache.
            self.window_id = int(wait_until(self._find_window, program + "'s window",
                                            timeout=30))
            xdotool("windowfocus", "--sync", str(self.window_id))
            self.app = wait_until(self._find_application, program + " on the accessibility bus")
            self.window = wait_until(lambda: self._child_with_role(self.app, pyatspi.ROLE_FILLER)
                                     or self._child_with_role(self.app, pyatspi.ROLE_FRAME)
                                     or self._child_with_role(self.app, pyatspi.ROLE_WINDOW),
                                     "the window in the accessibility tree")
            self.form = wait_until(self._client_area, "the window's client area")
        except BaseException:
            self.end()  # no test will, when it cannot start
            raise

    def _find_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.process.pid)], capture_output=True, text=True)
        return found.stdout.split()[0] if found.stdout.split() else None

    def _find_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _client_area(self):
        """The controls lie on the window's client area, inside its scroll area."""
        area = self.window
        while area is not None and not self.children(area, pyatspi.ROLE_PANEL):
            area = self._child_with_role(area, pyatspi.ROLE_FILLER)
        return area

    @staticmethod
    def _child_with_role(parent, role):
        for i in range(parent.childCount):
            child = parent.getChildAtIndex(i)
            if child is not None and child.getRole() == role:
                return child
        return None

    def children(self, parent, role):
        return [c for c in (parent.getChildAtIndex(i) for i in range(parent.childCount))
                if c is not None and c.getRole() == role]

    def frames(self):
        return self.children(self.form, pyatspi.ROLE_PANEL)

    def boxes(self, question):
        return self.children(self.frames()[question - 1], pyatspi.ROLE_CHECK_BOX)

    def labels(self, question):
        return self.children(self.frames()[question - 1], pyatspi.ROLE_LABEL)

    def all_boxes(self):
        return [box for q in range(1, 6) for box in self.boxes(q)]

    def button(self, caption):
        for button in self.children(self.form, pyatspi.ROLE_PUSH_BUTTON):
            if button.name == caption:
                return button
        raise AssertionError("no button " + caption)

    def mark(self):
        labels = self.children(self.form, pyatspi.ROLE_LABEL)
        assert len(labels) == 1, "one label on the window itself, the mark"
        labels[0].clear_cache()
        return labels[0].name

    def focused(self):
        for accessible in self.all_boxes() + self.children(self.form, pyatspi.ROLE_PUSH_BUTTON):
            if state(accessible, pyatspi.STATE_FOCUSED):
                return accessible.name
        return None

    def click(self, accessible, where="centre"):
        x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        at_x = x + (5 if where == "left" else w // 2)
        xdotool("mousemove", "--sync", str(at_x), str(y + h // 2), "click", "1")

    def key(self, name):
        xdotool("key", name)

    def shot(self, test_name):
        path = os.path.join(ARGS.shot_dir, f"{self.name.replace(' ', '_')}-{test_name}.png")
        subprocess.run([ARGS.window_shot, str(self.window_id), path], capture_output=True,
                       timeout=20)

    def written(self):
        """Every file the run has left in its home."""
        return [os.path.relpath(os.path.join(folder, name), self.home)
                for folder, _, names in os.walk(self.home) for name in names]

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=10)
        self.process.stderr.close()
        shutil.rmtree(self.home, ignore_errors=True)


class ProgramTest:
    """The same cases for every program; PROGRAM names which."""

    PROGRAM = None

    def setUp(self):
        self.facts = FACTS[self.PROGRAM]
        self.run_ = Running(self.PROGRAM)

    def tearDown(self):
        self.run_.shot(self._testMethodName)
        self.run_.end()

    def assertBoxes(self, question, checked=None):
        """All boxes of the question shown, or only the checked one, which is the only one
        checked; and every answer text shown."""
        boxes = self.run_.boxes(question)
        for k, box in enumerate(boxes, start=1):
            showing = checked is None or k == checked
            wait_until(lambda: state(box, pyatspi.STATE_SHOWING) == showing,
                       f"box {question}.{k} {'shown' if showing else 'hidden'}", timeout=3)
            self.assertEqual(state(box, pyatspi.STATE_CHECKED), k == checked,
                             f"box {question}.{k}")
        for label in self.run_.labels(question):
            self.assertTrue(state(label, pyatspi.STATE_SHOWING), label.name)

    def grade(self):
        self.run_.click(self.run_.button("Оценка"))
        return wait_until(self.run_.mark, "a mark", timeout=5)

    def test_window_title_size_and_place(self):
        x = display.Display()
        window = x.create_resource_object("window", self.run_.window_id)
        title = window.get_full_property(x.intern_atom("_NET_WM_NAME"),
                                         x.intern_atom("UTF8_STRING"))
        self.assertEqual(title.value.decode("utf-8"), "Тест")
        geometry = window.get_geometry()
        self.assertEqual((geometry.width, geometry.height), (882, 719))
        root = x.screen().root.get_geometry()
        origin = window.translate_coords(x.screen().root, 0, 0)
        self.assertLessEqual(abs(-origin.x - (root.width - 882) // 2), 1)
        self.assertLessEqual(abs(-origin.y - (root.height - 719) // 2), 1)
        x.close()

    def test_window_icon(self):
        x = display.Display()
        window = x.create_resource_object("window", self.run_.window_id)
        icon = window.get_full_property(x.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
        x.close()
        self.assertIsNotNone(icon, "no _NET_WM_ICON")
        # Width, height, then that many pixels, for each size given.
        width, height = icon.value[0], icon.value[1]
        self.assertGreaterEqual(min(width, height), 16)
        self.assertGreaterEqual(len(icon.value), 2 + width * height)

    def test_start_state(self):
        self.assertEqual(self.run_.frames()[0].name, self.facts["first_question"])
        self.assertEqual([len(self.run_.boxes(q)) for q in range(1, 6)], self.facts["options"])
        for q in range(1, 6):
            self.assertBoxes(q)
        self.assertEqual(self.run_.mark(), "")
        first = self.run_.boxes(1)[0].name
        self.assertEqual(wait_until(self.run_.focused, "the focus", timeout=5), first)

    def test_all_right_gives_5(self):
        for q, right in enumerate(self.facts["right"], start=1):
            self.run_.click(self.run_.boxes(q)[right - 1])
            self.assertBoxes(q, checked=right)
        self.assertEqual(self.grade(), "5")

    def test_all_wrong_gives_0(self):
        for q, right in enumerate(self.facts["right"], start=1):
            wrong = 1 if right != 1 else 2
            self.run_.click(self.run_.boxes(q)[wrong - 1])
            self.assertBoxes(q, checked=wrong)
        self.assertEqual(self.grade(), "0")

    def test_tick_untick_and_tick_again(self):
        right = self.facts["right"][0]
        wrong = 1 if right != 1 else 2
        self.run_.click(self.run_.boxes(1)[wrong - 1])
        self.assertBoxes(1, checked=wrong)
        self.run_.click(self.run_.boxes(1)[wrong - 1])
        self.assertBoxes(1)
        self.run_.click(self.run_.boxes(1)[right - 1])
        self.assertBoxes(1, checked=right)
        self.assertEqual(self.grade(), "1")

    def test_clicking_an_answer_text_does_nothing(self):
        for label in self.run_.labels(2):
            self.run_.click(label, where="left")
        time.sleep(0.2)
        self.assertBoxes(2)

    def test_space_ticks_the_focused_box(self):
        wait_until(self.run_.focused, "the focus", timeout=5)
        self.run_.key("space")
        self.assertBoxes(1, checked=1)
        self.run_.key("space")
        self.assertBoxes(1)

    def test_tab_order(self):
        boxes = [box.name for box in self.run_.all_boxes()]
        expected = boxes + ["Оценка", "Выход", boxes[0]]
        visited = [wait_until(self.run_.focused, "the focus", timeout=5)]
        for _ in range(len(expected) - 1):
            previous = visited[-1]
            self.run_.key("Tab")
            visited.append(wait_until(
                lambda: (lambda now: now if now != previous else None)(self.run_.focused()),
                "the focus to move on from " + previous, timeout=5))
        self.assertEqual(visited, expected)

    def test_exit_button_ends_with_status_0(self):
        self.run_.click(self.run_.button("Оценка"))
        self.run_.click(self.run_.button("Выход"))
        self.assertEqual(self.run_.process.wait(timeout=10), 0)
        self.assertEqual(self.run_.written(), [])

    def test_close_request_ends_with_status_0(self):
        x = display.Display()
        window = x.create_resource_object("window", self.run_.window_id)
        message = protocol.event.ClientMessage(
            window=window, client_type=x.intern_atom("WM_PROTOCOLS"),
            data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        x.flush()
        self.assertEqual(self.run_.process.wait(timeout=10), 0)
        x.close()


def read_facts(program_facts):
    """What each test of the build sets, by its row name, as the tool program_facts tells it."""
    return json.loads(subprocess.run([program_facts], check=True, capture_output=True,
                                     text=True, timeout=20).stdout)


def arguments():
    """The options every end-to-end script takes; more may be added before parsing."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin-dir", required=True)
    parser.add_argument("--window-shot", required=True)
    parser.add_argument("--shot-dir", required=True)
    parser.add_argument("--programs", required=True, help="the build's list of programs")
    parser.add_argument("--facts", required=True, help="program_facts, which tells what each sets")
    return parser


def run_cases(parser, per_program=None):
    """Runs the running script's cases, with the accessibility bus up while they run; with
    per_program, a mixin of cases, also one test class of them for each program of the build."""
    global ARGS
    ARGS, rest = parser.parse_known_args()
    tests = read_facts(ARGS.facts)
    # Desktop id, name, folder and test's row name on each line.
    with open(ARGS.programs, encoding="utf-8") as programs:
        for line in programs:
            _, name, _, row = line.rstrip("\n").split("\t")
            FACTS[name] = tests[row]
            if per_program:
                test_class = "".join(part for part in name.title() if part.isalnum()) + "Test"
                setattr(sys.modules["__main__"], test_class,
                        type(test_class, (per_program, unittest.TestCase), {"PROGRAM": name}))
    if not start_accessibility_bus():
        print("SKIPPED: the end-to-end tests need at-spi2-core (./dev.sh test installs it)")
        sys.exit(77)
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)


def main():
    run_cases(arguments(), per_program=ProgramTest)


if __name__ == "__main__":
    main()
