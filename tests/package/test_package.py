# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The Debian package: made with cpack from a build of its own (--package-build), its files, its
Depends and lintian's verdict checked, then unpacked into a scratch root, where the last program
declared is started on the private desktop, to see its window appear and the program end cleanly
by its exit button, found as a screen reader finds it.
"""

import os
import re
import shutil
import subprocess

import pytest

from harness import EXIT, Running, read_programs, wait_until

TOOLS = ("cpack", "dpkg-deb", "dpkg-shlibdeps", "objdump", "lintian")
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def run(*command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


@pytest.fixture(scope="module")
def deb(options, tmp_path_factory):
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        pytest.skip(f"the package test needs {', '.join(missing)} (./dev.sh test installs them)")
    out = tmp_path_factory.mktemp("package")
    built = subprocess.run(["cpack", "--config", os.path.join(options.package_build,
                                                               "CPackConfig.cmake"),
                            "-G", "DEB", "-B", str(out)], capture_output=True, text=True)
    assert built.returncode == 0, "cpack failed:\n" + built.stdout + built.stderr
    (deb,) = out.glob("morvela_*.deb")
    return deb


@pytest.fixture(scope="module")
def unpacked(deb, tmp_path_factory):
    root = tmp_path_factory.mktemp("root")
    run("dpkg-deb", "-x", str(deb), str(root))
    return root


@pytest.fixture(scope="module")
def programs(options):
    return read_programs(os.path.join(options.build_dir, "programs.tsv"))


DOC = "./usr/share/doc/morvela/"
# The guides, the screenshots they show and the offline bundle's script beside Debian's files.
DOC_FILES = ("changelog.gz", "copyright", "README.md", "README.ru.md", "offline-bundle.sh",
             "assets/screenshots/morvela.png", "assets/screenshots/morvela-1.png",
             "assets/screenshots/morvela-high-contrast.png",
             "assets/screenshots/morvela-wayland.png", "assets/screenshots/morvela-windows.png")


def test_files(deb, options):
    expected = {DOC + name for name in DOC_FILES}
    with open(os.path.join(options.build_dir, "programs.tsv"), encoding="utf-8") as listed:
        for line in listed:
            desktop_id, name = line.split("\t")[:2]
            expected |= {f"./usr/bin/{name}", f"./usr/share/applications/{desktop_id}.desktop",
                         f"./usr/share/man/man1/{name}.1.gz",
                         f"./usr/share/man/ru/man1/{name}.1.gz",
                         f"./usr/share/metainfo/{desktop_id}.metainfo.xml"}
            expected |= {f"./usr/share/icons/hicolor/{size}x{size}/apps/{desktop_id}.png"
                         for size in ICON_SIZES}
    # File names hold blanks: each entry's name runs from the sixth field to the end.
    files = {re.sub(r"^(\S+ +){5}", "", line) for line in run("dpkg-deb", "-c", str(deb))
             .splitlines() if not line.startswith("d")}
    assert sorted(files) == sorted(expected)


def test_guides_find_what_they_link(unpacked):
    """Every picture and page the installed guides link to is installed beside them, and the
    manual pages name the guides."""
    doc = unpacked / "usr" / "share" / "doc" / "morvela"
    for guide in ("README.md", "README.ru.md"):
        links = re.findall(r"\]\(([^)#]+)\)", (doc / guide).read_text(encoding="utf-8"))
        assert links, f"{guide} links nothing"
        for link in links:
            if "://" not in link:
                assert (doc / link).is_file(), f"{guide} links {link}, which is not installed"
    for page in (unpacked / "usr" / "share" / "man").glob("**/*.1.gz"):
        text = run("zcat", str(page))
        assert "/usr/share/doc/morvela/README.ru.md" in text, f"{page.name} names no guide"


def test_checksums_beside_the_package(deb):
    assert run("sha256sum", "--check", "SHA256SUMS", cwd=deb.parent) == f"{deb.name}: OK\n"


def depends_of(deb):
    return [entry.strip().split(" ")[0] for entry in run("dpkg-deb", "-f", str(deb),
                                                          "Depends").split(",")]


def test_control(deb):
    assert run("dpkg-deb", "-f", str(deb), "Package").strip() == "morvela"
    assert "fonts-liberation2" in depends_of(deb)
    # Qt Widgets by the name of this release's package (libqt6widgets6 or libqt6widgets6t64).
    widgets = run("dpkg-query", "-S", "*/libQt6Widgets.so.6").splitlines()[0].split(":")[0]
    assert widgets in depends_of(deb)


def owner(path):
    """The package that ships a library, as dpkg knows it: under /lib or /usr/lib."""
    for candidate in (path, os.path.realpath(path), path.removeprefix("/usr")):
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if found.returncode == 0:
            return found.stdout.splitlines()[0].split(":")[0]
    raise AssertionError("no package ships " + path)


def test_depends_on_every_library_linked(deb, unpacked):
    """Every library the programs link, by the package that ships it on this release
    (libqt6core6 on Debian 12, libqt6core6t64 on Debian 13, and so on)."""
    depends = depends_of(deb)
    for program in (unpacked / "usr" / "bin").iterdir():
        needed = re.findall(r"^\s*NEEDED\s+(\S+)", run("objdump", "-p", str(program)), re.M)
        found = dict(re.findall(r"^\s*(\S+) => (\S+)", run("ldd", str(program)), re.M))
        for library in needed:
            assert library in found, f"{program.name} needs {library}, which is not installed"
            assert owner(found[library]) in depends, \
                f"Depends lacks {owner(found[library])} (for {library} of {program.name})"


def test_lintian_on_copyright(deb, unpacked):
    """The machine-readable copyright file: not a hint of lintian's on it, at any level, and the
    licence named is the free one."""
    verdict = subprocess.run(["lintian", "--display-info", "--pedantic", str(deb)],
                             capture_output=True, text=True)
    print(verdict.stdout + verdict.stderr)
    hints = [line for line in verdict.stdout.splitlines()
             if re.search(r"copyright|dep5|licen[cs]e", line, re.I)]
    assert hints == []
    paragraphs = (unpacked / "usr/share/doc/morvela/copyright").read_text().split("\n\n")
    assert paragraphs[0].startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                    "copyright-format/1.0/\n")
    assert "Files: *\nCopyright: 2026 The Morvela developers\nLicense: GPL-3+" in paragraphs


def test_lintian(deb, unpacked):
    verdict = subprocess.run(["lintian", str(deb)], capture_output=True, text=True)
    print(verdict.stdout + verdict.stderr)
    complaints = [line for line in verdict.stdout.splitlines() if line.startswith(("E:", "W:"))]
    # The project has no homepage, and the AppStream data names none: AppStream 1.0 (Debian 13)
    # warns of that, and lintian passes it on as a failed validation. Let through only when that
    # is all the validator says of the installed tree.
    appstream = "W: morvela: appstream-metadata-validation-failed"
    if any(line.startswith(appstream) for line in complaints):
        tree = subprocess.run(["appstreamcli", "validate-tree", "--no-net", str(unpacked)],
                              capture_output=True, text=True)
        print(tree.stdout + tree.stderr)
        said = re.findall(r"^\s*[EW]: .*$", tree.stdout, re.M)
        if said and all("url-homepage-missing" in line for line in said):
            complaints = [line for line in complaints if not line.startswith(appstream)]
    assert complaints == []


def test_unpacked_program_starts_and_exits(desktop, unpacked, programs, tmp_path):
    name = programs[-1][0]
    # Run from elsewhere, so that nothing of the build tree can be found by accident, and with
    # only what every desktop session gives a program: no scaling, theme or style of the
    # caller's. Accessibility is on for the test to find the exit button as a screen reader does.
    runtime = tmp_path / "runtime"
    runtime.mkdir(mode=0o700)
    env = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": str(runtime),
           "DISPLAY": os.environ["DISPLAY"], "LANG": "C.UTF-8",
           "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
    started = Running(str(unpacked / "usr" / "bin" / name), env=env, home=str(tmp_path / "home"),
                      inherit=False, cwd="/")
    try:
        assert started.title() == "Тест"
        started.click(wait_until(lambda: started.button(EXIT), "the exit button"))
        assert started.status() == 0
    finally:
        started.end()
