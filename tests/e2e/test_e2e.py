# SPDX-FileCopyrightText: 2026 The Morvela developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""End-to-end tests of every program on a real X server.

The programs, as installed, are driven with real X input (xdotool) and observed as a screen
reader observes them, through the accessibility tree (AT-SPI), plus the X server's own view of
the window. A picture of the window is kept after every test, for looking at when one fails.
"""

import os
import time

import pyatspi
import pytest
from Xlib import X, display

from harness import EXIT, GRADE, Running, close_window, state, wait_until


@pytest.fixture
def run(desktop, options, program, shot):
    running = Running(os.path.join(options.bin_dir, program))
    yield running
    shot(running)
    running.end()


@pytest.fixture
def sets(facts, program):
    """What the program's test sets."""
    return facts[program]


def assert_boxes(run, question, checked=None):
    """All boxes of the question shown, or only the checked one, which is the only one checked;
    and every answer text shown."""
    for k, box in enumerate(run.boxes(question), start=1):
        showing = checked is None or k == checked
        wait_until(lambda: state(box, pyatspi.STATE_SHOWING) == showing,
                   f"box {question}.{k} {'shown' if showing else 'hidden'}", timeout=3)
        assert state(box, pyatspi.STATE_CHECKED) == (k == checked), f"box {question}.{k}"
    for label in run.labels(question):
        assert state(label, pyatspi.STATE_SHOWING), label.name


def grade(run):
    run.click(run.button(GRADE))
    return wait_until(run.mark, "a mark", timeout=5)


def wrong(right):
    return 1 if right != 1 else 2


def test_window_title_size_and_place(run):
    x = display.Display()
    window = x.create_resource_object("window", run.window_id)
    geometry = window.get_geometry()
    root = x.screen().root.get_geometry()
    origin = window.translate_coords(x.screen().root, 0, 0)
    x.close()
    assert run.title() == "Тест"
    assert (geometry.width, geometry.height) == (882, 719)
    assert abs(-origin.x - (root.width - 882) // 2) <= 1
    assert abs(-origin.y - (root.height - 719) // 2) <= 1


def test_window_icon(run):
    x = display.Display()
    window = x.create_resource_object("window", run.window_id)
    icon = window.get_full_property(x.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
    x.close()
    assert icon is not None, "no _NET_WM_ICON"
    # Width, height, then that many pixels, for each size given.
    width, height = icon.value[0], icon.value[1]
    assert min(width, height) >= 16
    assert len(icon.value) >= 2 + width * height


def test_start_state(run, sets):
    assert run.frames()[0].name == sets["first_question"]
    assert [len(run.boxes(q)) for q in range(1, 6)] == sets["options"]
    for q in range(1, 6):
        assert_boxes(run, q)
    assert run.mark() == ""
    assert wait_until(run.focused, "the focus", timeout=5) == run.boxes(1)[0].name


@pytest.mark.parametrize("answers, mark", [("right", "5"), ("wrong", "0")])
def test_all_answered_and_graded(run, sets, answers, mark):
    for q, right in enumerate(sets["right"], start=1):
        k = right if answers == "right" else wrong(right)
        run.click(run.boxes(q)[k - 1])
        assert_boxes(run, q, checked=k)
    assert grade(run) == mark


def test_tick_untick_and_tick_again(run, sets):
    right = sets["right"][0]
    run.click(run.boxes(1)[wrong(right) - 1])
    assert_boxes(run, 1, checked=wrong(right))
    run.click(run.boxes(1)[wrong(right) - 1])
    assert_boxes(run, 1)
    run.click(run.boxes(1)[right - 1])
    assert_boxes(run, 1, checked=right)
    assert grade(run) == "1"


def test_clicking_an_answer_text_does_nothing(run):
    for label in run.labels(2):
        run.click(label, where="left")
    time.sleep(0.2)
    assert_boxes(run, 2)


def test_space_ticks_the_focused_box(run):
    wait_until(run.focused, "the focus", timeout=5)
    run.key("space")
    assert_boxes(run, 1, checked=1)
    run.key("space")
    assert_boxes(run, 1)


def test_tab_order(run):
    boxes = [box.name for box in run.all_boxes()]
    assert run.tab_round() == boxes + [GRADE, EXIT, boxes[0]]


def test_exit_button_ends_with_status_0(run):
    run.click(run.button(GRADE))
    run.click(run.button(EXIT))
    assert run.status() == 0
    assert run.written() == []


def test_close_request_ends_with_status_0(run):
    close_window(run.window_id)
    assert run.status() == 0
