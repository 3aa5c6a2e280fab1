# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Starts a program with a folder of the test's as /tmp, in a mount namespace of its own, so that
what the program makes in /tmp stays in that folder; as root, or as the user given once the
folder is in place:

    private_tmp.py [--user ID] FOLDER -- PROGRAM ARGUMENTS...

The program and the working folder are opened before the folder goes over /tmp, and the program
started from what was opened: the build, and the test's own folders, may lie under /tmp, and the
mount hides them. Exits 77, with the reason, where mounts cannot be made private here."""

import argparse
import ctypes
import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import mounts  # noqa: E402

SKIPPED = 77
PR_SET_PDEATHSIG = 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--user", type=int, help="the user and group to run the program as")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    program = os.open(command[0], os.O_PATH | os.O_CLOEXEC)
    working = os.open(".", os.O_PATH | os.O_DIRECTORY | os.O_CLOEXEC)
    mounts.own_namespace()
    try:
        mounts.bind(options.folder, "/tmp")
    except mounts.NotPrivate as error:
        print(error.strerror, file=sys.stderr)
        return SKIPPED
    if options.user is not None:
        os.setgroups([])
        os.setresgid(options.user, options.user, options.user)
        os.setresuid(options.user, options.user, options.user)
        # Changing the user clears the death signal the test gave this process: set again.
        ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)
    os.fchdir(working)
    os.execve(program, command, os.environ)


if __name__ == "__main__":
    sys.exit(main())
