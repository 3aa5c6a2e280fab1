# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Windows build end to end under Wine, on a private X server in a Wine prefix of its own:
the installer run silently as an administrator deploying to a classroom runs it, its shortcuts
and uninstall entry, both installed programs driven with the mouse (xdotool), the portable folder
started the same way and leaving nothing behind, and the silent uninstall leaving nothing.

The tests run in this file's order, on one prefix: install, use, uninstall.
"""

import os
import subprocess
import tempfile
import zipfile

import pytest

from harness import ENDING_SECONDS, GRADE, close_window, wait_until, xdotool
from wine import Window, read_layout, window_named

FOLDER = "C:\\Program Files\\Morvela"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvela"
START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"


def artefact(options, suffix):
    return os.path.join(options.build_dir, f"morvela-{options.morvela_version}-{suffix}")


def test_silent_install(wine, options):
    done = wine.run(["wine", artefact(options, "setup.exe"), "/S"], timeout=300)
    assert done.returncode == 0, done.stderr
    for name in ("Morvela.exe", "Morvela 1.exe", "Uninstall.exe", "Qt6Widgets.dll",
                 "platforms\\qwindows.dll", "COPYING.txt"):
        assert os.path.isfile(wine.unix_path(f"{FOLDER}\\{name}")), name


@pytest.mark.parametrize("shortcut, target", [("Morvela", "Morvela.exe"),
                                              ("Morvela 1", "Morvela 1.exe")])
def test_start_menu_shortcut(wine, shortcut, target):
    link = wine.unix_path(f"{START_MENU}\\{shortcut}.lnk")
    assert os.path.isfile(link), f"no shortcut {shortcut}"
    with open(link, "rb") as data:
        content = data.read()
    path = f"{FOLDER}\\{target}"
    assert path.encode("utf-16-le") in content or path.encode() in content, \
        f"the shortcut {shortcut} does not start {path}"


def test_uninstall_entry(wine, options):
    entry = wine.registry(UNINSTALL_KEY)
    assert entry is not None, "no entry in Programs and Features"
    assert entry["DisplayName"] == "Morvela"
    assert entry["DisplayVersion"] == options.morvela_version
    assert entry["Publisher"] == "The Morvela developers"
    assert entry["DisplayIcon"] == f"{FOLDER}\\Morvela.exe,0"
    assert entry["UninstallString"] == f'"{FOLDER}\\Uninstall.exe"'
    # In KiB, about the size of the folder.
    size = int(entry["EstimatedSize"], 0)
    folder = wine.unix_path(FOLDER)
    total = sum(os.path.getsize(os.path.join(where, name))
                for where, _, names in os.walk(folder) for name in names)
    assert abs(size - total / 1024) < 0.2 * total / 1024, (size, total)


def box_shown(window, rect):
    """Whether a check box is drawn at its place: its square differs from the frame around it."""
    x, y, width, height = rect
    background = window.pixels(x - 6, y + height // 2, 1, 1)[0][0]
    pixels = [pixel for row in window.pixels(x, y, width, height) for pixel in row]
    return sum(pixel != background for pixel in pixels) > len(pixels) // 5


def box_checked(window, rect):
    """Whether a tick is drawn inside a box: dark pixels inside its white square."""
    x, y, width, height = rect
    inside = window.pixels(x + 4, y + 4, width - 8, height - 8)
    return sum(sum(pixel) < 300 for row in inside for pixel in row) >= 4


def picture(window, rect):
    return window.pixels(*rect)


def blank(pixels):
    return len({pixel for row in pixels for pixel in row}) == 1


def click(window, rect):
    x, y, width, height = rect
    xdotool("mousemove", "--window", str(window.id), str(x + width // 2), str(y + height // 2),
            "click", "1")


def assert_boxes(window, layout, boxes, checked=None):
    for k, name in enumerate(boxes, start=1):
        showing = checked is None or k == checked
        wait_until(lambda: box_shown(window, layout[name]) == showing,
                   f"{name} {'shown' if showing else 'hidden'}", timeout=5)
        assert box_checked(window, layout[name]) == (k == checked), name


def question_boxes(layout, sets):
    """The boxes of each question from the top, by their place: frame by frame."""
    frames = sorted((name for name in layout if name.startswith("Frame")),
                    key=lambda name: layout[name][1])
    questions = []
    for frame in frames:
        fx, fy, fw, fh = layout[frame]
        boxes = [name for name in layout if name.startswith("Check")
                 and fx <= layout[name][0] < fx + fw and fy <= layout[name][1] < fy + fh]
        questions.append(sorted(boxes, key=lambda name: layout[name][1]))
    assert [len(boxes) for boxes in questions] == sets["options"]
    return questions


def drive(wine, options, facts, program, path, shot_name):
    """Starts a program, checks its window and takes its test with the mouse; closes it."""
    name, row = program
    sets = facts[row]
    layout = read_layout(os.path.join(options.content_dir, f"{row}.txt"))
    run = wine.start_program(path)
    try:
        window = Window(window_named("Тест"))
        wait_until(lambda: box_shown(window, layout["Check1"]), "the window drawn", timeout=30)
        geometry = window.geometry()
        assert geometry[2:] == (882, 719), f"{name}: window of {geometry[2:]}"
        questions = question_boxes(layout, sets)
        for boxes in questions:
            assert_boxes(window, layout, boxes)
        assert blank(picture(window, layout["Label18"])), "a mark before grading"

        for boxes, right in zip(questions, sets["right"]):
            click(window, layout[boxes[right - 1]])
            assert_boxes(window, layout, boxes, checked=right)
            # Unticked, the other boxes are back.
            click(window, layout[boxes[right - 1]])
            assert_boxes(window, layout, boxes)
            click(window, layout[boxes[right - 1]])
            assert_boxes(window, layout, boxes, checked=right)

        click(window, layout["Command1"])
        wait_until(lambda: not blank(picture(window, layout["Label18"])), "the mark drawn")
        five = picture(window, layout["Label18"])
        # One wrong answer: another mark.
        first = questions[0]
        right = sets["right"][0]
        wrong = 1 if right != 1 else 2
        click(window, layout[first[right - 1]])
        click(window, layout[first[wrong - 1]])
        assert_boxes(window, layout, first, checked=wrong)
        click(window, layout["Command1"])
        wait_until(lambda: picture(window, layout["Label18"]) != five, "another mark drawn")

        os.makedirs(options.shot_dir, exist_ok=True)
        subprocess.run([options.window_shot, str(window.id),
                        os.path.join(options.shot_dir, shot_name)], check=True,
                       env={**os.environ, "QT_QPA_PLATFORM": "xcb"}, capture_output=True)

        close_window(window.id)
        assert run.wait(timeout=ENDING_SECONDS) == 0, run.stderr.read()
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
        wine.wait()


def test_installed_program(wine, options, facts, program):
    name, row = program
    drive(wine, options, facts, program, f"{FOLDER}\\{name}.exe", f"{row}.png")


@pytest.mark.parametrize("language, line", [
    ("ru_RU.UTF-8", "программа не принимает аргументов"),
    ("en_GB.UTF-8", "this program takes no arguments"),
], ids=["Russian Windows", "English Windows"])
def test_argument_refused(wine, program, language, line):
    name, _ = program
    run = wine.start_program(f"{FOLDER}\\{name}.exe", "--help",
                             env={"LANG": language, "LC_ALL": language})
    _, error = run.communicate(timeout=60)
    wine.wait()
    assert run.returncode == 2
    assert f"{name}.exe: {line}" in error


@pytest.mark.parametrize("command", [
    [f"{FOLDER}\\Morvela.exe", "1"],
    # As a teacher types it in a command prompt, in the programs' folder: without the ".exe".
    ["cmd", "/c", "Morvela", "1"],
], ids=["the file's path", "typed in a command prompt"])
def test_unquoted_name_of_the_other_program(wine, command):
    run = wine.start_program(*command, cwd=FOLDER,
                             env={"LANG": "en_GB.UTF-8", "LC_ALL": "en_GB.UTF-8"})
    _, error = run.communicate(timeout=60)
    wine.wait()
    assert run.returncode == 2, error
    assert 'to start "Morvela 1", put its name in quotes: "Morvela 1"' in error, error


def tree(folder):
    return {os.path.relpath(os.path.join(where, name), folder): os.path.getsize(os.path.join(where, name))
            for where, _, names in os.walk(folder) for name in names}


def test_portable_folder(wine, options, facts, program):
    name, row = program
    with tempfile.TemporaryDirectory(prefix="morvela-usb-") as stick:
        with zipfile.ZipFile(artefact(options, "windows.zip")) as archive:
            archive.extractall(stick)
        folder = os.path.join(stick, "Morvela")
        for each in tree(folder):
            os.chmod(os.path.join(folder, each), 0o755)
        users = os.path.join(wine.env["WINEPREFIX"], "drive_c", "users")
        before = tree(folder), tree(users)
        drive(wine, options, facts, program, os.path.join(folder, f"{name}.exe"),
              f"{row}-portable.png")
        assert (tree(folder), tree(users)) == before, "the portable run wrote something"


def test_silent_uninstall(wine):
    done = wine.run(["wine", f"{FOLDER}\\Uninstall.exe", "/S"], timeout=300)
    assert done.returncode == 0, done.stderr
    assert not os.path.exists(wine.unix_path(FOLDER)), "the folder is left"
    for shortcut in ("Morvela", "Morvela 1"):
        assert not os.path.exists(wine.unix_path(f"{START_MENU}\\{shortcut}.lnk")), shortcut
    assert wine.registry(UNINSTALL_KEY) is None, "the uninstall entry is left"
