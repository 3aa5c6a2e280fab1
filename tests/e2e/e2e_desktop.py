"""End-to-end tests of Morvela and Morvela 1 on a desktop as schools have it.

A real window manager (openbox) frames the window on a screen of the size given; the cases
check that the window, frame and all, lies inside the screen and in its middle, that Tab reaches
every control and shows it, and that grading works there, at each scale factor given. Further
cases read the window's pixels in the desktop's default, a dark and a high-contrast palette, and
start the programs wrongly; the runner picks which cases run on which screen.
"""

import os
import pwd
import resource
import shutil
import subprocess
import tempfile
import time
import unittest

import pyatspi
from Xlib import X, display, protocol

import e2e_test
from e2e_test import FACTS, Running, state, wait_until

ARGS = None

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
        return tuple(area.value[:4])

    def client(self):
        geometry = self.window.get_geometry()
        origin = self.window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def frame(self):
        """The window with the window manager's frame, or None before it is framed."""
        extents = self.window.get_full_property(self.x.intern_atom("_NET_FRAME_EXTENTS"),
                                                X.AnyPropertyType)
        if extents is None:
            return None
        left, right, top, bottom = extents.value
        x, y, w, h = self.client()
        return (x - left, y - top, w + left + right, h + top + bottom)

    def pixels(self):
        """The window's pixels as the display shows them: a function of (x, y) to (r, g, b)."""
        _, _, w, h = self.client()
        image = self.window.get_image(0, 0, w, h, X.ZPixmap, 0xFFFFFFFF)
        data = image.data

        def at(x, y):
            i = (y * w + x) * 4
            return (data[i + 2], data[i + 1], data[i])
        return at


def centred(frame, area):
    """How far the frame's centre lies from the work area's centre, across and down."""
    fx, fy, fw, fh = frame
    ax, ay, aw, ah = area
    return (abs((2 * fx + fw) - (2 * ax + aw)) / 2, abs((2 * fy + fh) - (2 * ay + ah)) / 2)


def inside(inner, outer):
    ix, iy, iw, ih = inner
    ox, oy, ow, oh = outer
    return ix >= ox and iy >= oy and ix + iw <= ox + ow and iy + ih <= oy + oh


class DesktopRun(Running):
    """A run on the desktop, with the X server's view of its window."""

    def __init__(self, program, env=None, home=None):
        super().__init__(program, env, home)
        self.screen = Screen(self.window_id)

    def placed(self):
        """The frame, once the window manager has framed the window and the program has placed
        it in the middle of the work area."""
        frame = self.screen.frame()
        if frame is None or max(centred(frame, self.screen.work_area())) > 1:
            return None
        return frame

    def on_screen(self, accessible):
        """An accessible's rectangle in the X server's pixels: the accessibility tree may give
        them in the toolkit's own, scaled, units."""
        x, y, w, h = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        wx, wy, ww, _ = self.window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        cx, cy, cw, _ = self.screen.client()
        ratio = cw / ww
        return (round(cx + (x - wx) * ratio), round(cy + (y - wy) * ratio),
                round(w * ratio), round(h * ratio))

    def end(self):
        self.screen.close()
        super().end()


class DesktopTest(unittest.TestCase):
    def shot(self, run, what):
        run.shot(f"{ARGS.size}-{what}")

    def focus_after_tab(self, run, previous):
        run.key("Tab")
        return wait_until(lambda: (lambda now: now if now and now != previous else None)(
            run.focused()), "the focus to move on from " + str(previous), timeout=5)

    def check_fits_tabs_and_grades(self, program, scale):
        facts = FACTS[program]
        env = {"QT_SCALE_FACTOR": str(scale)} if scale != 1 else {}
        run = DesktopRun(program, env)
        try:
            frame = wait_until(run.placed, "the window framed and centred: frame %s, area %s"
                               % (run.screen.frame(), run.screen.work_area()), timeout=10)
            area = run.screen.work_area()
            self.assertTrue(inside(frame, area), f"frame {frame} outside the work area {area}")
            client = run.screen.client()

            def seen(accessible, what):
                where = run.on_screen(accessible)
                self.assertTrue(inside(where, client), f"{what} at {where}, outside {client}")

            # Once round without ticking: every control is reached and shown. Then once more,
            # ticking the right answers on the way, and grading.
            boxes = run.all_boxes()
            names = [box.name for box in boxes]
            right = {run.boxes(q)[k - 1].name for q, k in enumerate(facts["right"], start=1)}
            def control(name):
                return boxes[names.index(name)] if name in names else run.button(name)

            focused = wait_until(run.focused, "the focus", timeout=5)
            visited = [focused]
            for _ in range(len(names) + 1):
                focused = self.focus_after_tab(run, focused)
                seen(control(focused), focused)
                visited.append(focused)
            self.assertEqual(visited, names + ["Оценка", "Выход"])

            mark = None
            for _ in range(len(names) + 2):
                focused = self.focus_after_tab(run, focused)
                accessible = control(focused)
                seen(accessible, focused)
                if focused in right:
                    run.key("space")
                    wait_until(lambda: state(accessible, pyatspi.STATE_CHECKED), focused)
                if focused == "Оценка":
                    run.key("space")
                    mark = wait_until(run.mark, "a mark", timeout=5)
                    label = run.children(run.form, pyatspi.ROLE_LABEL)[0]
                    seen(label, "the mark")
                    break
            self.assertEqual(mark, "5")
            self.shot(run, f"scale-{scale}")
        finally:
            run.end()

    def test_fits_tabs_and_grades(self):
        for program in FACTS:
            for scale in ARGS.scales:
                with self.subTest(program=program, scale=scale):
                    self.check_fits_tabs_and_grades(program, scale)

    def test_palettes_on_screen(self):
        for palette in ["default"] + list(PALETTES):
            with self.subTest(palette=palette):
                self.check_palette(palette)

    def check_palette(self, palette):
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
        run = DesktopRun("Morvela", env, home)
        try:
            wait_until(run.placed, "the window framed and centred", timeout=10)
            wait_until(lambda: run.focused() == run.boxes(1)[0].name, "the focus on Check1")
            self.read_edges(run, [(run.boxes(1)[0], "focused box", 2)])
            run.click(run.boxes(3)[0])
            wait_until(lambda: state(run.boxes(3)[0], pyatspi.STATE_CHECKED), "a ticked box")
            run.button("Оценка").queryComponent().grabFocus()
            wait_until(lambda: run.focused() == "Оценка", "the focus on the grade button")
            self.shot(run, f"palette-{palette}")
            self.read_edges(run, [(run.boxes(2)[0], "unticked box", 1),
                                  (run.boxes(3)[0], "ticked box", 1),
                                  (run.button("Выход"), "button", 1),
                                  (run.button("Оценка"), "focused button", 2)])
        finally:
            run.end()

    def read_edges(self, run, controls):
        """Along the middle row of each control, its outermost edge pixels that stand out 3:1
        from the background just left of it: at its left and right edges (a box's square stands
        in two pixels from them), as many side by side as the edge must be wide."""
        pixel = run.screen.pixels()
        cx, cy, _, _ = run.screen.client()
        for accessible, what, width in controls:
            x, y, w, h = run.on_screen(accessible)
            x, y = x - cx, y - cy
            background = pixel(x - 3, y + h // 2)
            row = [pixel(x + i, y + h // 2) for i in range(w)]
            strong = [i for i, rgb in enumerate(row) if contrast(rgb, background) >= 3]
            self.assertTrue(strong and strong[0] <= 2 and strong[-1] >= w - 3,
                            f"{what}: no edge 3:1 from {background} along {row}")
            for edge in (range(strong[0], strong[0] + width),
                         range(strong[-1] - width + 1, strong[-1] + 1)):
                self.assertTrue(all(i in strong for i in edge),
                                f"{what}: edge under {width} px at 3:1 along {row}")


class BadStartTest(unittest.TestCase):
    def start(self, program, args=(), env=None, cwd=None):
        environment = e2e_test.program_environment(**(env or {}))
        for key, value in list(environment.items()):
            if value is None:
                del environment[key]

        def core_dumps_on():
            resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY,
                                                      resource.RLIM_INFINITY))
        return subprocess.run([os.path.join(ARGS.bin_dir, program), *args], env=environment,
                              cwd=cwd, capture_output=True, text=True, timeout=30,
                              preexec_fn=core_dumps_on)

    def test_arguments_are_refused(self):
        rows = [
            # program, arguments, what the line must say
            ("Morvela", ["1"], 'put its name in quotes: "Morvela 1"'),
            ("Morvela", ["--help"], "takes no arguments"),
            ("Morvela 1", ["-platform", "offscreen"], "takes no arguments"),
        ]
        for program, args, says in rows:
            with self.subTest(program=program, args=args):
                # A display that does not exist: a program that tried to open a window would
                # say so on its second line.
                done = self.start(program, args, {"DISPLAY": ":65000"})
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertIn(says, done.stderr)
                self.assertEqual(done.stdout, "")

    def test_no_display_ends_with_1(self):
        rows = [
            ("no display", {"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": None},
             "could not connect to display"),
            ("no such platform", {"QT_QPA_PLATFORM": "nonesuch"}, "nonesuch"),
        ]
        for name, env, says in rows:
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="morvela-cwd-")
                done = self.start("Morvela", env=env, cwd=folder)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn(says, done.stderr)
                self.assertEqual(os.listdir(folder), [], "a core file or other trace")
                os.rmdir(folder)

    def test_no_dbus_daemon_outside_a_session(self):
        """Without a session bus, the accessibility bridge must not get D-Bus to launch one."""
        x = display.Display()
        home = tempfile.mkdtemp(prefix="morvela-home-")
        env = e2e_test.program_environment(HOME=home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        del env["DBUS_SESSION_BUS_ADDRESS"]
        started = time.time()
        process = subprocess.Popen([os.path.join(ARGS.bin_dir, "Morvela")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            found = wait_until(lambda: subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                capture_output=True, text=True).stdout.split(), "the window", timeout=30)
            window = x.create_resource_object("window", int(found[0]))
            window.send_event(protocol.event.ClientMessage(
                window=window, client_type=x.intern_atom("WM_PROTOCOLS"),
                data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])),
                event_mask=X.NoEventMask)
            x.flush()
            _, errors = process.communicate(timeout=10)
            self.assertEqual(process.returncode, 0, errors)
            # D-Bus's launcher for X sessions claims a selection on the display it serves.
            claimed = [atom for atom in self.session_bus_selections(x)
                       if x.get_selection_owner(atom) != X.NONE]
            self.assertEqual(claimed, [], "a D-Bus daemon was launched for the display")
            # ...and notes its address in the user's own home, whatever HOME says.
            display_number = os.environ["DISPLAY"].lstrip(":").split(".")[0]
            notes = os.path.join(pwd.getpwuid(os.getuid()).pw_dir, ".dbus", "session-bus")
            noted = [name for name in (os.listdir(notes) if os.path.isdir(notes) else [])
                     if name.endswith("-" + display_number)
                     and os.path.getmtime(os.path.join(notes, name)) >= started]
            self.assertEqual(noted, [], "a D-Bus daemon's address noted for the display")
            self.assertEqual([folder for folder, _, _ in os.walk(home)], [home], "a trace in home")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=10)
            x.close()
            shutil.rmtree(home, ignore_errors=True)

    @staticmethod
    def session_bus_selections(x):
        ids = []
        for path in ("/etc/machine-id", "/var/lib/dbus/machine-id"):
            if os.path.exists(path):
                with open(path) as f:
                    ids.append(f.read().strip())
        user = pwd.getpwuid(os.getuid()).pw_name
        return [x.intern_atom(f"_DBUS_SESSION_BUS_SELECTION_{user}_{i}") for i in set(ids)]


def main():
    global ARGS
    parser = e2e_test.arguments()
    parser.add_argument("--size", required=True)
    parser.add_argument("--scales", type=lambda s: [int(n) for n in s.split(",")], default=[1])
    ARGS, _ = parser.parse_known_args()
    e2e_test.run_cases(parser)


if __name__ == "__main__":
    main()
