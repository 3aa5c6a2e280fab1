#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Gives every file of the project that lacks one its SPDX header (whose it is, under which
licence), in the file's own comment syntax, or a .license file beside it where the file cannot
hold a comment (pictures, JSON) or must stay as it is (what tools write or read whole). A file
that has a header, or a .license file, is left alone, so the command can be run again at any
time, after merging branches for instance:

    python3 tests/licence/spdx_headers.py

It prints the files it changed; reuse lint (the test `reuse`) checks the result.
"""

import pathlib
import subprocess
import sys

HOLDER = "2026 The Morvela developers"
LICENCE = "GPL-3.0-or-later"
# The AppStream data is CC0-1.0, as its metadata_license says: software centres copy it.
LICENCES = {"assets/desktop/app.metainfo.xml.in": "CC0-1.0"}
# Split, so that reuse does not read this script's own strings as its header.
COPYRIGHT_TAG = "SPDX-" + "FileCopyrightText"
LICENCE_TAG = "SPDX-" + "License-Identifier"

# Files that hold no comment, or are written or read whole by tools: the Debian changelog and
# copyright file (installed as they are), the window's content copies (written by tst_content),
# the translation (rewritten by lupdate).
SIDECAR_SUFFIXES = (".jpg", ".png", ".json")
SIDECAR_FILES = ("assets/desktop/changelog.in", "assets/desktop/copyright",
                 "engine/translations/morvela_ru.ts", "tests/content/first.txt",
                 "tests/content/second.txt")
# What REUSE itself reads as licences or leaves out.
SKIPPED_PREFIXES = ("LICENSES/",)
SKIPPED_FILES = ("LICENSE",)

HASH = ("# ", "")
STYLES = {  # suffix or name: (line prefix, line suffix)
    ".cpp": ("// ", ""), ".h": ("// ", ""),
    ".py": HASH, ".sh": HASH, ".cmake": HASH, "CMakeLists.txt": HASH, ".ini": HASH,
    ".gitignore": HASH, ".clang-format": HASH, ".desktop.in": HASH,
    ".md": ("<!-- ", " -->"), ".xml.in": ("<!-- ", " -->"),
    ".1.in": ('.\\" ', ""),
    # What other platforms' builds and packaging may bring.
    ".nsi": HASH, ".nsh": HASH, ".ps1": HASH, ".toml": HASH, ".yml": HASH, ".yaml": HASH,
    ".conf": HASH, ".cfg": HASH, ".rc": ("// ", ""), ".bat": ("REM ", ""), ".cmd": ("REM ", ""),
    ".xml": ("<!-- ", " -->"), ".manifest": ("<!-- ", " -->"), ".qrc": ("<!-- ", " -->"),
}


def style_of(path):
    for key, style in STYLES.items():
        if path.name == key or path.name.endswith(key):
            return style
    # A script of any name.
    with open(path, "rb") as start:
        return HASH if start.read(2) == b"#!" else None


def header_lines(path, licence):
    prefix, suffix = style_of(path)
    return [f"{prefix}{COPYRIGHT_TAG}: {HOLDER}{suffix}\n",
            f"{prefix}{LICENCE_TAG}: {licence}{suffix}\n"]


def annotate(root, name):
    """Adds the header or the sidecar; True if it changed anything."""
    path = root / name
    licence = LICENCES.get(name, LICENCE)
    sidecar = path.with_name(path.name + ".license")
    if (name in SKIPPED_FILES or name.startswith(SKIPPED_PREFIXES) or name.endswith(".license")
            or sidecar.exists() or not path.is_file() or path.is_symlink()):
        return False
    if name in SIDECAR_FILES or path.suffix in SIDECAR_SUFFIXES:
        sidecar.write_text(f"{COPYRIGHT_TAG}: {HOLDER}\n{LICENCE_TAG}: {licence}\n")
        return True
    text = path.read_text(encoding="utf-8")
    if LICENCE_TAG + ":" in text:
        return False
    if style_of(path) is None:
        raise SystemExit(f"{name}: no comment syntax known for it; add it to STYLES or to the "
                         "files that take a .license file")
    lines = text.splitlines(keepends=True)
    # After a script's #! line and an XML declaration, which must come first.
    at = 1 if lines and lines[0].startswith(("#!", "<?xml")) else 0
    # A blank line after the header, but in a manual page, where it would show.
    rest = lines[at:]
    gap = [] if path.name.endswith(".1.in") or (rest and rest[0].strip() == "") else ["\n"]
    path.write_text("".join(lines[:at] + header_lines(path, licence) + gap + rest),
                    encoding="utf-8")
    return True


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    listed = subprocess.run(["git", "-C", str(root), "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], check=True, capture_output=True).stdout
    changed = [name for name in sorted(set(listed.decode().split("\0")) - {""})
               if annotate(root, name)]
    for name in changed:
        print(name)
    print(f"{len(changed)} files given a header or a .license file", file=sys.stderr)


if __name__ == "__main__":
    main()
