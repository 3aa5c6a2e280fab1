# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The package test's own option: the build that cpack packs, apart from the one other tests run."""


def pytest_addoption(parser):
    parser.getgroup("morvela").addoption("--package-build", required=True,
                                         help="the build folder that cpack packs")
