# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The fixtures of the UI Automation tests under Wine: the command line, the programs of the
Windows build, and one private Wine desktop for the whole run, ended and removed at its end."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

from wine import WineDesktop  # noqa: E402


def pytest_addoption(parser):
    parser.addoption("--build-dir", required=True, help="the Windows build (build-windows)")
    parser.addoption("--client", required=True, help="uia_client.exe")
    parser.addoption("--content-dir", required=True, help="tests/content")


def pytest_generate_tests(metafunc):
    if "program" in metafunc.fixturenames:
        tsv = os.path.join(metafunc.config.getoption("build_dir"), "programs.tsv")
        with open(tsv, encoding="utf-8") as lines:
            programs = [line.rstrip("\n").split("\t") for line in lines if line.strip()]
        metafunc.parametrize("program", [(name, row) for _, name, _, row in programs],
                             ids=[row for _, _, _, row in programs])


@pytest.fixture(scope="session")
def options(request):
    return request.config.option


@pytest.fixture(scope="session")
def wine():
    desktop = WineDesktop.start(size="1280x1024")
    yield desktop
    desktop.stop()
