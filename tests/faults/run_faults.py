#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Whether the suite catches faults one line long (faults.txt): each is put into a copy of the
commit checked out (with --working-tree, of the files as they are), the copy built and its suite
run, and the fault taken out again; a fault the suite stays green on survived. The copies are
made outside the source tree, in a temporary folder under /var/tmp that goes at the end; nothing
of the source tree or its build is touched.

  tests/faults/run_faults.py                  every Linux fault, the whole default suite each
  tests/faults/run_faults.py --selected       each fault's own tests first, the rest of the
                                              suite for the faults they miss
  tests/faults/run_faults.py --ids a,b -R tst_window_fit   two faults, one test
  tests/faults/run_faults.py --preset sanitize --ids a   a fault on the sanitizers' build
  tests/faults/run_faults.py --windows        the Windows faults, under ctest --preset windows
                                              (needs MORVELA_QT_WINDOWS, as ./dev.sh windows)

Verdicts: "caught" (a test failed), "survived" (every test passed), "build fails" (not a test's
catch: such a fault is to be rewritten), "not applied" (its line is no longer in the file, once:
to be rewritten too). The table goes to standard output, each run's log and
the table to the logs folder (--logs)."""

import argparse
import os
import queue
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from dataclasses import dataclass, field

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
KEYS = {"id", "file", "was", "now", "why", "select", "windows", "note"}
# The commands running, each in a process group of its own, for an ending asked for by a signal.
RUNNING = set()
STOPPING = threading.Event()


def stop(number, frame):
    """Ended by a signal: every group a command started goes, then the copies."""
    STOPPING.set()
    for process in list(RUNNING):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


@dataclass
class Fault:
    id: str
    file: str
    was: str
    now: str
    why: str
    select: list = field(default_factory=list)
    windows: bool = False
    note: str = ""
    verdict: str = "not run"
    failed: list = field(default_factory=list)
    seconds: float = 0.0


def read_faults(path):
    faults, record = [], {}

    def close_record():
        if not record:
            return
        missing = {"id", "file", "was", "now", "why"} - record.keys()
        if missing:
            sys.exit(f"{path}: fault {record.get('id', '?')} lacks {', '.join(sorted(missing))}")
        faults.append(Fault(id=record["id"], file=record["file"], was=record["was"],
                            now="" if record["now"] == "-" else record["now"], why=record["why"],
                            select=record.get("select", "").split(),
                            windows=record.get("windows") == "yes",
                            note=record.get("note", "")))
        record.clear()

    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            if not line.strip():
                close_record()
                continue
            key, colon, value = line.partition(": ")
            if not colon or key not in KEYS:
                sys.exit(f"{path}:{number}: not a 'key: value' line of a fault: {line!r}")
            if key in record:
                sys.exit(f"{path}:{number}: {key} given twice")
            record[key] = value.strip()
    close_record()
    ids = [fault.id for fault in faults]
    twice = {i for i in ids if ids.count(i) > 1}
    if twice:
        sys.exit(f"{path}: ids given twice: {', '.join(sorted(twice))}")
    return faults


def copy_tree(destination, commit, working_tree):
    """The tree of a commit; or the files git tracks or would track, as they are in the working
    tree."""
    if not working_tree:
        archive = subprocess.Popen(["git", "-C", SOURCE, "archive", commit],
                                   stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", destination], stdin=archive.stdout, check=True)
        if archive.wait() != 0:
            sys.exit(f"git archive {commit} failed")
        return
    listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others",
                             "--exclude-standard"], check=True, capture_output=True).stdout
    for name in filter(None, listed.decode().split("\0")):
        source = os.path.join(SOURCE, name)
        if not os.path.lexists(source):  # removed in the working tree, not yet in git
            continue
        target = os.path.join(destination, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copy2(source, target, follow_symlinks=False)


class Copy:
    """One copy of the source tree with its build, where faults are put in one at a time."""

    def __init__(self, folder, args):
        self.root = folder
        self.args = args
        self.preset = "windows" if args.windows else args.preset
        os.makedirs(folder)
        copy_tree(folder, args.commit, args.working_tree)

    def run(self, command, log, timeout=None):
        with open(log, "a") as out:
            out.write("$ " + " ".join(command) + "\n")
            out.flush()
            # A group of its own, so that a run that hangs is ended with all it started.
            process = subprocess.Popen(command, cwd=self.root, stdout=out,
                                       stderr=subprocess.STDOUT, start_new_session=True)
            RUNNING.add(process)
            try:
                if STOPPING.is_set():
                    raise SystemExit("stopped")
                return process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                out.write(f"timed out after {timeout} s\n")
                return -1
            except BaseException:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                raise
            finally:
                RUNNING.discard(process)

    def build(self, log):
        # The Windows build runs the native build's tools.
        presets = ["default", "windows"] if self.args.windows else [self.preset]
        for preset in presets:
            if self.run(["cmake", "--preset", preset], log) != 0:
                return False
            if self.run(["cmake", "--build", "--preset", preset, "--parallel",
                         str(self.args.build_jobs)], log) != 0:
                return False
        return True

    def test(self, selection, log):
        """The names of the tests that failed, or None where CTest could not run them."""
        junit = log + ".xml"
        command = ["ctest", "--preset", self.preset, "--parallel", str(self.args.parallel),
                   "--output-junit", junit, *selection]
        status = self.run(command, log, timeout=self.args.timeout)
        if status == -1:
            return ["(the suite timed out)"]
        failed = failed_tests(junit)
        if status != 0 and not failed:
            return ["(ctest ended with status %d)" % status]
        return failed

    def apply(self, fault):
        path = os.path.join(self.root, fault.file)
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        found = [i for i, line in enumerate(lines) if line.strip() == fault.was.strip()]
        if len(found) != 1:
            raise LookupError(f"the line is in {fault.file} {len(found)} times, not once: "
                              f"{fault.was!r}")
        original = lines[found[0]]
        indent = original[:len(original) - len(original.lstrip())]
        faulty = list(lines)
        if fault.now:
            faulty[found[0]] = indent + fault.now.strip()
        else:
            del faulty[found[0]]
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(faulty))
        return "\n".join(lines)

    def restore(self, fault, text):
        with open(os.path.join(self.root, fault.file), "w", encoding="utf-8") as f:
            f.write(text)


def rest_of_suite(selection):
    """CTest's arguments for the tests a selection leaves out."""
    flip = {"-R": "-E", "-E": "-R", "-L": "-LE", "-LE": "-L"}
    if len(selection) != 2 or selection[0] not in flip:
        return []  # not one that can be turned round: the whole suite
    return [flip[selection[0]], selection[1]]


def failed_tests(junit):
    """The failed tests in CTest's JUnit report, with the pytest cases each names as FAILED."""
    if not os.path.exists(junit):
        return []
    import xml.etree.ElementTree as ElementTree
    failed = []
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        if case.get("status") not in ("fail", "failed") and case.find("failure") is None:
            continue
        name = case.get("name")
        output = "".join(case.find("system-out").itertext()) if case.find("system-out") is not None else ""
        # pytest's verbose lines (the tests run it with -v) and its short summary.
        cases = sorted(set(re.findall(r"^\S+?::(.+?) (?:FAILED|ERROR)(?: \[| *$)", output, re.M) +
                           re.findall(r"^(?:FAILED|ERROR) \S+?::(.+?)(?: - .*)?$", output, re.M)))
        qt = sorted(set(re.findall(r"^FAIL!  : \S+::(\S+?\(.*?\))", output, re.M)))
        details = cases or qt
        if details:
            shown = ", ".join(details[:4]) + (f" +{len(details) - 4}" if len(details) > 4 else "")
            name += f" [{shown}]"
        failed.append(name)
    return failed


def try_fault(copy, fault, args, logs):
    log = os.path.join(logs, fault.id + ".log")
    started = time.monotonic()
    try:
        original = copy.apply(fault)
    except LookupError as missing:
        # Its line was changed since: the fault is to be rewritten, the others still run.
        fault.verdict = "not applied"
        print(f"{fault.id}: not applied: {missing}", flush=True)
        return
    try:
        if not copy.build(log):
            fault.verdict = "not run" if STOPPING.is_set() else "build fails"
            return
        selections = [args.selection]
        if args.selected and fault.select:
            # The rest of the suite after the fault's own tests: the two make the whole suite.
            selections = [fault.select, rest_of_suite(fault.select)]
        for selection in selections:
            fault.failed = copy.test(selection, log)
            if STOPPING.is_set():
                fault.verdict, fault.failed = "not run", []
                return
            if fault.failed:
                fault.verdict = "caught"
                return
        fault.verdict = "survived"
    finally:
        copy.restore(fault, original)
        fault.seconds = time.monotonic() - started
        print(f"{fault.id}: {fault.verdict} ({fault.seconds:.0f} s) "
              f"{'; '.join(fault.failed)}", flush=True)


def table(faults):
    rows = [("id", "file", "what the fault does", "verdict", "failed tests")]
    rows += [(f.id, f.file, f.why, f.verdict + (f" ({f.note})" if f.note and f.verdict != "caught"
                                                else ""), "; ".join(f.failed) or "-")
             for f in faults]
    return "\n".join("| " + " | ".join(row) + " |" for row in rows[:1] + [("---",) * 5] + rows[1:])


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--faults", default=os.path.join(SOURCE, "tests", "faults", "faults.txt"))
    parser.add_argument("--ids", help="the faults to run, by id, comma-separated")
    parser.add_argument("--list", action="store_true", help="list the faults and end")
    parser.add_argument("-j", "--parallel", type=int, default=4, help="ctest --parallel")
    parser.add_argument("--build-jobs", type=int, default=6, help="cmake --build --parallel")
    parser.add_argument("--workers", type=int, default=1,
                        help="copies run side by side, each with its own build")
    parser.add_argument("-R", dest="regex", help="run only the tests this matches (ctest -R)")
    parser.add_argument("-L", dest="label", help="run only the tests with this label (ctest -L)")
    parser.add_argument("--selected", action="store_true",
                        help="each fault's own selection first, the rest of the suite where it passes")
    parser.add_argument("--preset", default="default", choices=["default", "sanitize", "clang"],
                        help="the build and its suite (the sanitizers' or Clang's, say)")
    parser.add_argument("--windows", action="store_true",
                        help="the Windows faults, built and run as ./dev.sh windows does")
    parser.add_argument("--timeout", type=int, default=3600, help="seconds for one suite run")
    parser.add_argument("--logs", help="where each fault's log and the table go (kept)")
    parser.add_argument("--commit", default="HEAD",
                        help="the commit whose tree is copied (the one checked out)")
    parser.add_argument("--working-tree", action="store_true",
                        help="copy the working tree as it is, not the commit checked out")
    parser.add_argument("--trust-clean", action="store_true",
                        help="skip the run of the suite on the clean copy (known green)")
    parser.add_argument("--keep", action="store_true", help="keep the copies, for a look")
    args = parser.parse_args()

    faults = read_faults(args.faults)
    if args.ids:
        wanted = args.ids.split(",")
        unknown = set(wanted) - {f.id for f in faults}
        if unknown:
            sys.exit("no such fault: " + ", ".join(sorted(unknown)))
        faults = [f for f in faults if f.id in wanted]
    faults = [f for f in faults if f.windows == args.windows]
    if args.list:
        for f in faults:
            print(f"{f.id:40} {f.file:40} {f.why}")
        return
    if not faults:
        sys.exit("no fault to run")
    if args.windows and not os.environ.get("MORVELA_QT_WINDOWS"):
        sys.exit("--windows needs MORVELA_QT_WINDOWS: Qt for Windows, as windows/build_qt.sh "
                 "prints it")
    args.selection = (["-R", args.regex] if args.regex else []) + \
                     (["-L", args.label] if args.label else [])
    if args.selected and args.selection:
        sys.exit("--selected takes each fault's own tests: give it without -R or -L")

    logs = args.logs or tempfile.mkdtemp(prefix="morvela-faults-logs-")
    os.makedirs(logs, exist_ok=True)
    # Under /var/tmp: each copy holds whole builds, more than a /tmp held in memory may take.
    scratch = tempfile.mkdtemp(prefix="morvela-faults-", dir="/var/tmp")
    started = time.monotonic()
    work = queue.Queue()
    for fault in faults:
        work.put(fault)

    def worker(number):
        copy = Copy(os.path.join(scratch, f"copy{number}"), args)
        log = os.path.join(logs, f"clean-build-{number}.log")
        if not copy.build(log):
            print(f"copy {number}: the clean tree does not build; see {log}", flush=True)
            return
        clean = [] if args.trust_clean else copy.test(
            args.selection, os.path.join(logs, f"clean-tests-{number}.log"))
        if clean:
            print(f"copy {number}: the clean tree fails {'; '.join(clean)}: its faults would "
                  "be caught by nothing they did", flush=True)
            return
        while not STOPPING.is_set():
            try:
                fault = work.get_nowait()
            except queue.Empty:
                return
            try_fault(copy, fault, args, logs)

    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, stop)
    threads = [threading.Thread(target=worker, args=(n,))
               for n in range(min(args.workers, len(faults)))]
    try:
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    finally:
        if args.keep:
            print("copies kept in", scratch)
        else:
            shutil.rmtree(scratch, ignore_errors=True)

    result = table(faults)
    minutes = (time.monotonic() - started) / 60
    counts = {v: sum(f.verdict == v for f in faults)
              for v in ("caught", "survived", "build fails", "not applied", "not run")}
    summary = ", ".join(f"{n} {v}" for v, n in counts.items() if n) + f"; {minutes:.0f} min"
    print(result)
    print(summary)
    with open(os.path.join(logs, "table.md"), "w") as f:
        f.write(result + "\n\n" + summary + "\n")
    print("logs in", logs)
    sys.exit(0 if counts["survived"] == 0 and counts["build fails"] == 0
             and counts["not run"] == 0 else 1)


if __name__ == "__main__":
    main()
