# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The installer as a deployment tool runs it, silently, under Wine: every refusal has its own
exit status and leaves the machine as it was (no file, entry or shortcut of a half installation),
an upgrade goes where the installed version lies and removes the files it no longer ships, and an
uninstaller removes only its own installation. Installers of an older and a newer version are made
from the same script and the same folder, for the test.

Each test starts from a prefix with nothing of the programs in it, and leaves it so.
"""

import hashlib
import os
import shutil
import subprocess

import pytest

from harness import close_window, wait_until
from wine import build_programs, window_named

FOLDER = "C:\\Program Files\\Morvela"
KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvela"
START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"
# The folders the tests choose, all below one, removed after each test.
PLACES = "C:\\Places"
# Where the uninstaller is tested in place: wine quotes an argument with a space, and NSIS knows
# no quoted _?=.
INSTALLED = f"{PLACES}\\Installed"
OLDER, NEWER = "0.9.0", "9.0.0"
# A file the older version ships and the current one no longer does.
RETIRED = "retired\\notes.txt"

# The drive the tests map to an empty folder of their own: a new data drive, an empty share.
EMPTY_DRIVE = "D:"
# Windows' limit on a path, its final NUL included.
MAX_PATH = 260

THIRD = "Third program.exe"
# The guide's shortcut and the file it opens, in the installer's language.
GUIDES = {"ru_RU.UTF-8": ("Руководство Morvela.lnk", "README.ru.html"),
          "en_GB.UTF-8": ("Morvela guide.lnk", "README.html")}

STATUS_FAILED = 2
STATUS_FOLDER = 3
STATUS_IN_USE = 4
STATUS_NEWER_INSTALLED = 5
STATUS_OTHER_FOLDER = 6
STATUS_NOT_THIS_INSTALLATION = 7
STATUS_NO_RIGHTS = 8

# The installation for the user alone: its entry, below her own folders (user_places).
USER_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Morvela"


def programs(options):
    return [f"{name}.exe" for name, _ in build_programs(options.build_dir)]


@pytest.fixture(scope="session")
def installers(options, tmp_path_factory):
    """{version: installer}: the build's, an older one with a file the build no longer ships, and
    a newer one with a third program."""
    made = {options.morvela_version: options.installer or os.path.join(
        options.build_dir, f"morvela-{options.morvela_version}-setup.exe")}
    runs = []
    for version in (OLDER, NEWER):
        place = tmp_path_factory.mktemp(version)
        folder = place / "Morvela"
        shutil.copytree(os.path.join(options.build_dir, "Morvela"), folder)
        names = programs(options)
        if version == OLDER:
            (folder / "retired").mkdir()
            (folder / "retired" / "notes.txt").write_text("shipped by the older version only\n")
        else:
            shutil.copy(folder / names[0], folder / THIRD)
            names.append(THIRD)
        made[version] = str(place / f"morvela-{version}-setup.exe")
        runs.append(subprocess.Popen(
            [options.make_installer, str(folder), version, options.icon, made[version], *names],
            env={**os.environ, "MAKENSIS": options.makensis},
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True))
    for run in runs:
        output, _ = run.communicate(timeout=600)
        assert run.returncode == 0, output
    return made


def unix(wine, path):
    if path[:2].upper() == EMPTY_DRIVE:
        return os.path.join(wine.env["WINEPREFIX"], "dosdevices", EMPTY_DRIVE.lower(),
                            *path[3:].split("\\"))
    return wine.unix_path(path)


def snapshot(wine, *folders, wait=True):
    """Every file below the folders and the Start menu, with its size, time and content, and the
    uninstall entry (wait=False while a program runs)."""
    files = {}
    for folder in (*folders, START_MENU):
        top = unix(wine, folder)
        for where, _, names in os.walk(top):
            for name in names:
                path = os.path.join(where, name)
                with open(path, "rb") as data:
                    digest = hashlib.sha256(data.read()).hexdigest()
                status = os.stat(path)
                files[path] = (status.st_size, status.st_mtime_ns, digest)
    return files, wine.registry(KEY, wait=wait)


def shortcuts(wine, menu=START_MENU):
    top = unix(wine, menu)
    if not os.path.isdir(top):
        return []
    return sorted(name for name in os.listdir(top) if name.endswith(".lnk"))


def shortcut_targets(wine, name, menu=START_MENU):
    with open(os.path.join(unix(wine, menu), name), "rb") as data:
        return data.read()


@pytest.fixture(scope="session")
def user_places(wine):
    """(folder, Start menu): where an installation for the prefix's user alone goes, as Wine
    names that user's folders."""
    done = wine.run(["wine", "cmd", "/c", "echo %LOCALAPPDATA%^|%APPDATA%"])
    local, roaming = done.stdout.decode().strip().split("|")
    assert local.startswith("C:\\") and roaming.startswith("C:\\"), done.stdout
    return (f"{local}\\Programs\\Morvela",
            f"{roaming}\\Microsoft\\Windows\\Start Menu\\Programs")


def run(wine, *command):
    done = wine.run(["wine", *command], timeout=300)
    # Shown with a failing test: what Wine said, where a status is not the one expected.
    print(f"{' '.join(command)}: status {done.returncode}\n{done.stderr.decode(errors='replace')}")
    return done.returncode


def run_beside(wine, *command):
    """Runs a command while a program of the prefix goes on running: waits for the command, and
    for the copy of itself an uninstaller goes on in, not for every process of the prefix."""
    status = wine.run(["wine", *command], timeout=300, wait=False).returncode
    wait_until(lambda: not uninstaller_copies(wine), "the uninstaller's copy to end", timeout=120)
    return status


def uninstaller_copies(wine):
    """The processes of the prefix that are an uninstaller's copy of itself in the temporary
    folder (NSIS names it Un_A.exe)."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as data:
                command = data.read()
            with open(f"/proc/{pid}/environ", "rb") as data:
                environment = data.read().split(b"\0")
        except OSError:
            continue
        if (b"Un_A.exe" in command
                and b"WINEPREFIX=" + wine.env["WINEPREFIX"].encode() in environment):
            found.append(pid)
    return found


def write_entry_command(wine, value, key=KEY):
    """A batch file running the uninstall entry's command line as it stands, as a tool runs it
    (wine would quote an argument holding a space): cmd waits for the program it starts and ends
    with its status. Its Windows path."""
    command = wine.registry(key, wait=False)[value]
    batch = f"{PLACES}\\entry.cmd"
    with open(unix(wine, batch), "w", newline="\r\n") as script:
        script.write(f"@{command}\n")
    return batch


def run_entry(wine, value="QuietUninstallString", wait=True, key=KEY):
    """The status of the entry's command; wait=False while a program of the prefix runs."""
    batch = write_entry_command(wine, value, key)
    done = wine.run(["wine", "cmd", "/c", batch], timeout=300, wait=wait)
    print(f"{value}: status {done.returncode}\n{done.stderr.decode(errors='replace')}")
    return done.returncode


def install(wine, installer, *arguments):
    return run(wine, installer, "/S", *arguments)


def assert_installed(wine, options, folder, version, key=KEY, menu=START_MENU):
    entry = wine.registry(key)
    assert entry is not None, "no uninstall entry"
    assert entry["DisplayVersion"] == version
    assert entry["InstallLocation"] == folder
    assert entry["UninstallString"] == f'"{folder}\\Uninstall.exe" _?={folder}'
    shipped = os.path.join(options.build_dir, "Morvela")
    for where, _, names in os.walk(shipped):
        for name in names:
            relative = os.path.relpath(os.path.join(where, name), shipped)
            assert os.path.isfile(os.path.join(unix(wine, folder), relative)), relative
    assert os.path.isfile(unix(wine, f"{folder}\\Uninstall.exe"))
    for program in programs(options):
        link = program[:-len(".exe")] + ".lnk"
        assert link in shortcuts(wine, menu), link
        target = f"{folder}\\{program}"
        content = shortcut_targets(wine, link, menu)
        assert target.encode("utf-16-le") in content or target.encode() in content, link


def assert_nothing_installed(wine, *folders):
    assert wine.registry(KEY) is None, "an uninstall entry"
    assert shortcuts(wine) == [], "shortcuts"
    assert not os.path.exists(unix(wine, FOLDER)), "installed into Program Files"
    for folder in folders:
        path = unix(wine, folder)
        assert not os.path.isdir(path) or os.listdir(path) == [], f"files in {folder}"


def lock(path):
    """Makes a folder or file unchangeable even by root (chattr +i on ext4), or else read-only;
    and checks that it took."""
    if os.geteuid() == 0:
        subprocess.run(["chattr", "+i", path], check=True)
    else:
        os.chmod(path, 0o555)
    probe = os.path.join(path, "probe") if os.path.isdir(path) else path
    with pytest.raises(PermissionError):
        with open(probe, "a"):
            pass


def unlock(path):
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-i", path], check=True)
    else:
        os.chmod(path, 0o755)


@pytest.fixture
def locked():
    """Locks paths for a test; unlocks them at its end, however it ends."""
    paths = []

    def add(path):
        lock(path)
        paths.append(path)
    yield add
    for path in paths:
        unlock(path)


@pytest.fixture(autouse=True)
def clean_prefix(wine, user_places):
    """Each test from a prefix with none of the programs, their entries or their shortcuts, for
    all users or for the user alone."""
    user_folder, user_menu = user_places
    os.makedirs(unix(wine, PLACES), exist_ok=True)
    before = {menu: set(shortcuts(wine, menu)) for menu in (START_MENU, user_menu)}
    yield
    for folder in (FOLDER, PLACES, user_folder):
        shutil.rmtree(unix(wine, folder), ignore_errors=True)
    for menu, kept in before.items():
        for name in set(shortcuts(wine, menu)) - kept:
            os.remove(os.path.join(unix(wine, menu), name))
    for key in (KEY, USER_KEY):
        wine.run(["wine", "reg", "delete", key, "/f"])


def too_long(wine):
    # Short enough for the folder, not for the files below it: 232 characters.
    return PLACES + "".join("\\" + "d" * 44 for _ in range(5))


@pytest.mark.parametrize("target", [
    "locked folder", "folder in a locked folder", "no such drive", "a file", "too long"])
def test_unusable_folder_refused(wine, options, installers, locked, target):
    """Refused before anything is copied: no file, entry or shortcut, not Program Files instead."""
    folder = {
        "locked folder": f"{PLACES}\\Locked",
        "folder in a locked folder": f"{PLACES}\\Locked\\Morvela",
        "no such drive": "Q:\\Morvela",
        "a file": f"{PLACES}\\notes.txt",
        "too long": too_long(wine),
    }[target]
    os.makedirs(unix(wine, f"{PLACES}\\Locked"))
    with open(unix(wine, f"{PLACES}\\notes.txt"), "w") as notes:
        notes.write("a teacher's notes\n")
    locked(unix(wine, f"{PLACES}\\Locked"))
    before = snapshot(wine, PLACES)
    status = install(wine, installers[options.morvela_version], f"/D={folder}")
    assert status == STATUS_FOLDER
    assert snapshot(wine, PLACES) == before
    assert_nothing_installed(wine)
    if target == "too long":
        assert not os.path.exists(unix(wine, folder))


@pytest.fixture
def empty_drive(wine, tmp_path):
    """D: mapped to an empty folder of the test's own, as a new data drive or an empty share is
    (its root holds nothing, not even "." and ".."); unmapped at the end. The folder."""
    root = tmp_path / "drive-d"
    root.mkdir()
    link = os.path.join(wine.env["WINEPREFIX"], "dosdevices", EMPTY_DRIVE.lower())
    os.symlink(root, link)
    yield root
    os.remove(link)


def test_install_on_an_empty_drive(wine, options, installers, empty_drive):
    """A drive is there when Windows says so, however empty its root: installed there, and the
    entry's uninstall leaves the drive empty again."""
    folder = f"{EMPTY_DRIVE}\\Morvela"
    assert install(wine, installers[options.morvela_version], f"/D={folder}") == 0
    assert_installed(wine, options, folder, options.morvela_version)
    assert run_entry(wine) == 0
    assert os.listdir(empty_drive) == []
    assert_uninstalled(wine, folder)


def shipped_paths(options):
    """The paths below the folder of every file installed, the uninstaller's included."""
    shipped = os.path.join(options.build_dir, "Morvela")
    return ["Uninstall.exe"] + [
        os.path.relpath(os.path.join(where, name), shipped).replace(os.sep, "\\")
        for where, _, names in os.walk(shipped) for name in names]


@pytest.mark.parametrize("beyond, status", [(0, 0), (1, STATUS_FOLDER)],
                         ids=["longest folder", "a character longer"])
def test_longest_folder(wine, options, installers, beyond, status):
    """The longest folder taken leaves room for the deepest file below it within Windows' limit;
    that file is one of the programs' (a plugin), not the guide's or a licence's, whose depth
    would shorten the folders a school may choose for nothing."""
    paths = shipped_paths(options)
    deepest = max(paths, key=len)
    programs_deepest = max((path for path in paths if path.lower().endswith((".exe", ".dll"))),
                           key=len)
    assert len(deepest) == len(programs_deepest), f"{deepest} lies deeper than {programs_deepest}"
    # The backslash between and the final NUL.
    length = MAX_PATH - len(deepest) - 2 + beyond
    folder = f"{PLACES}\\" + "d" * (length - len(PLACES) - 1)
    assert install(wine, installers[options.morvela_version], f"/D={folder}") == status
    if status == 0:
        assert_installed(wine, options, folder, options.morvela_version)
    else:
        assert_nothing_installed(wine, folder)


@pytest.fixture
def running(wine, options):
    """Starts the first program of the installation in Program Files; ends it at the end."""
    def start(folder):
        program = wine.start_program(f"{folder}\\{programs(options)[0]}")
        started.append(program)
        return window_named("Тест")
    started = []
    yield start
    for program in started:
        if program.poll() is None:
            program.kill()
        program.wait(timeout=60)
    wine.wait()


def test_install_while_running_refused(wine, options, installers, running):
    assert install(wine, installers[options.morvela_version]) == 0
    window = running(FOLDER)
    before = snapshot(wine, FOLDER, wait=False)
    assert run_beside(wine, installers[NEWER], "/S") == STATUS_IN_USE
    assert snapshot(wine, FOLDER, wait=False) == before
    close_window(window)


def test_uninstall_while_running_refused(wine, options, installers, running):
    assert install(wine, installers[options.morvela_version], f"/D={INSTALLED}") == 0
    window = running(INSTALLED)
    before = snapshot(wine, INSTALLED, wait=False)
    # Its status reaches the caller only when it runs in place, with _?=.
    status = run_beside(wine, f"{INSTALLED}\\Uninstall.exe", "/S", f"_?={INSTALLED}")
    assert status == STATUS_IN_USE
    assert snapshot(wine, INSTALLED, wait=False) == before
    # Without _?=, as the entry ran it before, it goes on in a copy of itself, which removes
    # nothing either.
    run_beside(wine, f"{INSTALLED}\\Uninstall.exe", "/S")
    assert snapshot(wine, INSTALLED, wait=False) == before
    close_window(window)


def assert_uninstalled(wine, folder):
    path = unix(wine, folder)
    assert not os.path.exists(path), f"{folder} left: {os.listdir(path)}"
    assert wine.registry(KEY) is None, "the uninstall entry left"
    assert shortcuts(wine) == [], "shortcuts left"


def test_entry_quiet_uninstall_status(wine, options, installers, running):
    """The entry's quiet command, as a deployment tool runs it: refused with 4 while a pupil has
    a program open, nothing removed and the entry kept for the next try; once it is closed, 0 and
    nothing left, the folder and Uninstall.exe included."""
    assert install(wine, installers[options.morvela_version]) == 0
    window = running(FOLDER)
    before = snapshot(wine, FOLDER, wait=False)
    assert run_entry(wine, wait=False) == STATUS_IN_USE
    assert snapshot(wine, FOLDER, wait=False) == before
    close_window(window)
    wine.wait()
    assert run_entry(wine) == 0
    assert_uninstalled(wine, FOLDER)


@pytest.fixture
def holder(wine, options, tmp_path):
    """Starts a Windows program that holds a file open, as an editor or a virus scanner may,
    sharing it for reading only (so that it cannot be deleted), and writes its process id beside
    itself once it does; ends it at the end. start(windows_path) -> (Popen, process id)."""
    script = tmp_path / "holder.nsi"
    program = tmp_path / "holder.exe"
    script.write_text(f"""Unicode true
Target amd64-unicode
OutFile "{program}"
SilentInstall silent
RequestExecutionLevel user
!include "FileFunc.nsh"
Section
    ${{GetParameters}} $0
    ; wine quotes a path holding a space.
    StrCpy $2 $0 1
    StrCmp $2 '"' 0 +2
    StrCpy $0 $0 -1 1
    ; GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING
    System::Call 'kernel32::CreateFileW(w r0, i 0x80000000, i 1, p 0, i 3, i 0, p 0) p .r1'
    System::Call 'kernel32::GetCurrentProcessId() i .r2'
    StrCmp $1 -1 0 +2
    StrCpy $2 "not opened"
    FileOpen $3 "$EXEPATH.pid" w
    FileWrite $3 "$2"
    FileClose $3
    Sleep 600000
SectionEnd
""")
    subprocess.run([options.makensis, "-V2", str(script)], check=True, timeout=120)
    started = []

    def start(path):
        pid_file = tmp_path / "holder.exe.pid"
        run = subprocess.Popen(["wine", f"Z:{program}", path], env=wine.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        started.append(run)
        pid = wait_until(lambda: pid_file.is_file() and pid_file.read_text(),
                         "the holder to open its file", timeout=60)
        pid_file.unlink()
        assert pid.isdigit(), f"{path}: {pid}"
        return run, int(pid)
    yield start
    for run in started:
        wine.end(run)


def test_entry_quiet_uninstall_file_held_open(wine, options, installers, holder):
    """A file that cannot be removed, held open by another program: 2 and nothing removed, the
    entry and the shortcuts kept, so that the same command, run again once it is closed, removes
    all."""
    assert install(wine, installers[options.morvela_version]) == 0
    program, _ = holder(f"{FOLDER}\\guide\\README.ru.html")
    before = snapshot(wine, FOLDER, wait=False)
    assert run_entry(wine, wait=False) == STATUS_FAILED
    assert snapshot(wine, FOLDER, wait=False) == before
    wine.end(program)
    assert run_entry(wine) == 0
    assert_uninstalled(wine, FOLDER)


def test_entry_interactive_uninstall_waits(wine, options, installers):
    """The entry's UninstallString, as Programs and Features runs it: its caller waits while the
    uninstaller asks, and gets its status, 1 when the user closes it; nothing removed."""
    assert install(wine, installers[options.morvela_version]) == 0
    before = snapshot(wine, FOLDER)
    batch = write_entry_command(wine, "UninstallString")
    tool = subprocess.Popen(["wine", "cmd", "/c", batch], env=wine.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # (NSIS ends the uninstaller's caption with a space.)
    window = window_named("Удаление Morvela ")
    try:
        assert tool.poll() is None, "the entry's command ended while its uninstaller asks"
    finally:
        close_window(window)
    assert tool.wait(timeout=120) == 1
    wine.end(tool)
    assert snapshot(wine, FOLDER) == before


@pytest.mark.parametrize("installed_again", [False, True], ids=["removed", "installed again"])
def test_uninstaller_removed_once_it_has_ended(wine, options, installers, holder,
                                               installed_again):
    """Run in place, the uninstaller cannot delete its own file on Windows: a copy of it waits
    for the process it is given to end, then removes Uninstall.exe and the folder, unless the
    programs have been installed again meanwhile. (Wine lets a running program's file be
    deleted: the wait is shown on another process.)"""
    assert install(wine, installers[options.morvela_version], f"/D={INSTALLED}") == 0
    left = f"{PLACES}\\Left"
    os.makedirs(unix(wine, left))
    shutil.copy(unix(wine, f"{INSTALLED}\\Uninstall.exe"), unix(wine, left))
    remover = f"{PLACES}\\remover.exe"
    shutil.copy(unix(wine, f"{INSTALLED}\\Uninstall.exe"), unix(wine, remover))
    if not installed_again:
        wine.run(["wine", "reg", "delete", KEY, "/f"])
    # Any process of the prefix will do: this one ends when the test ends it.
    with open(unix(wine, f"{PLACES}\\notes.txt"), "w") as notes:
        notes.write("a teacher's notes\n")
    program, pid = holder(f"{PLACES}\\notes.txt")
    removing = subprocess.Popen(["wine", remover, "/S", f"/REMOVE={pid}", f"_?={left}"],
                                env=wine.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with pytest.raises(subprocess.TimeoutExpired):
            removing.wait(timeout=5)
        assert os.path.isfile(unix(wine, f"{left}\\Uninstall.exe"))
        wine.end(program)
        assert removing.wait(timeout=120) == 0
    finally:
        wine.end(removing)
    assert os.path.exists(unix(wine, left)) == installed_again


def test_upgrade_into_the_installed_folder(wine, options, installers):
    """The older version in a folder of the school's choosing; the newer, without /D, goes there
    too, and the file it no longer ships goes."""
    school = f"{PLACES}\\School\\Morvela"
    assert install(wine, installers[OLDER], f"/D={school}") == 0
    assert os.path.isfile(unix(wine, f"{school}\\{RETIRED}"))
    assert install(wine, installers[options.morvela_version]) == 0
    assert_installed(wine, options, school, options.morvela_version)
    assert not os.path.exists(unix(wine, FOLDER)), "a second copy in Program Files"
    assert not os.path.exists(unix(wine, f"{school}\\retired")), "the older version's file left"


def test_upgrade_into_another_folder_refused(wine, options, installers):
    school = f"{PLACES}\\School\\Morvela"
    assert install(wine, installers[OLDER], f"/D={school}") == 0
    before = snapshot(wine, PLACES)
    status = install(wine, installers[options.morvela_version], f"/D={PLACES}\\Other\\Morvela")
    assert status == STATUS_OTHER_FOLDER
    assert snapshot(wine, PLACES) == before


def test_failed_upgrade_puts_the_previous_back(wine, options, installers, locked):
    """A file of the older version that cannot be removed fails the upgrade: the older version
    stays whole, listed and with its shortcuts."""
    assert install(wine, installers[OLDER]) == 0
    locked(unix(wine, f"{FOLDER}\\licenses\\Qt-LGPL-3.txt"))
    files, entry = snapshot(wine, FOLDER)
    status = install(wine, installers[options.morvela_version])
    assert status == STATUS_FAILED
    after, entry_after = snapshot(wine, FOLDER)
    assert entry_after == entry
    # Put back: the same files with the same content.
    assert {path: (size, digest) for path, (size, _, digest) in after.items()} == \
        {path: (size, digest) for path, (size, _, digest) in files.items()}


def test_same_version_repairs(wine, options, installers):
    assert install(wine, installers[options.morvela_version]) == 0
    broken = unix(wine, f"{FOLDER}\\Qt6Gui.dll")
    os.remove(broken)
    assert install(wine, installers[options.morvela_version]) == 0
    assert_installed(wine, options, FOLDER, options.morvela_version)


def test_copied_uninstaller_removes_nothing(wine, options, installers):
    """Copied into another folder holding files of the same names, it refuses: that folder, the
    installation, its entry and shortcuts stay."""
    assert install(wine, installers[options.morvela_version]) == 0
    elsewhere = f"{PLACES}\\Elsewhere"
    shutil.copytree(os.path.join(options.build_dir, "Morvela"), unix(wine, elsewhere))
    shutil.copy(unix(wine, f"{FOLDER}\\Uninstall.exe"), unix(wine, elsewhere))
    before = snapshot(wine, FOLDER, PLACES)
    status = run(wine, f"{elsewhere}\\Uninstall.exe", "/S", f"_?={elsewhere}")
    assert status == STATUS_NOT_THIS_INSTALLATION
    assert snapshot(wine, FOLDER, PLACES) == before
    run(wine, f"{elsewhere}\\Uninstall.exe", "/S")
    assert snapshot(wine, FOLDER, PLACES) == before


def test_downgrade_refused(wine, options, installers):
    assert install(wine, installers[NEWER]) == 0
    before = snapshot(wine, FOLDER)
    assert install(wine, installers[options.morvela_version]) == STATUS_NEWER_INSTALLED
    assert snapshot(wine, FOLDER) == before
    assert wine.registry(KEY)["DisplayVersion"] == NEWER


def test_uninstall_in_place_reports_success(wine, options, installers):
    """The status a deployment tool reads of the uninstaller run in place: 0 once all is gone."""
    assert install(wine, installers[options.morvela_version], f"/D={INSTALLED}") == 0
    assert run(wine, f"{INSTALLED}\\Uninstall.exe", "/S", f"_?={INSTALLED}") == 0
    assert_uninstalled(wine, INSTALLED)


def third_link():
    return THIRD[:-len(".exe")] + ".lnk"


def assert_shortcut(wine, name, target, menu=START_MENU):
    content = shortcut_targets(wine, name, menu)
    assert target.encode("utf-16-le") in content or target.encode() in content, name


def test_shortcut_of_a_third_program(wine, options, installers):
    """A program added to the folder gets its shortcut, which the uninstaller removes."""
    assert install(wine, installers[NEWER], f"/D={INSTALLED}") == 0
    assert shortcuts(wine) == sorted([third_link(), GUIDES[wine.env["LANG"]][0]] + [
        program[:-len(".exe")] + ".lnk" for program in programs(options)])
    assert_shortcut(wine, third_link(), f"{INSTALLED}\\{THIRD}")
    assert run(wine, f"{INSTALLED}\\Uninstall.exe", "/S", f"_?={INSTALLED}") == 0
    assert shortcuts(wine) == []


@pytest.mark.parametrize("language", GUIDES, ids=["Russian Windows", "English Windows"])
def test_guide_shortcut(wine, options, installers, language):
    """The guide's shortcut in the installer's language; removed."""
    done = subprocess.run(["wine", installers[NEWER], "/S", f"/D={INSTALLED}"],
                          capture_output=True, timeout=300,
                          env={**wine.env, "LANG": language, "LC_ALL": language})
    wine.wait()
    assert done.returncode == 0
    link, guide = GUIDES[language]
    assert link in shortcuts(wine)
    assert_shortcut(wine, link, f"{INSTALLED}\\guide\\{guide}")
    assert run(wine, f"{INSTALLED}\\Uninstall.exe", "/S", f"_?={INSTALLED}") == 0
    assert shortcuts(wine) == []


def assert_installed_for_user(wine, options, user_places, version):
    """Every file, shortcut and the entry in the user's own places; none in the machine's."""
    folder, menu = user_places
    assert_installed(wine, options, folder, version, key=USER_KEY, menu=menu)
    assert GUIDES[wine.env["LANG"]][0] in shortcuts(wine, menu), "no guide shortcut"
    assert wine.registry(KEY) is None, "an entry in HKLM"
    assert shortcuts(wine) == [], "shortcuts in the common Start menu"
    assert not os.path.exists(unix(wine, FOLDER)), "installed into Program Files"


def assert_uninstalled_for_user(wine, user_places):
    folder, menu = user_places
    path = unix(wine, folder)
    assert not os.path.exists(path), f"{folder} left: {os.listdir(path)}"
    assert wine.registry(USER_KEY) is None, "the user's uninstall entry left"
    assert shortcuts(wine, menu) == [], "the user's shortcuts left"


def user_snapshot(wine, user_places):
    """The user's installation as snapshot() sees the machine's."""
    folder, menu = user_places
    files = {}
    for top in (folder, menu):
        for where, _, names in os.walk(unix(wine, top)):
            for name in names:
                path = os.path.join(where, name)
                with open(path, "rb") as data:
                    files[path] = hashlib.sha256(data.read()).hexdigest()
    return files, wine.registry(USER_KEY)


def test_install_for_the_user_alone(wine, options, installers, user_places):
    """/CurrentUser: her folder, her Start menu and HKCU, nothing of the machine's; both programs
    start from her shortcuts; the entry's quiet uninstall leaves nothing. (Wine runs everything
    with an administrator's rights: that a user without them is not refused is not shown.)"""
    folder, menu = user_places
    assert install(wine, installers[options.morvela_version], "/CurrentUser") == 0
    assert_installed_for_user(wine, options, user_places, options.morvela_version)
    for program in programs(options):
        link = program[:-len(".exe")] + ".lnk"
        target = f"{folder}\\{program}"
        assert_shortcut(wine, link, target, menu)
        started = wine.start_program(target)
        try:
            close_window(window_named("Тест"))
            assert started.wait(timeout=60) == 0, started.stderr.read()
        finally:
            wine.end(started)
    assert run_entry(wine, key=USER_KEY) == 0
    assert_uninstalled_for_user(wine, user_places)
    assert_nothing_installed(wine)


def test_side_by_side_each_alone(wine, options, installers, user_places):
    """An installation for all users and one for the user alone: each upgrades and uninstalls
    without touching the other, its files, shortcuts and entry."""
    folder, _ = user_places
    assert install(wine, installers[OLDER]) == 0
    assert install(wine, installers[OLDER], "/CurrentUser") == 0
    machine = snapshot(wine, FOLDER)
    assert install(wine, installers[options.morvela_version], "/CurrentUser") == 0
    assert_installed(wine, options, folder, options.morvela_version, key=USER_KEY,
                     menu=user_places[1])
    assert not os.path.exists(unix(wine, f"{folder}\\retired")), "the older version's file left"
    assert snapshot(wine, FOLDER) == machine
    user = user_snapshot(wine, user_places)
    assert install(wine, installers[options.morvela_version], "/AllUsers") == 0
    assert_installed(wine, options, FOLDER, options.morvela_version)
    assert user_snapshot(wine, user_places) == user
    machine = snapshot(wine, FOLDER)
    assert run_entry(wine, key=USER_KEY) == 0
    path = unix(wine, folder)
    assert not os.path.exists(path), f"{folder} left: {os.listdir(path)}"
    assert wine.registry(USER_KEY) is None, "the user's uninstall entry left"
    assert snapshot(wine, FOLDER) == machine
    assert install(wine, installers[options.morvela_version], "/CurrentUser") == 0
    user = user_snapshot(wine, user_places)
    assert run_entry(wine) == 0
    assert_uninstalled(wine, FOLDER)
    assert user_snapshot(wine, user_places) == user


@pytest.mark.parametrize("installed, other, status", [
    ("/CurrentUser", "/AllUsers", 0), ("/AllUsers", "/CurrentUser", 0),
    ("/CurrentUser", "/CurrentUser", STATUS_NEWER_INSTALLED),
], ids=["user's newer, for all", "machine's newer, for the user", "user's newer, for her"])
def test_downgrade_check_of_its_own_kind(wine, options, installers, user_places,
                                         installed, other, status):
    """A newer version of one kind refuses an older of the same kind only."""
    assert install(wine, installers[NEWER], installed) == 0
    assert install(wine, installers[options.morvela_version], other) == status


def test_folder_of_the_other_kind_refused(wine, options, installers, user_places):
    """The user's installation is not put into the folder of the machine's, whose uninstaller
    would then remove it: refused as an unusable folder, nothing changed."""
    assert install(wine, installers[options.morvela_version], f"/D={INSTALLED}") == 0
    before = snapshot(wine, PLACES)
    status = install(wine, installers[options.morvela_version], "/CurrentUser",
                     f"/D={INSTALLED}")
    assert status == STATUS_FOLDER
    assert snapshot(wine, PLACES) == before
    assert wine.registry(USER_KEY) is None
    assert shortcuts(wine, user_places[1]) == []


def test_administrator_asked_for_whom(wine, options, installers, user_places):
    """Run by hand as an administrator (as Wine runs everything), the installer first asks whether
    to install for every user or for the administrator alone; closing the question cancels: 1,
    and nothing anywhere. (Its text and its two answers are not read: Wine draws the box.)"""
    installer = subprocess.Popen(["wine", installers[options.morvela_version]], env=wine.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        # Before any page: the licence page, closed, would ask whether to quit, and not end.
        close_window(window_named("Установка Morvela"))
        assert installer.wait(timeout=120) == 1
    finally:
        wine.end(installer)
    assert_nothing_installed(wine)
    assert wine.registry(USER_KEY) is None
    assert shortcuts(wine, user_places[1]) == []
