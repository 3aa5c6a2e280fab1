// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "answer_sheet.h"

// Keeps each question's ticks, box visibility and score slot in step. A change is first checked by
// Accepts, then stored, and the outcome tells the caller which other boxes to hide or show.
// Questions and options count from 1, the arrays from 0.
AnswerSheet::AnswerSheet(const TestDefinition &definition) : m_definition(definition) {}

ChangeOutcome AnswerSheet::OptionChanged(int question, int option, BoxState state)
{
    // A refusal changes nothing and returns the state still held, so the caller can put its box
    // back.
    if (!Accepts(question, option, state))
        return {Verdict::Refused, State(question, option), {}};

    auto &options = m_options[question - 1];
    options[option - 1].state = state;
    m_scoreSlots[question - 1] = SlotAfter(question, option, state);

    ChangeOutcome outcome{Verdict::Accepted, state, {}};
    const Visibility others = OthersVisibility(state);
    // Ticking hides the question's other boxes and clearing shows them again; as Accepts refuses a
    // tick on a hidden box, a second answer has to wait until the first is cleared.
    for (int k : OtherOptions(m_definition, question, option)) {
        options[k - 1].visibility = others;
        outcome.others.push_back({k, others});
    }
    return outcome;
}

int AnswerSheet::Total() const
{
    int total = 0;
    for (int slot : m_scoreSlots)
        total += slot;
    return total;
}

BoxState AnswerSheet::State(int question, int option) const
{
    // An option the test does not have reads as unchecked, and below as hidden, instead of
    // indexing outside the arrays.
    if (!Contains(question, option))
        return BoxState::Unchecked;
    return m_options[question - 1][option - 1].state;
}

Visibility AnswerSheet::BoxVisibility(int question, int option) const
{
    if (!Contains(question, option))
        return Visibility::Hidden;
    return m_options[question - 1][option - 1].visibility;
}

int AnswerSheet::ScoreSlot(int question) const
{
    if (question < 1 || question > kQuestionCount)
        return 0;
    return m_scoreSlots[question - 1];
}

bool AnswerSheet::Contains(int question, int option) const
{
    const QuestionDefinition *found = FindQuestion(m_definition, question);
    return found && option >= 1 && option <= static_cast<int>(found->options.size());
}

// A change has to change the box, and a hidden box takes no tick: a window that keeps its boxes
// in step with the sheet sends nothing else, and only an assistive tool reaches a hidden box.
bool AnswerSheet::Accepts(int question, int option, BoxState state) const
{
    if (!Contains(question, option))
        return false;
    const OptionState &changed = m_options[question - 1][option - 1];
    if (changed.state == state)
        return false;
    return state == BoxState::Unchecked || changed.visibility == Visibility::Shown;
}

Visibility AnswerSheet::OthersVisibility(BoxState state)
{
    return state == BoxState::Checked ? Visibility::Hidden : Visibility::Shown;
}

int AnswerSheet::SlotAfter(int question, int option, BoxState state) const
{
    // Only a tick rescores: ticking the right option gives 1, clearing it leaves 1, and ticking a
    // wrong one then gives 0.
    if (state == BoxState::Unchecked)
        return m_scoreSlots[question - 1];
    return RightOption(m_definition, question) == option ? 1 : 0;
}
