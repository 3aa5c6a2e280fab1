# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Memory guard: fails when a program's peak RSS at its first frame lies further above that of
the one-label window, measured in the same run, than the README states plus a margin.

Peak memory moves little from run to run, unlike time, so it can fail a test where time cannot:
a feature that adds a megabyte to the start shows here. Each program and the one-label window
start in turn on a private Xvfb and session bus; the medians of a few rounds are compared.

    memory_guard.py --program P [--program P2 ...] --one-label L --limit MiB --margin MiB
"""

import argparse
import os
import shutil
import statistics
import sys

from startup_bench import Session

# The status CTest reads as a skipped test.
SKIPPED = 77


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("--one-label", required=True)
    parser.add_argument("--limit", type=float, required=True,
                        help="MiB over the one-label window that the README states")
    parser.add_argument("--margin", type=float, required=True,
                        help="MiB allowed beyond the limit, for the spread of single runs")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "dbus-daemon") if not shutil.which(tool)]
    if missing:
        print("SKIPPED: memory_guard needs " + ", ".join(missing))
        return SKIPPED

    programs = args.program + [args.one_label]
    with Session() as session:
        results = session.rounds(programs, args.runs)

    def median_mib(p):
        return statistics.median(results[p][1]) / 1024

    label = median_mib(args.one_label)
    print(f"one-label window: {label:.2f} MiB at its first frame (median of {args.runs})")
    failed = False
    for p in args.program:
        over = median_mib(p) - label
        verdict = "ok" if over <= args.limit + args.margin else "TOO MUCH"
        failed = failed or verdict != "ok"
        print(f"{os.path.basename(p)}: {median_mib(p):.2f} MiB, {over:+.2f} MiB over the one-label "
              f"window (README: +{args.limit}, failing past +{args.limit + args.margin:.2f}): "
              f"{verdict}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
