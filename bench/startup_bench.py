# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Start-up benchmark: time from exec to the first frame painted, and peak memory.

Starts each program many times on a private Xvfb and session bus, in turn with two reference
programs: an empty Qt Widgets window and a Qt window with one label in the same face. A run's time
runs from just before exec to the first damage of its window after the window is mapped; its
memory is the peak resident set at that first frame (and, for comparison, that of the finished
process). Prints medians and the ratios to the references, also taken round by round.
"""

import argparse
import os
import select
import statistics
import subprocess
import tempfile
import time

from Xlib import X, display, protocol
from Xlib.ext import damage


def start_xvfb():
    scratch = tempfile.mkdtemp()
    path = os.path.join(scratch, "display")
    with open(path, "w") as out:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0",
                                   "1280x1024x24", "-nolisten", "tcp"], pass_fds=[out.fileno()],
                                  stderr=subprocess.DEVNULL)
    for _ in range(200):
        with open(path) as f:
            number = f.read().strip()
        if number:
            return server, ":" + number
        time.sleep(0.05)
    raise RuntimeError("Xvfb did not start")


def start_session_bus():
    """A private session bus, as every desktop has one: without it, each Qt program would start
    a bus of its own (D-Bus autolaunch) on first use, and the benchmark would time that."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise RuntimeError("dbus-daemon did not start")
    return bus, address


def peak_rss(pid):
    """The process's peak resident set so far, in KiB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for process {pid}")


def measure(x, program, env):
    """One run: seconds to the first frame, peak RSS at the first frame and of the finished
    process, in KiB."""
    damage_notify = x.query_extension("DAMAGE").first_event + damage.DamageNotifyCode
    damages = {}
    mapped = None
    first_frame = None
    started = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = started + 30
    while first_frame is None:
        if not x.pending_events():
            if not select.select([x.fileno()], [], [], max(0.0, deadline - time.monotonic()))[0]:
                process.kill()
                raise RuntimeError(program + " showed no frame")
        event = x.next_event()
        if event.type == X.CreateNotify:
            # Watched from its creation, so that no paint is missed.
            damages[event.window.id] = event.window.damage_create(damage.DamageReportNonEmpty)
        elif event.type == X.MapNotify and event.window.id in damages:
            mapped = event.window
        elif (event.type == damage_notify and mapped is not None
              and event.drawable.id == mapped.id):
            first_frame = time.monotonic() - started
    at_first_frame = peak_rss(process.pid)

    close = protocol.event.ClientMessage(
        window=mapped, client_type=x.intern_atom("WM_PROTOCOLS"),
        data=(32, [x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    mapped.send_event(close, event_mask=X.NoEventMask)
    x.flush()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise RuntimeError(f"{program} ended with status {process.returncode}")
    while x.pending_events():
        x.next_event()
    return first_frame, at_first_frame, usage.ru_maxrss


class Session:
    """A private Xvfb and session bus, with a connection that sees every window made on it."""

    def __enter__(self):
        self.server, name = start_xvfb()
        try:
            self.bus, bus_address = start_session_bus()
        except Exception:
            self.server.terminate()
            self.server.wait()
            raise
        self.env = dict(os.environ, DISPLAY=name, QT_QPA_PLATFORM="xcb",
                        DBUS_SESSION_BUS_ADDRESS=bus_address)
        self.env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.x = display.Display(name)
        # Damage cannot watch the programs' input-only windows; those refusals are expected.
        self.x.set_error_handler(lambda error, request: None)
        self.x.damage_query_version()  # the extension answers nothing before this
        self.x.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        return self

    def rounds(self, programs, runs):
        """Each program once unmeasured (to fill the file cache), then runs rounds of all of
        them, in a different order each round so that no program always follows the same one.
        Returns, for each program, its lists of seconds, KiB at the first frame and KiB at the
        end."""
        results = {p: ([], [], []) for p in programs}
        for p in programs:
            measure(self.x, p, self.env)
        for run in range(runs):
            for p in programs[run % len(programs):] + programs[:run % len(programs)]:
                for values, value in zip(results[p], measure(self.x, p, self.env)):
                    values.append(value)
        return results

    def __exit__(self, *exception):
        self.x.close()
        self.bus.terminate()
        self.bus.wait()
        self.server.terminate()
        self.server.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("--empty", required=True)
    parser.add_argument("--one-label", required=True)
    parser.add_argument("--runs", type=int, default=21)
    args = parser.parse_args()

    programs = args.program + [args.empty, args.one_label]
    with Session() as session:
        results = session.rounds(programs, args.runs)

    def medians(p):
        return statistics.median(results[p][0]) * 1000, statistics.median(results[p][1]) / 1024
    finished = {p: statistics.median(results[p][2]) / 1024 for p in programs}

    empty_ms, empty_mb = medians(args.empty)
    label_ms, label_mb = medians(args.one_label)
    print(f"{'program':<22}{'first frame ms':>16}{'peak RSS MiB':>14}{'at the end':>12}")
    for p in programs:
        ms, mb = medians(p)
        print(f"{os.path.basename(p):<22}{ms:>16.1f}{mb:>14.2f}{finished[p]:>12.2f}")
    print(f"median of {args.runs} runs each")

    def paired(p):
        """The ratio to the one-label window within each round, whose runs follow one another
        closely, so that a machine that is busier in some rounds than in others moves it less."""
        ratios = sorted(a / b for a, b in zip(results[p][0], results[args.one_label][0]))
        quartiles = statistics.quantiles(ratios, n=4)
        return statistics.median(ratios), quartiles[0], quartiles[2]

    for p in args.program:
        ms, mb = medians(p)
        ratio, low, high = paired(p)
        print(f"{os.path.basename(p)}: start-up {ms / label_ms:.3f} x one label "
              f"(round by round {ratio:.3f}, middle half {low:.3f}-{high:.3f}; target <= 1.10), "
              f"{ms / empty_ms:.3f} x empty window; "
              f"peak RSS at the first frame one label {mb - label_mb:+.2f} MiB (target <= +1.5; "
              f"at the end {finished[p] - finished[args.one_label]:+.2f})")


if __name__ == "__main__":
    main()
