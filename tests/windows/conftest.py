# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The fixtures of the tests under Wine: the command line, and one private Wine desktop (Xvfb and
a Wine prefix of its own) for the whole run, ended and removed at its end."""

import json
import os
import subprocess
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from wine import WineDesktop, parametrize_programs  # noqa: E402


def pytest_addoption(parser):
    parser.addoption("--build-dir", required=True, help="the Windows build (build-windows)")
    parser.addoption("--morvela-version", required=True)
    parser.addoption("--source-dir", help="the project's source")
    parser.addoption("--content-dir", help="tests/content")
    parser.addoption("--objdump", help="MinGW's objdump, for the import tables")
    parser.addoption("--compiler", help="MinGW's compiler, for the import test's own programs")
    parser.addoption("--facts", help="program_facts of the native build")
    parser.addoption("--window-shot", help="window_shot of the native build")
    parser.addoption("--shot-dir")
    parser.addoption("--make-msi", help="windows/make_msi.py, for the packages of other versions")
    parser.addoption("--msi-icon", help="the icon the Windows Installer package carries")
    # Only for the installers of other versions that test_installer.py makes.
    parser.addoption("--make-installer", help="windows/make_installer.sh")
    parser.addoption("--makensis", default="makensis")
    parser.addoption("--icon", help="an icon for those installers")
    parser.addoption("--installer", help="another installer of the build's version to test")


def pytest_generate_tests(metafunc):
    parametrize_programs(metafunc)


@pytest.fixture(scope="session")
def options(request):
    return request.config.option


@pytest.fixture(scope="session")
def facts(options):
    return json.loads(subprocess.run([options.facts], check=True, capture_output=True,
                                     text=True).stdout)


@pytest.fixture(scope="session")
def wine():
    desktop = WineDesktop.start(size="1280x1024")
    yield desktop
    desktop.stop()
