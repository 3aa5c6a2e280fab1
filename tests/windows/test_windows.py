# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Windows build end to end under Wine, on a private X server in a Wine prefix of its own:
the installer run silently as an administrator deploying to a classroom runs it, its shortcuts
(each program's and the guide's) and uninstall entry, every installed program driven with the
mouse (xdotool), the portable folder started the same way and leaving nothing behind, and the
silent uninstall leaving nothing. The programs are the build's own list (programs.tsv).

The tests run in this file's order, on one prefix: install, use, uninstall.
"""

import hashlib
import os
import subprocess
import tempfile
import zipfile

import pytest

from harness import ENDING_SECONDS, GRADE, close_window, wait_until, xdotool
from wine import Window, build_programs, read_layout, window_named

FOLDER = "C:\\Program Files\\Morvela"
UNINSTALL_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvela"
START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"


# The guide's shortcut as the installer names it on a Russian Windows, and the page it opens.
GUIDE_SHORTCUT = ("Руководство Morvela", "guide\\README.ru.html")


def artefact(options, suffix):
    return os.path.join(options.build_dir, f"morvela-{options.morvela_version}-{suffix}")


def programs(options):
    return build_programs(options.build_dir)


def digests(folder):
    """Each file below a folder, by its path there, with the SHA-256 of its bytes."""
    found = {}
    for where, _, names in os.walk(folder):
        for name in names:
            with open(os.path.join(where, name), "rb") as data:
                found[os.path.relpath(os.path.join(where, name), folder)] = \
                    hashlib.sha256(data.read()).hexdigest()
    return found


def test_silent_install(wine, options):
    done = wine.run(["wine", artefact(options, "setup.exe"), "/S"], timeout=300)
    assert done.returncode == 0, done.stderr
    installed = digests(wine.unix_path(FOLDER))
    # Every file of the build's folder, as it is there; and the uninstaller.
    expected = digests(os.path.join(options.build_dir, "Morvela"))
    assert {name: installed.get(name) for name in expected} == expected
    assert "Uninstall.exe" in installed


def shortcut_target(wine, shortcut):
    link = wine.unix_path(f"{START_MENU}\\{shortcut}.lnk")
    assert os.path.isfile(link), f"no shortcut {shortcut}"
    with open(link, "rb") as data:
        return data.read()


def test_start_menu_shortcut(wine, program):
    name, _ = program
    content = shortcut_target(wine, name)
    path = f"{FOLDER}\\{name}.exe"
    assert path.encode("utf-16-le") in content or path.encode() in content, \
        f"the shortcut {name} does not start {path}"


def test_guide_shortcut(wine):
    shortcut, page = GUIDE_SHORTCUT
    content = shortcut_target(wine, shortcut)
    path = f"{FOLDER}\\{page}"
    assert path.encode("utf-16-le") in content or path.encode() in content, \
        f"the shortcut {shortcut} does not open {path}"


def test_uninstall_entry(wine, options):
    entry = wine.registry(UNINSTALL_KEY)
    assert entry is not None, "no entry in Programs and Features"
    assert entry["DisplayName"] == "Morvela"
    assert entry["DisplayVersion"] == options.morvela_version
    assert entry["Publisher"] == "The Morvela developers"
    first, _ = programs(options)[0]
    assert entry["DisplayIcon"] == f"{FOLDER}\\{first}.exe,0"
    # Both run the uninstaller in place, so that whoever runs them gets its status.
    assert entry["UninstallString"] == f'"{FOLDER}\\Uninstall.exe" _?={FOLDER}'
    # What a deployment tool runs to remove it from a classroom: without a question.
    assert entry["QuietUninstallString"] == f'"{FOLDER}\\Uninstall.exe" /S _?={FOLDER}'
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
        wine.end(run)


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


def unquoted_names(options):
    """Each program whose name is another's followed by a blank and a word: the other, and that
    word, which an unquoted name passes to it as an argument."""
    names = [name for name, _ in programs(options)]
    return [(shorter, longer[len(shorter) + 1:], longer) for shorter in names for longer in names
            if longer.startswith(shorter + " ") and " " not in longer[len(shorter) + 1:]]


@pytest.mark.parametrize("typed", ["the file's path", "typed in a command prompt"])
def test_unquoted_name_of_the_other_program(wine, options, typed):
    pairs = unquoted_names(options)
    assert pairs, "no program's name is another's followed by a word"
    for shorter, word, longer in pairs:
        # In a command prompt, in the programs' folder, as a teacher types it: without the ".exe".
        command = ([f"{FOLDER}\\{shorter}.exe", word] if typed == "the file's path"
                   else ["cmd", "/c", shorter, word])
        run = wine.start_program(*command, cwd=FOLDER,
                                 env={"LANG": "en_GB.UTF-8", "LC_ALL": "en_GB.UTF-8"})
        _, error = run.communicate(timeout=60)
        wine.wait()
        assert run.returncode == 2, error
        assert f'to start "{longer}", put its name in quotes: "{longer}"' in error, error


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


def test_silent_uninstall(wine, options):
    done = wine.run(["wine", f"{FOLDER}\\Uninstall.exe", "/S"], timeout=300)
    assert done.returncode == 0, done.stderr
    assert not os.path.exists(wine.unix_path(FOLDER)), "the folder is left"
    for shortcut in [name for name, _ in programs(options)] + [GUIDE_SHORTCUT[0]]:
        assert not os.path.exists(wine.unix_path(f"{START_MENU}\\{shortcut}.lnk")), shortcut
    assert wine.registry(UNINSTALL_KEY) is None, "the uninstall entry is left"
