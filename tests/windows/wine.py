# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""A private Windows desktop under Wine for the end-to-end tests: an X server of its own (Xvfb)
and a Wine prefix of its own, both made for the run and ended or removed, by PID, at its end; and
the window of a program read from the X server, pixel by pixel, as Wine draws it.

    desktop = WineDesktop.start(size="1280x1024")
    desktop.run(args, **popen) -> CompletedProcess, once every process it started has ended
    desktop.start_program(windows_path, *args, cwd=windows_folder) -> Popen of wine running it
    desktop.unix_path(windows_path) -> where a C: path lies in the prefix
    desktop.registry(key, wait=True) -> {value name: data} from reg query
    desktop.end(popen) -> kills a program still running, then waits for the prefix
    desktop.stop()
    Window(window_id) -> .geometry() .pixels(x, y, w, h) (RGB tuples, row by row)
    read_layout(content_file) -> {control name: (x, y, width, height)} in the window
    build_programs(build_dir) -> [(name, row)]: the build's programs (its programs.tsv)
    parametrize_programs(metafunc) -> a test's "program" argument, (name, row), for each program
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

from Xlib import X, display, error

from harness import read_programs, wait_until


class WineDesktop:
    def __init__(self, folder, xvfb, number):
        self.folder = folder
        self.xvfb = xvfb
        self.env = {
            "PATH": os.environ["PATH"],
            "HOME": os.path.join(folder, "home"),
            "DISPLAY": f":{number}",
            "WINEPREFIX": os.path.join(folder, "prefix"),
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No .NET or browser runtime to offer to download: the programs need neither.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            # Russian Windows, as the schools have it.
            "LANG": "ru_RU.UTF-8",
            "LC_ALL": "ru_RU.UTF-8",
        }
        os.environ["DISPLAY"] = self.env["DISPLAY"]

    @classmethod
    def start(cls, size):
        folder = tempfile.mkdtemp(prefix="morvela-wine-")
        os.makedirs(os.path.join(folder, "home"))
        locales = russian_locale(folder)
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as answer:
            number = answer.readline().strip()
        assert number, "Xvfb did not start"
        desktop = cls(folder, xvfb, number)
        if locales:
            desktop.env["LOCPATH"] = locales
        desktop.run(["wineboot", "--init"], timeout=120)
        return desktop

    def run(self, args, timeout=120, wait=True, **popen):
        """wait=False while a program of the prefix goes on running: for this command only."""
        done = subprocess.run(args, env=self.env, capture_output=True, timeout=timeout, **popen)
        if wait:
            self.wait()
        return done

    def wait(self):
        """Until every process in the prefix has ended (an uninstaller goes on in a copy of
        itself after the one started has ended)."""
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def start_program(self, path, *args, env=None, cwd=None):
        """cwd, a C: path, is the program's current folder."""
        return subprocess.Popen(["wine", path, *args], env={**self.env, **(env or {})},
                                cwd=cwd and self.unix_path(cwd), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def end(self, run):
        """After a program started here: killed if it is still running, and every process of
        the prefix ended."""
        if run.poll() is None:
            run.kill()
        run.wait(timeout=60)
        self.wait()

    def unix_path(self, windows_path):
        assert windows_path[:3].upper() == "C:\\", windows_path
        return os.path.join(self.env["WINEPREFIX"], "drive_c", *windows_path[3:].split("\\"))

    def registry(self, key, wait=True):
        done = self.run(["wine", "reg", "query", key], wait=wait)
        if done.returncode != 0:
            return None
        values = {}
        # reg writes in the console's code page, which is not UTF-8 for every locale.
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            match = re.match(r"\s+(\S+)\s+(REG_\w+)\s+(.*)$", line)
            if match:
                values[match.group(1)] = match.group(3).strip()
        return values

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=60)
        self.xvfb.terminate()
        self.xvfb.wait(timeout=30)
        shutil.rmtree(self.folder, ignore_errors=True)


def russian_locale(folder):
    """Where the system has no Russian UTF-8 locale, one made in the run's folder, for LOCPATH:
    without it Wine's file names are not UTF-8 and a name in Cyrillic (a shortcut's) cannot be
    made, while Windows itself makes it. None where the system has one."""
    have = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split()
    if any(name.lower().replace("-", "") == "ru_ru.utf8" for name in have):
        return None
    locales = os.path.join(folder, "locales")
    os.makedirs(locales)
    made = subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                           os.path.join(locales, "ru_RU.UTF-8")], capture_output=True, text=True)
    assert made.returncode == 0, f"localedef (package locales): {made.stdout}{made.stderr}"
    return locales


def window_named(title, timeout=60):
    """The X window of the mapped top-level window of that title (its UTF-8 name, as Wine sets
    it; the locale's name would not hold Cyrillic in every locale), once there is one."""
    def find():
        x = display.Display()
        try:
            utf8 = x.intern_atom("UTF8_STRING")
            name = x.intern_atom("_NET_WM_NAME")
            for window in x.screen().root.query_tree().children:
                try:
                    attributes = window.get_attributes()
                    value = window.get_full_property(name, utf8)
                except error.BadWindow:
                    continue  # gone meanwhile
                if (attributes.map_state == X.IsViewable and value is not None
                        and value.value.decode("utf-8", "replace") == title):
                    return window.id
            return None
        finally:
            x.close()
    return wait_until(find, f"a window named {title}", timeout=timeout)


class Window:
    def __init__(self, window_id):
        self.id = window_id

    def geometry(self):
        """(left, top, width, height) of the window on the screen."""
        x = display.Display()
        try:
            window = x.create_resource_object("window", self.id)
            geometry = window.get_geometry()
            origin = window.translate_coords(x.screen().root, 0, 0)
            return (-origin.x, -origin.y, geometry.width, geometry.height)
        finally:
            x.close()

    def pixels(self, left, top, width, height):
        x = display.Display()
        try:
            window = x.create_resource_object("window", self.id)
            image = window.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
            data = image.data
            return [[(data[(row * width + column) * 4 + 2], data[(row * width + column) * 4 + 1],
                      data[(row * width + column) * 4]) for column in range(width)]
                    for row in range(height)]
        finally:
            x.close()


def read_layout(content_file):
    """Each control's rectangle in the window, from the reviewed copy of its content: the frames
    and what lies on the window directly are placed in its client area, the boxes and labels in
    their frame."""
    places = {}
    parents = {}
    pattern = re.compile(r"^(\w+) in (\w+) at (-?\d+),(-?\d+) (\d+)x(\d+)")
    with open(content_file, encoding="utf-8") as lines:
        for line in lines:
            match = pattern.match(line)
            if match:
                name, parent = match.group(1), match.group(2)
                places[name] = tuple(int(match.group(i)) for i in range(3, 7))
                parents[name] = parent
    layout = {}
    for name, (x, y, width, height) in places.items():
        parent = parents[name]
        while parent in places:
            x += places[parent][0]
            y += places[parent][1]
            parent = parents[parent]
        layout[name] = (x, y, width, height)
    return layout


def build_programs(build_dir):
    """The programs of a build, as (file name without .exe, test row), in their order."""
    return read_programs(os.path.join(build_dir, "programs.tsv"))


def parametrize_programs(metafunc):
    """Runs a test that takes "program" once for each program of the Windows build (its
    programs.tsv), as (file name, test row), named by the row."""
    if "program" not in metafunc.fixturenames:
        return
    programs = build_programs(metafunc.config.getoption("build_dir"))
    metafunc.parametrize("program", programs, ids=[row for _, row in programs])
