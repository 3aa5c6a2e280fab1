# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Fixtures of the hostile starts (hostile.py): the program as installed, a bare Qt window of its
size, private X servers and a sandbox for each start."""

import os
import shutil
import tempfile

import pytest

from hostile import Sandbox, Start, XServer


def pytest_addoption(parser):
    parser.getgroup("morvela").addoption("--bare-window",
                                         help="a bare Qt window of the programs' size")
    parser.getgroup("morvela").addoption("--exit-waits",
                                         help="a library whose exit handler waits for ever")


@pytest.fixture
def binary(options, program):
    return os.path.join(options.bin_dir, program)


@pytest.hookimpl(tryfirst=True)
def pytest_runtest_teardown(item):
    """No start outlives its test, also where the test failed before ending it: ended before
    the fixtures' X servers and folders go."""
    Start.end_all()


@pytest.fixture(scope="session")
def bare_window(options):
    return options.bare_window


@pytest.fixture
def scratch():
    folder = tempfile.mkdtemp(prefix="morvela-starts-")
    os.chmod(folder, 0o755)
    yield folder
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture(scope="module")
def xvfb():
    folder = tempfile.mkdtemp(prefix="morvela-xvfb-")
    server = XServer(folder)
    yield server
    server.end()
    shutil.rmtree(folder, ignore_errors=True)


@pytest.fixture
def dummy_x(scratch):
    """Xorg with its dummy driver, on a screen big enough for two monitors side by side; it
    needs root, as the CI has it."""
    if os.geteuid() != 0 or not shutil.which("Xorg"):
        pytest.skip("Xorg's dummy driver needs root and xserver-xorg-video-dummy")
    server = XServer(scratch, kind="dummy", size="2080x1024")
    yield server
    server.end()


@pytest.fixture
def sandbox(scratch):
    return Sandbox(scratch)
