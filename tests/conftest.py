# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Fixtures of the end-to-end, desktop, screen-reader and package tests (see harness.py).

A test that takes `program` runs once for each program of the build (--programs), or for the
one named by --program. A run where every test was skipped (a tool missing) ends with status 77,
which CTest reports as skipped, never as passed.
"""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SKIPPED = 77


def pytest_addoption(parser):
    group = parser.getgroup("morvela")
    group.addoption("--bin-dir", help="where the programs are installed")
    group.addoption("--build-dir", help="the build")
    group.addoption("--window-shot", help="the tool that saves a picture of a window")
    group.addoption("--shot-dir", help="where the pictures of the runs go")
    group.addoption("--programs", help="the build's list of programs, programs.tsv")
    group.addoption("--program", help="only this program of the list")
    group.addoption("--facts", help="program_facts, which tells what each program's test sets")
    group.addoption("--size", default="1280x1024", help="the private screen's size, WxH")
    group.addoption("--scales", default="1", help="the scale factors to try, e.g. 1,2")
    group.addoption("--window-manager", action="store_true", help="run openbox on the screen")


def pytest_configure(config):
    # Before any test starts a process: nothing started as root rewrites the machine's caches.
    harness.system_caches_read_only()


def pytest_generate_tests(metafunc):
    config = metafunc.config
    if "program" in metafunc.fixturenames:
        names = [name for name, _ in harness.read_programs(config.getoption("programs"))]
        only = config.getoption("program")
        if only:
            assert only in names, f"no program {only!r} in the build's list"
            names = [only]
        metafunc.parametrize("program", names)
    if "scale" in metafunc.fixturenames:
        metafunc.parametrize("scale", [int(s) for s in config.getoption("scales").split(",")])


@pytest.fixture(scope="session")
def options(request):
    return request.config.option


@pytest.fixture(scope="session")
def facts(options):
    """What each program's test sets, by the program's name."""
    tests = harness.read_facts(options.facts)
    return {name: tests[row] for name, row in harness.read_programs(options.programs)}


@pytest.fixture(scope="session")
def desktop(options):
    tools = ("openbox",) if options.window_manager else ()
    missing = harness.Desktop.missing(*tools)
    if missing:
        pytest.skip(f"the tests need {', '.join(missing)} (./dev.sh test installs them)")
    desktop = harness.Desktop.start(options.size, window_manager=options.window_manager)
    yield desktop
    desktop.stop()


@pytest.fixture
def shot(options, request):
    """Saves a picture of a run's window, named after the program and the case."""
    os.makedirs(options.shot_dir, exist_ok=True)

    def take(run, what=None):
        what = what or request.node.name.split("[")[0]
        path = os.path.join(options.shot_dir, f"{run.name.replace(' ', '_')}-{what}.png")
        run.shot(options.window_shot, path)
    return take


def pytest_sessionfinish(session, exitstatus):
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if (exitstatus == 0 and reporter is not None and reporter.stats.get("skipped")
            and not reporter.stats.get("passed")):
        session.exitstatus = SKIPPED
