"""What Orca, the screen reader, says while a pupil takes a whole test by keyboard.

Runs on the private X server and D-Bus session of run_orca.sh: starts the accessibility bus,
Orca with a debug log, and one program; moves through the test with real keys (xdotool) and
reads every utterance from the log's SPEECH OUTPUT lines. Each key is a step: what Orca says
after it is checked against what the pupil must hear, and against what must never be heard.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import tty
import warnings

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_test import program_environment, read_facts, start_accessibility_bus  # noqa: E402

# pyatspi still calls libatspi's older names.
warnings.filterwarnings("ignore", category=DeprecationWarning)

# The mark the run gets: every question answered right but question 3.
MARK = "4"
GRADE = "Оценка"
EXIT = "Выход"
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?= ?[\[{]|$)")


def fail(message, heard=None):
    print("FAIL: " + message, file=sys.stderr)
    if heard is not None:
        print("heard:\n  " + "\n  ".join(heard), file=sys.stderr)
    sys.exit(1)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True, timeout=20)


class SpeechLog:
    """Orca's debug log, read as the list of what it has said, as it says it.

    Orca writes its log in blocks, but a line at a time to a terminal: it is given a
    pseudo-terminal, whose other end is copied to the log file."""

    def __init__(self, path):
        self._master, self._terminal = os.openpty()
        tty.setraw(self._terminal)  # passed on as written: no carriage returns added
        self.terminal = os.ttyname(self._terminal)
        self._lines, self._lock = [], threading.Lock()
        self._file = open(path, "w", encoding="utf-8")
        threading.Thread(target=self._copy, daemon=True).start()

    def _copy(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                return
            if not chunk:
                return
            *lines, pending = (pending + chunk).split(b"\n")
            for line in lines:
                text = line.decode("utf-8", errors="replace")
                self._file.write(text + "\n")
                if (m := SPEECH.search(text)):
                    with self._lock:
                        self._lines.append(m.group(1))
            self._file.flush()

    def heard(self):
        with self._lock:
            return list(self._lines)

    def wait(self, since, condition, what, timeout=15.0):
        """What was said after the first `since` utterances, once `condition` holds for it and
        Orca has then been quiet for a moment."""
        deadline = time.monotonic() + timeout
        while not condition(self.heard()[since:]):
            if time.monotonic() > deadline:
                fail("never heard " + what, self.heard()[since:])
            time.sleep(0.05)
        count, quiet_since = len(self.heard()), time.monotonic()
        while time.monotonic() - quiet_since < 0.6:
            time.sleep(0.05)
            if len(self.heard()) != count:
                count, quiet_since = len(self.heard()), time.monotonic()
        return self.heard()[since:]


def says_box(utterance, answer):
    """Whether the utterance presents the check box of the answer: on focus ("A check box not
    checked"), in where am I ("Q: A check box ...") or in flat review ("not checked A"), as
    opposed to the answer's text alone, or within another answer."""
    answer = re.escape(answer)
    return re.search("(^|: )" + answer + " check box|checked " + answer + "$", utterance) \
        is not None


def once(utterance, answer, heard):
    """The answer is in the utterance that presents its box once: the box and its text, which
    labels it, are one thing to the pupil."""
    if utterance.count(answer) != 1:
        fail(f"{answer} heard {utterance.count(answer)} times in {utterance!r}", heard)


def state_of(utterance):
    return "not checked" if "not checked" in utterance else "checked"


class Run:
    def __init__(self, program, facts, log):
        self.program, self.facts, self.log = program, facts, log
        self.entries = {}  # question text: times the focus entered its frame, or where am I
        self.steps = 0

    def read_texts(self, pid):
        """The questions and answers, as the window offers them to assistive tools."""
        def find_app():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == pid:
                    return app
            return None

        deadline = time.monotonic() + 15
        while not (app := find_app()):
            if time.monotonic() > deadline:
                fail(self.program + " is not on the accessibility bus")
            time.sleep(0.1)
        # The question frames lie on the window's client area, within its scroll area.
        frames, below = [], [app]
        while below and not frames:
            parent = below.pop(0)
            children = [c for c in parent if c is not None]
            frames = [c for c in children if c.getRole() == pyatspi.ROLE_PANEL]
            below += children
        self.questions = [frame.name for frame in frames]
        self.answers = [[c.name for c in frame if c.getRole() == pyatspi.ROLE_CHECK_BOX]
                        for frame in frames]
        if [len(a) for a in self.answers] != self.facts["options"] or not all(self.questions):
            fail(f"unexpected window: {self.questions} {self.answers}")
        self.checked = [None] * 5  # the ticked answer of each question, from 1
        for question in self.questions:
            self.entries[question] = 0

    def hidden(self):
        return [a for q in range(5) if self.checked[q]
                for k, a in enumerate(self.answers[q], start=1) if k != self.checked[q]]

    def step(self, key, condition, what):
        """Presses a key; returns what Orca said, once it said what it must."""
        since = len(self.log.heard())
        xdotool("key", "--delay", "150", *key.split())
        heard = self.log.wait(since, condition, what)
        self.steps += 1
        for answer in self.hidden():
            if any(says_box(u, answer) for u in heard):
                fail(f"a hidden box was presented: {answer}", heard)
        return heard

    def focus_box(self, key, q, k, entering):
        """Moves the focus to answer k of question q (from 1) and checks it is read once, with
        its state, and the question only if its frame is entered."""
        answer, question = self.answers[q - 1][k - 1], self.questions[q - 1]
        state = "checked" if self.checked[q - 1] == k else "not checked"
        heard = self.step(key, lambda h: any(says_box(u, answer) and "check box" in u
                                             for u in h), f"{answer} ({state})")
        boxes = [u for u in heard if says_box(u, answer)]
        if len(boxes) != 1 or state_of(boxes[0]) != state:
            fail(f"{answer} must be heard once, {state}", heard)
        once(boxes[0], answer, heard)
        told = sum(u.count(question) for u in heard)
        if told != (1 if entering else 0):
            fail(f"question {q} heard {told} times, {'entering' if entering else 'within'} "
                 "its frame", heard)
        self.entries[question] += told

    def focus_button(self, caption):
        self.step("Tab", lambda h: any(u.startswith(caption) for u in h), caption)

    def grade(self, mark):
        told = f"{GRADE}: {mark}"
        heard = self.step("space", lambda h: any(told in u for u in h), told)
        if sum(told in u for u in heard) != 1:
            fail(f"the mark must be heard once per press", heard)

    def tick(self, q, k):
        self.checked[q - 1] = k
        self.step("space", lambda h: "checked" in h, "checked")

    def review_lines(self, q, k):
        """Flat review over the rows of question q from the focused row k: the hidden boxes'
        rows read as their answer texts alone."""
        ticked = self.answers[q - 1][k - 1]
        heard = self.step("KP_Up", lambda h: any(says_box(u, ticked) for u in h),
                          "the current line")
        once(next(u for u in heard if says_box(u, ticked)), ticked, heard)
        moves = ["KP_Home"] * (k - 1) + ["KP_Prior"] * (len(self.answers[q - 1]) - 1)
        row = k
        for move in moves:
            row += -1 if move == "KP_Home" else 1
            answer = self.answers[q - 1][row - 1]
            heard = self.step(move, lambda h: any(answer in u for u in h), f"row {row}")
            if row != k and not any(u.strip() == answer for u in heard):
                fail(f"row {row} of question {q} must read as its answer text alone", heard)

    def where_am_i(self, q, k):
        """Orca's detailed where am I (KP_Enter twice) names the question."""
        question = self.questions[q - 1]
        heard = self.step("KP_Enter KP_Enter", lambda h: any(question in u for u in h)
                          and any(self.answers[q - 1][k - 1] in u for u in h), "where am I")
        self.entries[question] += sum(u.count(question) for u in heard)
        answer = self.answers[q - 1][k - 1]
        once(next(u for u in heard if answer in u), answer, heard)
        return heard

    def take_test(self):
        options, ticks = self.facts["options"], self.facts["ticks"]
        # Once over every answer and both buttons, grading with nothing ticked.
        for q in range(1, 6):
            for k in range(1, options[q - 1] + 1):
                if (q, k) != (1, 1):
                    self.focus_box("Tab", q, k, entering=k == 1)
        self.focus_button(GRADE)
        self.grade("0")
        self.focus_button(EXIT)
        # Round again, ticking one answer of each question.
        self.focus_box("Tab", 1, 1, entering=True)
        self.where_am_i(1, 1)
        for q in range(1, 6):
            for k in range(2, ticks[q - 1] + 1):
                self.focus_box("Tab", q, k, entering=False)
            self.tick(q, ticks[q - 1])
            self.review_lines(q, ticks[q - 1])
            if q < 5:
                self.focus_box("Tab", q + 1, 1, entering=True)
        self.focus_button(GRADE)
        self.grade(MARK)
        self.grade(MARK)
        # Back over the ticked answers alone: the hidden boxes are passed over.
        self.focus_button(EXIT)
        for q in range(1, 6):
            self.focus_box("Tab", q, ticks[q - 1], entering=True)
        self.focus_button(GRADE)
        self.focus_button(EXIT)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--orca-prefs", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--facts", required=True, help="program_facts, which tells what each sets")
    parser.add_argument("--row", required=True, help="the program's test, as program_facts names it")
    args = parser.parse_args()
    name = args.program.rsplit("/", 1)[-1]
    facts = read_facts(args.facts)[args.row]
    # Every answer right but that of question 3.
    facts["ticks"] = list(facts["right"])
    facts["ticks"][2] = 1 if facts["right"][2] != 1 else 2
    log = SpeechLog(args.log)
    started = []
    try:
        # Orca starts once the bus is up, rather than racing its start.
        if not start_accessibility_bus():
            print("SKIPPED: the screen-reader test needs at-spi2-core (./dev.sh test installs it)")
            sys.exit(77)
        # run_orca.sh has put the test in a PID namespace of its own, where this is the only
        # Orca: no other of the same user stops it or is stopped by it.
        orca = subprocess.Popen(
            ["orca", "--user-prefs", args.orca_prefs,
             "--debug-file", log.terminal],
            stdin=subprocess.DEVNULL, stdout=(said := tempfile.TemporaryFile("w+")),
            stderr=subprocess.STDOUT)
        started.append(orca)
        deadline = time.monotonic() + 30
        while not log.heard():
            if orca.poll() is not None:
                said.seek(0)
                fail(f"Orca ended at its start, with status {orca.returncode}: {said.read()}")
            if time.monotonic() > deadline:
                fail("Orca said nothing at its start")
            time.sleep(0.05)

        program = subprocess.Popen(
            [args.program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=program_environment(HOME=os.environ["HOME"],
                                    XDG_RUNTIME_DIR=os.environ["XDG_RUNTIME_DIR"]))
        started.append(program)
        run = Run(name, facts, log)
        run.read_texts(program.pid)
        deadline = time.monotonic() + 15
        while True:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(program.pid)], capture_output=True, text=True)
            if found.stdout.split():
                break
            if time.monotonic() > deadline:
                fail("no window of " + name)
            time.sleep(0.1)
        since = len(log.heard())
        xdotool("windowfocus", "--sync", found.stdout.split()[0])
        first, question = run.answers[0][0], run.questions[0]
        heard = log.wait(since, lambda h: any(says_box(u, first) for u in h), "the first box")
        if sum(u.count(question) for u in heard) != 1:
            fail("question 1 must be heard once at the start", heard)
        run.entries[question] += 1

        run.take_test()
        run.step("space", lambda h: True, "nothing")
        if program.wait(timeout=10) != 0:
            fail(name + " did not end with status 0")

        # Over the whole run: each question once per entry of its frame, nothing more.
        heard = log.heard()
        for question, entries in run.entries.items():
            told = sum(u.count(question) for u in heard)
            if told != entries:
                fail(f"{question!r} heard {told} times for {entries} entries", heard)
        print(f"PASS: {name}: {run.steps} keys, {len(heard)} utterances")
    finally:
        for process in reversed(started):
            if process.poll() is None:
                process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


if __name__ == "__main__":
    main()
