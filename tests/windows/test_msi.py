# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Windows Installer package under Wine's msiexec, on a private X server in a Wine prefix of
its own, deployed as Group Policy or Intune deploys it: installed silently for the machine, both
programs started from the installed folder, replaced by newer versions, an older version refused
over a newer one, removed silently leaving nothing.

The newer versions are made here, by the build's generator from copies of the programs' folder:
"older" (the next build, with the guide and a file of its own that no other version has) and
"newer" (the next minor version, the folder as built). The tests run in this file's order, on one
prefix: the built package, its programs, older over it, newer over older, older refused over
newer, newer removed.
"""

import hashlib
import itertools
import os
import re
import shutil
import subprocess
import tempfile

import pytest

from harness import ENDING_SECONDS, close_window
from wine import build_programs, window_named

FOLDER = "C:\\Program Files\\Morvela"
UNINSTALL = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
# What Windows Installer records of a product installed for the whole machine; one installed for
# a user alone is recorded in that user's hive instead.
MACHINE_PRODUCTS = "HKLM\\Software\\Classes\\Installer\\Products"
MACHINE_COMPONENTS = ("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData"
                      "\\S-1-5-18\\Components")
COMMON_START_MENU = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"
GUIDE = "guide/README.ru.html"
GUIDE_SHORTCUT = "Руководство Morvela"
RETIRED = "retired/README.txt"
FAILED = 1603
RUNS = itertools.count()


class Package:
    def __init__(self, path, folder, version):
        self.path = path
        self.folder = folder
        self.version = version
        properties = subprocess.run(["msiinfo", "export", path, "Property"], check=True,
                                    capture_output=True, text=True).stdout
        self.product_code = re.search(r"^ProductCode\t(\S+)", properties, re.M).group(1)


def windows_path(path):
    # msiexec is started through cmd, which would take a quoted path for start's window title.
    assert " " not in path, f"a path with a blank: {path}"
    return "Z:" + path.replace("/", "\\")


@pytest.fixture(scope="module")
def work():
    folder = tempfile.mkdtemp(prefix="morvela-msi-")
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture(scope="module")
def programs(options):
    return [name for name, _ in build_programs(options.build_dir)]


@pytest.fixture(scope="module")
def packages(options, work, programs):
    """The built package (copied to a path with no blank) and the two newer ones made here."""
    assert options.make_msi and options.msi_icon, "--make-msi and --msi-icon are needed"
    built = os.path.join(options.build_dir, "Morvela")
    shipped = os.path.join(work, os.path.basename(msi_of(options.build_dir,
                                                         options.morvela_version)))
    shutil.copyfile(msi_of(options.build_dir, options.morvela_version), shipped)
    major, minor, build = (int(part) for part in options.morvela_version.split("."))
    made = {"shipped": Package(shipped, built, options.morvela_version)}
    for name, version in (("older", f"{major}.{minor}.{build + 1}"),
                          ("newer", f"{major}.{minor + 1}.0")):
        folder = os.path.join(work, name, "Morvela")
        shutil.copytree(built, folder)
        if name == "older":
            for path, text in ((GUIDE, "<!DOCTYPE html><title>Morvela</title>"),
                               (RETIRED, "Only in this version.")):
                if not os.path.exists(os.path.join(folder, path)):
                    os.makedirs(os.path.dirname(os.path.join(folder, path)), exist_ok=True)
                    with open(os.path.join(folder, path), "w", encoding="utf-8") as out:
                        out.write(text)
        path = msi_of(work, version)
        subprocess.run([options.make_msi, "--folder", folder, "--version", version,
                        "--icon", options.msi_icon, "--output", path,
                        *(f"{program}.exe" for program in programs)], check=True)
        made[name] = Package(path, folder, version)
    return made


def msi_of(folder, version):
    return os.path.join(folder, f"morvela-{version}.msi")


def msiexec(wine, work, *args):
    """msiexec's status, whole (Wine's own exit status keeps its low byte alone), and the path
    of its log. It runs on an English Windows, in the host's UTF-8 locale: on a Windows whose
    code page is not the package's, its Russian names are read in the package's own; and Wine
    names a file in Cyrillic only in a locale the host has, which a Russian one may not be."""
    log = os.path.join(work, f"msiexec-{next(RUNS)}.log")
    command = (f"start /wait msiexec {' '.join(args)} /qn /l*v {windows_path(log)}"
               " & echo msiexec status !errorlevel!")
    done = subprocess.run(["wine", "cmd", "/v:on", "/c", command], capture_output=True,
                          timeout=300, env={**wine.env, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
    wine.wait()
    match = re.search(rb"msiexec status (\d+)", done.stdout)
    assert match, done
    return int(match.group(1)), log


def program_menu(log):
    """Where this run of msiexec put the Start menu's programs: Wine's resolves ProgramMenuFolder
    to the user's even for the machine (Windows to the common one, ALLUSERS being 1)."""
    with open(log, encoding="ascii", errors="replace") as lines:
        for line in lines:
            match = re.match(r"Property\(S\): ProgramMenuFolder = (.*\S)\\$", line)
            if match:
                return match.group(1)
    raise AssertionError(f"no ProgramMenuFolder in {log}")


def contents(folder):
    """Every file below the folder, by its path there, with its bytes' digest; and every
    subfolder."""
    files, folders = {}, set()
    for where, subfolders, names in os.walk(folder):
        for name in subfolders:
            folders.add(os.path.relpath(os.path.join(where, name), folder))
        for name in names:
            with open(os.path.join(where, name), "rb") as data:
                files[os.path.relpath(os.path.join(where, name), folder)] = \
                    hashlib.sha256(data.read()).hexdigest()
    return files, folders


def subkeys(wine, key):
    """Each subkey of a key, at any depth, by its own name, with its values."""
    done = wine.run(["wine", "reg", "query", key, "/s"])
    found, name = {}, None
    for line in done.stdout.decode("utf-8", "replace").splitlines():
        if line.startswith("HKEY_"):
            name = line.rsplit("\\", 1)[1]
            found[name] = {}
        else:
            match = re.match(r"\s+(\S+)\s+(REG_\w+)\s*(.*)$", line)
            if match and name:
                found[name][match.group(1)] = match.group(3).strip()
    return found


def entries(wine):
    """The entries of Programs and Features named Morvela, by their key's name."""
    return {key: values for key, values in subkeys(wine, UNINSTALL).items()
            if values.get("DisplayName") == "Morvela"}


def components(wine):
    """The component Windows Installer has registered for each file of the installed folder, by
    the file's path there."""
    found = {}
    for component, clients in subkeys(wine, MACHINE_COMPONENTS).items():
        for path in clients.values():
            if path.startswith(f"{FOLDER}\\"):
                found[os.path.join(*path[len(FOLDER) + 1:].split("\\"))] = component
    return found


def assert_same_components(before, after):
    """Each file both versions have is in the component it was in: Windows Installer knows a
    file by its component's code from one version to the next."""
    moved = [path for path in set(before) & set(after) if before[path] != after[path]]
    assert not moved, f"files in new components: {sorted(moved)}"


def packed(code):
    """A product code as Windows Installer's registry writes it."""
    hex_digits = code.strip("{}").replace("-", "")
    return (hex_digits[7::-1] + hex_digits[11:7:-1] + hex_digits[15:11:-1]
            + "".join(hex_digits[i + 1] + hex_digits[i] for i in range(16, 32, 2)))


def shortcuts(wine, menu):
    """The shortcuts in a Start menu folder, by name, with their files' bytes."""
    folder = wine.unix_path(menu)
    found = {}
    for name in os.listdir(folder) if os.path.isdir(folder) else ():
        if name.endswith(".lnk"):
            with open(os.path.join(folder, name), "rb") as data:
                found[name[:-4]] = data.read()
    return found


def expected_shortcuts(package, programs):
    """Each shortcut a package is to make, by name, with the file it starts."""
    expected = {name: f"{FOLDER}\\{name}.exe" for name in programs}
    if os.path.exists(os.path.join(package.folder, GUIDE)):
        guide = GUIDE.replace("/", "\\")
        expected[GUIDE_SHORTCUT] = f"{FOLDER}\\{guide}"
    return expected


def assert_installed(wine, package, programs, menu):
    """The package's version installed, alone: its folder's every file with the same bytes and
    nothing else, its shortcuts and no other, its one entry in Programs and Features."""
    assert contents(wine.unix_path(FOLDER)) == contents(package.folder), \
        "the installed folder differs from the package's"
    expected = expected_shortcuts(package, programs)
    found = shortcuts(wine, menu)
    morvela = {name for name in found if "Morvela" in name}
    assert morvela == set(expected), f"shortcuts {sorted(morvela)}, not {sorted(expected)}"
    for name, target in expected.items():
        assert target.encode("utf-16-le") in found[name] or target.encode() in found[name], \
            f"the shortcut {name} does not open {target}"
    installed = entries(wine)
    assert list(installed) == [package.product_code], f"entries {list(installed)}"
    assert installed[package.product_code]["DisplayVersion"] == package.version
    registered = components(wine)
    assert set(registered) == set(contents(package.folder)[0]), "files without a component"
    assert len(set(registered.values())) == len(registered), "files sharing a component"
    return registered


def test_silent_install(wine, work, packages, programs, options):
    package = packages["shipped"]
    status, log = msiexec(wine, work, "/i", windows_path(package.path))
    assert status == 0
    assert_installed(wine, package, programs, program_menu(log))
    # For the machine: recorded in its hive, not the user's.
    assert wine.registry(f"{MACHINE_PRODUCTS}\\{packed(package.product_code)}") is not None


def test_programs_and_features_entry(wine, packages, options):
    package = packages["shipped"]
    entry = entries(wine).get(package.product_code)
    assert entry, f"no entry {package.product_code}"
    assert entry["Publisher"] == "The Morvela developers"
    assert entry["DisplayVersion"] == options.morvela_version
    assert entry["InstallLocation"] == f"{FOLDER}\\"
    assert entry["UninstallString"] == f"MsiExec.exe /X{package.product_code}"
    # The icon Programs and Features shows, kept by Windows Installer with the product.
    product = wine.registry(f"{MACHINE_PRODUCTS}\\{packed(package.product_code)}")
    assert product and "ProductIcon" in product, "no icon for Programs and Features"
    icon = product["ProductIcon"]
    with open(wine.unix_path(icon), "rb") as shown, open(options.msi_icon, "rb") as built:
        assert shown.read() == built.read(), f"{icon} is not the programs' icon"


def test_installed_program(wine, program):
    name, _ = program
    run = wine.start_program(f"{FOLDER}\\{name}.exe", cwd=FOLDER)
    try:
        close_window(window_named("Тест"))
        assert run.wait(timeout=ENDING_SECONDS) == 0, run.stderr.read()
    finally:
        wine.end(run)


def test_next_build_replaces_the_built_one(wine, work, packages, programs):
    package = packages["older"]
    before = components(wine)
    status, log = msiexec(wine, work, "/i", windows_path(package.path))
    assert status == 0
    assert_same_components(before, assert_installed(wine, package, programs, program_menu(log)))


def test_newer_version_replaces_the_older_and_what_it_lacks(wine, work, packages, programs):
    package = packages["newer"]
    before = components(wine)
    status, log = msiexec(wine, work, "/i", windows_path(package.path))
    assert status == 0
    assert_same_components(before, assert_installed(wine, package, programs, program_menu(log)))
    assert not os.path.exists(wine.unix_path(f"{FOLDER}\\{os.path.dirname(RETIRED)}")), \
        "the older version's own folder is left"


def test_older_version_refused(wine, work, packages, programs):
    newer = packages["newer"]
    before = contents(wine.unix_path(FOLDER)), entries(wine)
    status, log = msiexec(wine, work, "/i", windows_path(packages["older"].path))
    assert status == FAILED
    assert (contents(wine.unix_path(FOLDER)), entries(wine)) == before, "the refusal changed it"
    assert_installed(wine, newer, programs, program_menu(log))
    # What Windows tells an administrator who starts it by hand, in both languages.
    conditions = subprocess.run(["msiinfo", "export", packages["older"].path, "LaunchCondition"],
                                check=True, capture_output=True, text=True,
                                env={**os.environ, "LC_ALL": "C.UTF-8"}).stdout
    assert "Установлена более новая версия Morvela" in conditions, conditions
    assert "A newer version of Morvela is installed" in conditions, conditions


def test_silent_uninstall(wine, work, packages):
    package = packages["newer"]
    status, log = msiexec(wine, work, "/x", package.product_code)
    assert status == 0
    assert not os.path.exists(wine.unix_path(FOLDER)), "the folder is left"
    for menu in {program_menu(log), COMMON_START_MENU}:
        left = [name for name in shortcuts(wine, menu) if "Morvela" in name]
        assert not left, f"shortcuts left in {menu}: {left}"
    assert entries(wine) == {}, "the entry in Programs and Features is left"
    assert components(wine) == {}, "components left registered"
    assert wine.registry(f"{MACHINE_PRODUCTS}\\{packed(package.product_code)}") is None
