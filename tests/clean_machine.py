# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Runs a command (the test suite) and checks that it leaves the machine as it found it:

    clean_machine.py [--font-cache FOLDER] [--grace SECONDS] -- COMMAND...

- no process of it is left running once it ends: it runs under this process as a child
  subreaper, so that whatever it started and left, even a daemon that forked twice or made a
  session of its own, becomes a child of this process. Each one left after a grace of a few
  seconds is reported with its PID and command line and killed, by its PID;
- the machine's font cache (FOLDER, by default /var/cache/fontconfig) is as it was: every
  file's name, size, modification time and contents, compared before and after.

Exits with the command's status, or 1 where the command passed but left the machine otherwise.
"""

import argparse
import ctypes
import hashlib
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def fingerprint(folder):
    """Every file under the folder: its size, modification time and a hash of its contents."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            try:
                status = os.lstat(path)
                with open(path, "rb") as file:
                    digest = hashlib.sha256(file.read()).hexdigest()
            except OSError as error:
                status, digest = None, str(error)
            found[os.path.relpath(path, folder)] = (
                status and status.st_size, status and status.st_mtime_ns, digest)
    return found


def differences(before, after):
    lines = []
    for name in sorted(set(before) | set(after)):
        if name not in after:
            lines.append(f"removed: {name}")
        elif name not in before:
            lines.append(f"added: {name} ({after[name][0]} bytes)")
        elif before[name] != after[name]:
            (size, mtime, _), (new_size, new_mtime, _) = before[name], after[name]
            lines.append(f"changed: {name} (size {size} -> {new_size}, modified "
                         f"{time.ctime(mtime / 1e9)} -> {time.ctime(new_mtime / 1e9)})")
    return lines


def processes():
    """Every process's parent and state, by PID."""
    found = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            found[int(entry)] = (int(fields[1]), fields[0])
    return found


def left_running():
    """What runs below this process: its children (the command's orphans, reparented here) and
    theirs, zombies aside."""
    table = processes()
    found, parents = [], {os.getpid()}
    while parents:
        below = [pid for pid, (parent, state) in table.items()
                 if parent in parents and pid not in found]
        found += [pid for pid in below if table[pid][1] != "Z"]
        parents = set(below)
    return found


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
            return cmdline.read().rstrip(b"\0").replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return "?"


def reap():
    """Reaps every child that has ended, the command's orphans among them."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--font-cache", default="/var/cache/fontconfig",
                        help="the machine's font cache, compared before and after")
    parser.add_argument("--grace", type=float, default=3.0,
                        help="seconds a process may take to end after the command")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    if not command:
        parser.error("no command given")

    before = fingerprint(options.font_cache)
    if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("clean_machine: cannot become a child subreaper: "
              + os.strerror(ctypes.get_errno()), file=sys.stderr)
        return 1
    started = subprocess.Popen(command)
    # Passed on, so that a cancelled run still ends its command.
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda received, _: started.send_signal(received))
    while True:
        try:
            pid, status = os.waitpid(-1, 0)
        except InterruptedError:
            continue
        if pid == started.pid:
            started.returncode = os.waitstatus_to_exitcode(status)
            break
    status = started.returncode

    deadline = time.monotonic() + options.grace
    while left_running() and time.monotonic() < deadline:
        reap()
        time.sleep(0.1)
    reap()
    left = left_running()
    for pid in left:
        print(f"clean_machine: left running: PID {pid}: {command_line(pid)}", file=sys.stderr)
    for pid in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    while left_running():
        reap()
        time.sleep(0.05)
    reap()

    changed = differences(before, fingerprint(options.font_cache))
    for line in changed:
        print(f"clean_machine: the font cache {options.font_cache} changed: {line}",
              file=sys.stderr)
    if status == 0 and (left or changed):
        status = 1
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
