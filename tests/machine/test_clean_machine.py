# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The check CI runs around the suite, clean_machine.py: a process the command leaves running is
reported and killed, a change to the font cache is reported, and either fails the run."""

import os
import signal
import subprocess
import sys

import pytest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                      "clean_machine.py")


def check(command, cache, grace="0.5"):
    return subprocess.run([sys.executable, SCRIPT, "--font-cache", str(cache), "--grace", grace,
                           "--", "sh", "-c", command], capture_output=True, text=True,
                          timeout=60)


@pytest.fixture
def cache(tmp_path):
    """A font cache of its own, a file as fontconfig writes them and its tag."""
    folder = tmp_path / "fontconfig"
    folder.mkdir()
    (folder / "0123-le64.cache-9").write_bytes(b"faces" * 100)
    (folder / "CACHEDIR.TAG").write_text("Signature: 8a477f597d28d172789f06886806bc55\n")
    return folder


def running(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


# How a command leaves a process behind: a child of its own, one that forked twice (its parent
# gone at once), and one in a session of its own.
LEAVE = {
    "a child": "sleep 300 & echo $! > {pid}",
    "forked twice": "sh -c 'sleep 300 & echo $! > {pid}'",
    "a session of its own": "sh -c 'setsid sleep 300 & echo $! > {pid}'",
}


@pytest.mark.parametrize("how", LEAVE)
def test_process_left_is_reported_and_killed(tmp_path, cache, how):
    pid_file = tmp_path / "pid"
    try:
        done = check(LEAVE[how].format(pid=pid_file), cache)
        pid = int(pid_file.read_text())
        assert done.returncode == 1, done.stderr
        assert f"left running: PID {pid}: sleep 300" in done.stderr
        assert not running(pid), "the process left is still running"
    finally:
        pid = int(pid_file.read_text() or 0) if pid_file.exists() else 0
        if pid and running(pid):  # only the one this test's command started
            os.kill(pid, signal.SIGKILL)


def test_process_that_ends_in_the_grace_is_none_left(cache):
    done = check("sh -c 'sleep 0.3' &", cache, grace="5")
    assert (done.returncode, done.stderr) == (0, "")


@pytest.mark.parametrize("change, says", [
    ("touch {cache}/4567-le64.cache-9", "added: 4567-le64.cache-9"),
    ("rm {cache}/0123-le64.cache-9", "removed: 0123-le64.cache-9"),
    ("touch {cache}/CACHEDIR.TAG", "changed: CACHEDIR.TAG"),
    # As fontconfig rewrites a cache: other contents, here of the same size and time.
    ("cp -p {cache}/0123-le64.cache-9 {cache}/old && printf 'x' | dd of={cache}/0123-le64.cache-9"
     " conv=notrunc status=none && touch -r {cache}/old {cache}/0123-le64.cache-9 && "
     "mv {cache}/old {cache}/../old", "changed: 0123-le64.cache-9"),
], ids=["a cache added", "a cache removed", "the tag touched", "a cache rewritten"])
def test_font_cache_change_is_reported(cache, change, says):
    done = check(change.format(cache=cache), cache)
    assert done.returncode == 1, done.stderr
    assert says in done.stderr


@pytest.mark.parametrize("status", [0, 3])
def test_command_status_passed_on(cache, status):
    done = check(f"cat {cache}/CACHEDIR.TAG > /dev/null; exit {status}", cache)
    assert (done.returncode, done.stderr) == (status, "")
