# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The fixtures of the UI Automation tests under Wine: the command line, the programs of the
Windows build, and one private Wine desktop for the whole run, ended and removed at its end."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))

from wine import WineDesktop, parametrize_programs  # noqa: E402


def pytest_addoption(parser):
    parser.addoption("--build-dir", required=True, help="the Windows build (build-windows)")
    parser.addoption("--client", required=True, help="uia_client.exe")
    parser.addoption("--content-dir", required=True, help="tests/content")


def pytest_generate_tests(metafunc):
    parametrize_programs(metafunc)


@pytest.fixture(scope="session")
def options(request):
    return request.config.option


@pytest.fixture(scope="session")
def wine():
    desktop = WineDesktop.start(size="1280x1024")
    yield desktop
    desktop.stop()
