# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""What a Windows screen reader learns of each program through UI Automation, read from another
process as Narrator and NVDA read it (uia_client.exe, under Wine 10 on a private X server): the
elements, their control types and names, as the pupil sees the window, ticks, grades; the focus
along the Tab order; and the notification the window raises with the mark at each grade, as
Wine records the program's own call (Wine's UI Automation takes the call but passes it to no
client).

Wine 10 cannot show the check states, the Toggle and Invoke patterns, the label relations, or
property-change and notification events to a client: those need a real Windows."""

import collections
import json
import re
import subprocess
import time

import pytest

from harness import EXIT, GRADE, close_window, wait_until, xdotool
from wine import Window, read_layout, window_named

TITLE = "Тест"
PICTURE = "Хвойное дерево в снегу"
# UI Automation's control type ids.
WINDOW, GROUP, CHECK_BOX, TEXT, IMAGE, BUTTON = 50032, 50026, 50002, 50020, 50006, 50000
# The program's own UI Automation calls, and nothing else of Wine's, on its standard error.
TRACED = "-all,fixme+uiautomation"


class Content:
    """A program's window from its reviewed copy: each question's title, its boxes with the
    answers they stand for, in order, the right box of each; and where each control lies."""

    def __init__(self, path):
        self.layout = read_layout(path)
        self.titles, self.boxes, self.right = [], [], []
        texts = {}
        with open(path, encoding="utf-8") as lines:
            for line in lines:
                control = re.match(r"^(\w+) in (\w+) at \S+ \S+(?:: (.*))?$", line.rstrip("\n"))
                right = re.match(r"^(\w+) right answer: (\w+) ", line)
                if control:
                    name, parent, text = control.groups()
                    texts[name] = text
                    if name.startswith("Frame"):
                        self.titles.append(text)
                        self.boxes.append([])
                    elif name.startswith("Check"):
                        self.boxes[-1].append(name)
                elif right:
                    self.right.append(right.group(2))
        self.answer = {box: texts["Label" + box[len("Check"):]] for group in self.boxes
                       for box in group}

    def all_boxes(self):
        return [box for group in self.boxes for box in group]


Element = collections.namedtuple("Element", "depth type name")


class Session:
    """One program under Wine, its window, and the client that reads it."""

    def __init__(self, wine, options, program):
        name, row = program
        self.wine = wine
        self.options = options
        self.content = Content(f"{options.content_dir}/{row}.txt")
        self.run = wine.start_program(f"{options.build_dir}/Morvela/{name}.exe",
                                      env={"WINEDEBUG": TRACED})
        self.window = Window(window_named(TITLE))
        # Up once a client can read its elements.
        wait_until(self.tree, "the window's elements", timeout=30)

    def client(self, *args, timeout=60):
        return subprocess.run(["wine", self.options.client, TITLE, *args], env=self.wine.env,
                              capture_output=True, timeout=timeout)

    def tree(self):
        done = self.client("tree")
        if done.returncode != 0:
            return None
        return [Element(**json.loads(line)) for line in done.stdout.decode().splitlines()]

    def click(self, control):
        x, y, width, height = self.content.layout[control]
        xdotool("mousemove", "--window", str(self.window.id), str(x + width // 2),
                str(y + height // 2), "click", "1")

    def key(self, name):
        """A key pressed, as a keyboard presses it, on the window that has the focus."""
        xdotool("key", name)

    def end(self):
        """Closes the window, once: what the program wrote on its standard error."""
        if self.run.returncode is not None:
            return self.stderr
        try:
            close_window(self.window.id)
            self.run.wait(timeout=30)
        finally:
            if self.run.poll() is None:
                self.run.kill()
                self.run.wait()
            self.wine.wait()
        self.stderr = self.run.stderr.read()
        return self.stderr


@pytest.fixture
def session(wine, options, program):
    started = Session(wine, options, program)
    yield started
    started.end()


def named(tree, kind):
    return [element.name for element in tree if element.type == kind]


def groups(tree):
    """Each named group's name and the elements right below it, in order (the unnamed groups
    are the client area and its scroll area)."""
    found = []
    for k, element in enumerate(tree):
        if element.type == GROUP and element.name:
            below = []
            for inner in tree[k + 1:]:
                if inner.depth <= element.depth:
                    break
                if inner.depth == element.depth + 1:
                    below.append(inner)
            found.append((element.name, below))
    return found


def settled_tree(session, condition, what):
    """The window's elements once they meet the condition."""
    def settled():
        tree = session.tree()
        return tree if tree and condition(tree) else None
    return wait_until(settled, what, timeout=15)


def test_elements_at_start(session):
    """As the pupil first sees the window: a window named as its title; a group for each
    question, named by it, holding a check box for each answer, named by the answer, and the
    answer's text, which says nothing while its box says it; the picture an image named by what
    it shows; both buttons; the mark's text blank."""
    content = session.content
    tree = session.tree()
    assert (tree[0].type, tree[0].name) == (WINDOW, TITLE)
    assert [name for name, _ in groups(tree)] == content.titles
    for (_, below), boxes in zip(groups(tree), content.boxes):
        assert [(e.type, e.name) for e in below] == [
            pair for box in boxes for pair in [(CHECK_BOX, content.answer[box]), (TEXT, "")]]
    said = collections.Counter(element.name for element in tree)
    assert {answer: said[answer] for answer in content.answer.values()} == \
        {answer: 1 for answer in content.answer.values()}
    assert named(tree, IMAGE) == [PICTURE]
    assert named(tree, BUTTON) == [GRADE, EXIT]
    assert named(tree, TEXT) == [""] * (len(content.answer) + 1)


def test_hidden_boxes_leave_their_answers(session):
    """A ticked box hides the other boxes of its question: they leave the tree, and the texts of
    their answers, now shown alone, take the answers as their names, each answer still once."""
    content = session.content
    boxes = content.boxes[0]
    ticked = content.right[0]
    session.click(ticked)
    tree = settled_tree(session, lambda tree: len(named(groups(tree)[0][1], CHECK_BOX)) == 1,
                        "the other boxes gone")
    _, below = groups(tree)[0]
    assert [(e.type, e.name) for e in below] == [
        pair for box in boxes
        for pair in ([(CHECK_BOX, content.answer[box]), (TEXT, "")] if box == ticked
                     else [(TEXT, content.answer[box])])]
    said = collections.Counter(element.name for element in tree)
    assert [said[content.answer[box]] for box in boxes] == [1] * len(boxes)
    # Unticked, the boxes are back.
    session.click(ticked)
    tree = settled_tree(session, lambda tree: len(named(groups(tree)[0][1], CHECK_BOX)) ==
                        len(boxes), "the boxes back")
    assert named(groups(tree)[0][1], TEXT) == [""] * len(boxes)


def test_focus_along_the_tab_order(session, options, wine):
    """Tab by Tab once round the window, from the first box: a focus change at each control,
    named as it reads, in the order the pupil meets them."""
    content = session.content
    order = [content.answer[box] for box in content.all_boxes()] + [GRADE, EXIT]
    presses = len(order)
    listening = subprocess.Popen(["wine", options.client, TITLE, "focus",
                                  str(4000 + 600 * presses)], env=wine.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        assert listening.stdout.readline().strip() == '"ready"'
        for _ in range(presses):
            session.key("Tab")
            time.sleep(0.5)
        lines, _ = listening.communicate(timeout=60 + presses)
    finally:
        if listening.poll() is None:
            listening.kill()
            listening.wait()
    focused = [json.loads(line) for line in lines.splitlines()]
    names = [event["name"] for k, event in enumerate(focused)
             if k == 0 or event != focused[k - 1]]
    assert names == order[1:] + order[:1]
    kinds = {event["name"]: event["type"] for event in focused}
    assert {kinds[name] for name in order[:-2]} == {CHECK_BOX}
    assert (kinds[GRADE], kinds[EXIT]) == (BUTTON, BUTTON)


def notifications(stderr):
    """The messages of the program's UiaRaiseNotificationEvent calls, in order, as Wine traces
    them (its characters beyond ASCII as \\HHHH)."""
    said = []
    for line in stderr.splitlines():
        call = re.search(r"UiaRaiseNotificationEvent \((\w+), (\d+), (\d+), L\"(.*?)\", "
                         r"L\"(.*?)\"\)", line)
        if call:
            text = re.sub(r"\\([0-9a-f]{4})", lambda code: chr(int(code.group(1), 16)),
                          call.group(4))
            said.append((int(call.group(2)), int(call.group(3)), text))
    return said


@pytest.mark.parametrize("press", ["mouse", "space"])
def test_mark_announced_at_each_grade(session, press):
    """At each press of the grade button, by the mouse or by Space with the focus on it: the
    mark shown as the name of a text, and the same words raised as a UI Automation notification
    (an action completed, the latest one important), also when the mark is the same again."""
    content = session.content
    for box in content.right:
        session.click(box)
    wrong = next(box for box in content.boxes[0] if box != content.right[0])
    for mark, change in [("5", None), ("5", None), ("4", wrong)]:
        if change:
            session.click(content.right[0])
            session.click(change)
        if press == "mouse":
            session.click("Command1")
        else:
            # Unticked and ticked again, the last question's box has the focus; the others
            # hidden, the grade button is the next control.
            session.click(content.right[-1])
            session.click(content.right[-1])
            session.key("Tab")
            session.key("space")
        settled_tree(session, lambda tree: [e.name for e in tree if e.type == TEXT and
                                            e.name.isdigit()] == [mark], f"the mark {mark}")
    said = notifications(session.end())
    assert [text for _, _, text in said] == [f"{GRADE}: 5", f"{GRADE}: 5", f"{GRADE}: 4"]
    assert {(kind, processing) for kind, processing, _ in said} == {(2, 1)}
