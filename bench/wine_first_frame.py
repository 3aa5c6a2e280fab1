# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""First frame under Wine: each Windows program of the portable folder against a one-label Qt
window built the same way (bench_one_label.exe of the Windows build, run from the same folder,
with the same DLLs), in pairs, round by round, on a private X server in a Wine prefix of its own
whose Wine is started once beforehand, so that Wine's own start is not counted. A run's time runs
from the start of `wine` to the first frame of its window (mapped, and drawn: more than one
colour in it). Prints each program's median, the one-label window's, and the median of the
round-by-round differences.

    python3 bench/wine_first_frame.py --folder build-windows/Morvela \\
        --one-label build-windows/bench_one_label.exe [--rounds 15]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "windows"))

from Xlib import X, display, error  # noqa: E402

from wine import WineDesktop  # noqa: E402


def first_frame(x):
    """The id of a mapped top-level window larger than Wine's helper windows, once drawn."""
    for window in x.screen().root.query_tree().children:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                continue
            geometry = window.get_geometry()
            if geometry.width < 100 or geometry.height < 50:
                continue
            image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap,
                                     0xFFFFFFFF)
        except (error.BadWindow, error.BadMatch, error.BadDrawable):
            continue  # gone meanwhile
        data = bytes(image.data)
        if data != data[:4] * (len(data) // 4):
            return window.id
    return None


def timed_run(desktop, path):
    x = display.Display()
    try:
        start = time.monotonic()
        run = desktop.start_program(path)
        while True:
            window = first_frame(x)
            if window:
                elapsed = time.monotonic() - start
                break
            if run.poll() is not None or time.monotonic() - start > 60:
                run.kill()
                raise SystemExit(f"{path}: no window; {run.communicate()[1][-1000:]}")
            time.sleep(0.002)
        # Ended at once, the same way for both: how a program ends is not timed here.
        run.kill()
        run.wait(timeout=30)
        while first_frame(x):
            time.sleep(0.01)
        return elapsed
    finally:
        x.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True, help="the portable folder (build-windows/Morvela)")
    parser.add_argument("--one-label", required=True)
    parser.add_argument("--rounds", type=int, default=15)
    options = parser.parse_args()

    desktop = WineDesktop.start(size="1280x1024")
    one_label = os.path.join(options.folder, "bench_one_label.exe")
    try:
        shutil.copy(options.one_label, one_label)
        # Wine's services stay up between runs.
        keeper = subprocess.Popen(["wineserver", "-p"], env=desktop.env)
        keeper.wait()
        programs = sorted(name for name in os.listdir(options.folder)
                          if name.endswith(".exe") and name != "bench_one_label.exe")
        times = {name: [] for name in programs + ["bench_one_label.exe"]}
        for name in times:  # one warm-up each: the page cache
            timed_run(desktop, os.path.join(options.folder, name))
        for _ in range(options.rounds):
            for name in times:
                times[name].append(timed_run(desktop, os.path.join(options.folder, name)))
        reference = times["bench_one_label.exe"]
        print(f"one-label window: median {statistics.median(reference) * 1000:.0f} ms")
        for name in programs:
            differences = [a - b for a, b in zip(times[name], reference)]
            print(f"{name}: median {statistics.median(times[name]) * 1000:.0f} ms, "
                  f"{statistics.median(differences) * 1000:+.0f} ms over the one-label window "
                  f"(median of {options.rounds} pairs)")
    finally:
        os.remove(one_label)
        desktop.stop()


if __name__ == "__main__":
    main()
