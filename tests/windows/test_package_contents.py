# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What the Windows build hands on besides the programs: the guides as HTML pages in the folder
(and so in the installer and the portable archive), whole, with their pictures; the name of the
Debian source the Qt DLLs were built from; the project's source archive of the same version; and
the manifest compiled into each program.
"""

import html.parser
import os
import re
import subprocess
import sys
import tarfile
import xml.etree.ElementTree as ElementTree
import zipfile

import pytest

from pe_imports import read_pe

GUIDES = [("README.ru.md", "README.ru.html", "ru"), ("README.md", "README.html", "en")]


class Page(html.parser.HTMLParser):
    """The headings, the pictures, the links, the blocks of code and the language of a page."""

    def __init__(self):
        super().__init__()
        self.headings, self.pictures, self.links, self.language = [], [], [], None
        self.heading = None
        self.code, self.in_code = [], False

    def handle_starttag(self, tag, attributes):
        attributes = dict(attributes)
        if tag == "html":
            self.language = attributes.get("lang")
        elif re.fullmatch(r"h[1-6]", tag):
            self.heading = ""
        elif tag == "img":
            self.pictures.append(attributes["src"])
        elif tag == "a":
            self.links.append(attributes["href"])
        elif tag == "pre":
            self.code.append("")
            self.in_code = True

    def handle_data(self, data):
        if self.heading is not None:
            self.heading += data
        if self.in_code:
            self.code[-1] += data

    def handle_endtag(self, tag):
        if tag == "pre":
            self.in_code = False
        if re.fullmatch(r"h[1-6]", tag) and self.heading is not None:
            self.headings.append(self.heading.strip())
            self.heading = None


def read_page(path):
    page = Page()
    with open(path, encoding="utf-8") as text:
        page.feed(text.read())
    return page


def markdown_headings(path):
    """The headings of a Markdown file as a reader sees them: outside code blocks, without the
    Markdown of code spans and emphasis."""
    headings, fenced = [], False
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("```"):
                fenced = not fenced
            elif not fenced and re.match(r"#{1,6} ", line):
                headings.append(re.sub(r"[`*]", "", line.lstrip("#").strip()))
    return headings


@pytest.fixture(scope="module")
def folder(options):
    return os.path.join(options.build_dir, "Morvela")


@pytest.mark.parametrize("source, page, language", GUIDES, ids=[g[1] for g in GUIDES])
def test_guide_page(options, folder, source, page, language):
    built = read_page(os.path.join(folder, "guide", page))
    assert built.language == language
    # Whole: every heading of the guide, in its order.
    assert built.headings == markdown_headings(os.path.join(options.source_dir, source))
    assert built.pictures, "the guide shows no picture"
    for picture in built.pictures:
        assert os.path.isfile(os.path.join(folder, "guide", picture)), picture
    # The administrator's command, in a list item of the guide, stays a command to copy.
    command = f"morvela-{options.morvela_version}-setup.exe /S"
    assert [block for block in built.code if command in block], f"{command} is not a code block"
    # The link to the other language opens the other page.
    other = {p for _, p, _ in GUIDES} - {page}
    assert other <= set(built.links), built.links


def test_guide_in_the_portable_archive(options):
    with zipfile.ZipFile(os.path.join(
            options.build_dir, f"morvela-{options.morvela_version}-windows.zip")) as archive:
        names = set(archive.namelist())
    for _, page, _ in GUIDES:
        assert f"Morvela/guide/{page}" in names


def test_broken_link_stops_the_guide(tmp_path, options):
    source = tmp_path / "source"
    source.mkdir()
    for name in ("README.md", "README.ru.md"):
        (source / name).write_text("# Guide\n\n![Window](assets/screenshots/missing.png)\n",
                                   encoding="utf-8")
    done = subprocess.run([sys.executable, os.path.join(options.source_dir, "windows",
                                                        "make_guide.py"),
                           str(source), str(tmp_path / "out")], capture_output=True, text=True)
    assert done.returncode != 0
    assert "assets/screenshots/missing.png" in done.stderr


# The Qt a folder carries, by its core DLL: its Debian source, and the development package of
# this machine whose source version the Qt for Windows is built from.
QT_SOURCES = {"Qt5Core.dll": ("qtbase-opensource-src", "qtbase5-dev"),
              "Qt6Core.dll": ("qt6-base", "qt6-base-dev")}


def test_qt_source_named(folder):
    [core] = [name for name in QT_SOURCES if os.path.exists(os.path.join(folder, name))]
    source, package = QT_SOURCES[core]
    version = subprocess.run(["dpkg-query", "-W", "-f=${source:Version}", package],
                             check=True, capture_output=True, text=True).stdout
    with open(os.path.join(folder, "licenses", "Qt-source.txt"), encoding="utf-8") as text:
        note = text.read()
    assert f"{source} {version}\n" in note
    assert f"apt-get source {source}={version}" in note
    assert f"({core}," in note


def source_files(source_dir):
    """The files of the source tree, not of its builds, its repository or Python's caches."""
    found = set()
    for where, folders, names in os.walk(source_dir):
        top = where == source_dir
        folders[:] = [name for name in folders if not (top and name.startswith("build"))
                      and name not in (".git", "__pycache__", ".pytest_cache")]
        found |= {os.path.relpath(os.path.join(where, name), source_dir) for name in names
                  if not (top and name == ".git")}
    return found


def test_source_archive(options):
    """Every file of the project's source, under morvela-VERSION/, and nothing of a build."""
    stem = f"morvela-{options.morvela_version}"
    with tarfile.open(os.path.join(options.build_dir, f"{stem}-source.tar.xz")) as archive:
        names = {member.name for member in archive.getmembers() if member.isfile()}
    assert {f"{stem}/{name}" for name in source_files(options.source_dir)} <= names
    assert not [name for name in names if re.match(rf"{stem}/build", name)]


# The versions of Windows a program says it was made for, by the identifiers Windows gives them;
# one left out is told the version before it and run with that version's behaviour.
SUPPORTED_WINDOWS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11",
}
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"


def dpi_settings(manifest):
    return sorted((element.tag, element.text) for element in manifest.iter()
                  if element.tag.endswith(("}dpiAware", "}dpiAwareness")))


def test_programs_manifest(options, folder):
    programs = [name for name in os.listdir(folder) if name.endswith(".exe")]
    assert programs, f"no program in {folder}"
    source = ElementTree.parse(os.path.join(options.source_dir, "windows", "morvela.manifest"))
    for program in programs:
        embedded = read_pe(os.path.join(folder, program)).manifest
        assert embedded, f"{program} has no manifest compiled in"
        manifest = ElementTree.fromstring(embedded)
        named = [SUPPORTED_WINDOWS.get(element.get("Id"), element.get("Id"))
                 for element in manifest.iter(f"{COMPATIBILITY}supportedOS")]
        assert sorted(named) == sorted(SUPPORTED_WINDOWS.values()), program
        assert dpi_settings(manifest) == dpi_settings(source.getroot()), program
