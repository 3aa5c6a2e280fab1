# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What Orca, the screen reader, says while a pupil takes a whole test by keyboard.

Starts Orca with a debug log on the private desktop (harness.Desktop), in a home of its own, and
one program; moves through the test with real keys (xdotool) and reads every utterance from the
log's SPEECH OUTPUT lines. Each key is a step: what Orca says after it is checked against what
the pupil must hear, and against what must never be heard.

Orca refuses to start while it sees another process named orca of the same user, and ends them
when asked to replace them: run it through beside_orca.py, which gives it a PID namespace of its
own beside another such process.
"""

import json
import os
import re
import subprocess
import tempfile
import threading
import time
import tty

import pyatspi
import pytest

from harness import (ENDING_SECONDS, EXIT, GRADE, Child, application_of, end_process,
                     program_environment, window_of, xdotool)

# The mark the run gets: every question answered right but question 3.
MARK = "4"
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?= ?[\[{]|$)")

# No speech server (an empty factory): Orca logs every utterance and sends it nowhere, so it needs
# no sound device and starts no speech-dispatcher. No sounds, no braille, no key echo either.
SETTINGS = {
    "general": {
        "speechServerFactory": "",
        "enableSound": False,
        "enableBraille": False,
        "enableKeyEcho": False,
        "enableTutorialMessages": False,
        "firstStart": False,
    },
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {},
    "keybindings": {},
}


def fail(message, heard=None):
    if heard is not None:
        message += "\nheard:\n  " + "\n  ".join(heard)
    raise AssertionError(message)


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
        app = application_of(pid)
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
            fail("the mark must be heard once per press", heard)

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



@pytest.fixture
def home(tmp_path, monkeypatch):
    """A home of its own, so that Orca reads and writes no one's settings; Orca's settings."""
    for name, where in [("HOME", "home"), ("XDG_CONFIG_HOME", "home/.config"),
                        ("XDG_DATA_HOME", "home/.local/share"), ("XDG_CACHE_HOME", "home/.cache"),
                        ("XDG_RUNTIME_DIR", "runtime")]:
        (tmp_path / where).mkdir(mode=0o700, parents=True, exist_ok=True)
        monkeypatch.setenv(name, str(tmp_path / where))
    monkeypatch.delenv("XDG_SESSION_TYPE", raising=False)
    prefs = tmp_path / "orca"
    prefs.mkdir()
    (prefs / "user-settings.conf").write_text(json.dumps(SETTINGS, indent=4))
    return prefs


@pytest.fixture
def speech(tmp_path):
    log = SpeechLog(tmp_path / "orca-debug.log")
    yield log
    print("What Orca said:\n  " + "\n  ".join(log.heard()))


@pytest.fixture
def orca(desktop, home, speech):
    """Orca, once it has said its first words."""
    said = tempfile.TemporaryFile("w+")
    process = Child(["orca", "--user-prefs", str(home), "--debug-file", speech.terminal],
                    stdin=subprocess.DEVNULL, stdout=said, stderr=subprocess.STDOUT)
    try:
        deadline = time.monotonic() + 30
        while not speech.heard():
            if process.poll() is not None:
                said.seek(0)
                fail(f"Orca ended at its start, with status {process.returncode}: {said.read()}")
            if time.monotonic() > deadline:
                fail("Orca said nothing at its start")
            time.sleep(0.05)
        yield process
    finally:
        end_process(process)
        said.close()


def test_whole_test_by_keyboard(orca, speech, options, facts, program):
    sets = dict(facts[program])
    # Every answer right but that of question 3.
    sets["ticks"] = list(sets["right"])
    sets["ticks"][2] = 1 if sets["right"][2] != 1 else 2
    started = Child(
        [os.path.join(options.bin_dir, program)], stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        env=program_environment(HOME=os.environ["HOME"],
                                XDG_RUNTIME_DIR=os.environ["XDG_RUNTIME_DIR"]))
    try:
        run = Run(program, sets, speech)
        run.read_texts(started.pid)
        window = window_of(started.pid, timeout=15)
        since = len(speech.heard())
        xdotool("windowfocus", "--sync", str(window))
        first, question = run.answers[0][0], run.questions[0]
        heard = speech.wait(since, lambda h: any(says_box(u, first) for u in h), "the first box")
        if sum(u.count(question) for u in heard) != 1:
            fail("question 1 must be heard once at the start", heard)
        run.entries[question] += 1

        run.take_test()
        run.step("space", lambda h: True, "nothing")
        assert started.wait(timeout=ENDING_SECONDS) == 0, program + " did not end with status 0"

        # Over the whole run: each question once per entry of its frame, nothing more.
        heard = speech.heard()
        for question, entries in run.entries.items():
            told = sum(u.count(question) for u in heard)
            if told != entries:
                fail(f"{question!r} heard {told} times for {entries} entries", heard)
        print(f"{program}: {run.steps} keys, {len(heard)} utterances")
    finally:
        end_process(started)
