// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

#include <array>
#include <vector>

enum class BoxState
{
    Unchecked,
    Checked
};
enum class Visibility
{
    Hidden,
    Shown
};

// What the window has to do to one box of the question just answered.
struct BoxChange
{
    int option; // 1-based, within the question
    Visibility visibility;

    friend bool operator==(const BoxChange &, const BoxChange &) = default;
};

enum class Verdict
{
    Accepted,
    Refused
};

// The whole answer to one change of a box, for the window to apply in one pass.
struct ChangeOutcome
{
    Verdict verdict = Verdict::Refused;
    // The box's state as the sheet now holds it: the new one if accepted; if refused, the one
    // the box is to be put back to.
    BoxState state = BoxState::Unchecked;
    // The other boxes of the question with the visibility they now have; none if refused.
    std::vector<BoxChange> others;

    friend bool operator==(const ChangeOutcome &, const ChangeOutcome &) = default;
};

// The state of one run of a test and the rule that answers it. Each question takes one answer:
// ticking a box hides the other boxes of its question, unticking it shows them again. A
// question's score slot keeps what its last tick made of it (1 for the right answer, 0 for a
// wrong one), also when that tick is taken back; the mark is the sum of the slots.
class AnswerSheet
{
public:
    explicit AnswerSheet(const TestDefinition &definition);

    // To be called after a box has changed to the given state. A call that names no option of
    // the test, or that would break the rule (ticking a hidden box, repeating a box's current
    // state), is refused and changes nothing.
    ChangeOutcome OptionChanged(int question, int option, BoxState state);

    // The mark: the sum of the five score slots, 0 to 5.
    int Total() const;

    // What the sheet holds of one option or question; for an index outside the test, an
    // unchecked, hidden box and a slot of 0.
    BoxState State(int question, int option) const;
    Visibility BoxVisibility(int question, int option) const;
    int ScoreSlot(int question) const;

private:
    struct OptionState
    {
        BoxState state = BoxState::Unchecked;
        Visibility visibility = Visibility::Shown;
    };

    bool Contains(int question, int option) const;
    bool Accepts(int question, int option, BoxState state) const;

    // The visibility rule: while one box of a question is ticked, its other boxes are hidden.
    static Visibility OthersVisibility(BoxState state);
    // The score rule: a tick sets its question's slot, 1 for the right answer and 0 for a wrong
    // one; an untick leaves the slot as the last tick set it.
    int SlotAfter(int question, int option, BoxState state) const;

    const TestDefinition &m_definition;
    std::array<std::array<OptionState, kMaxOptions>, kQuestionCount> m_options{};
    std::array<int, kQuestionCount> m_scoreSlots{};
};
