# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs a command, the screen-reader tests, where it sees only its own processes (a PID
namespace of its own), beside a process of the same user named orca, as a user's own screen
reader would be. Orca refuses to start while it sees another process of that name and ends them
when asked to replace them: the command must pass, and the other process still run afterwards.

    beside_orca.py COMMAND...

Exits 77 (reported as skipped) where no PID namespace can be made.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from harness import Child, end_process, own_pid_namespace  # noqa: E402

SKIPPED = 77


def main():
    isolated, why = own_pid_namespace()
    if isolated is None:
        print("SKIPPED: the screen-reader tests need a PID namespace of their own: " + why)
        return SKIPPED
    with tempfile.TemporaryDirectory() as scratch:
        # A process named orca (its name is its file's): what Orca's pgrep looks for.
        other = os.path.join(scratch, "orca")
        shutil.copy(shutil.which("sleep"), other)
        beside = Child([other, "infinity"])
        try:
            # Killed with this process, as CTest's time-out kills it: the namespace goes with it.
            status = Child(isolated + sys.argv[1:]).wait()
            if beside.poll() is not None:
                print(f"FAIL: the other process named orca (pid {beside.pid}) was ended")
                status = 1
        finally:
            end_process(beside)
    return status


if __name__ == "__main__":
    sys.exit(main())
