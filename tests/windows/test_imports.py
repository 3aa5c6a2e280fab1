# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Every program and DLL of the Windows folder starts on Windows 7 SP1 as far as its import table
shows (pe_imports.py says how far that is): each is 32-bit, each DLL it imports lies beside it or
is one Windows 7 SP1 has, and it imports none of the functions known to have come later. The
check itself is tried in test_import_checker.py, on every Windows build."""

import os

import pytest

from pe_imports import read_pe, shipped_files, windows7_findings


@pytest.fixture(scope="module")
def folder(options):
    return os.path.join(options.build_dir, "Morvela")


def test_the_folder_asks_nothing_windows7_lacks(folder):
    files = shipped_files(folder)
    assert any(file.endswith(".exe") for file in files), f"no program in {folder}"
    findings = windows7_findings(folder)
    assert not findings, "\n".join(findings)
    # A 64-bit file does not load in a 32-bit Windows, nor into a 32-bit program.
    assert {file: read_pe(os.path.join(folder, file)).machine for file in files} == \
        {file: "i386" for file in files}
