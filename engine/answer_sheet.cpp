// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "answer_sheet.h"

AnswerSheet::AnswerSheet(const TestDefinition &definition) : m_definition(definition) {}

std::vector<BoxChange> AnswerSheet::OptionChanged(int question, int option, BoxState state)
{
    if (!Contains(question, option))
        return {};

    auto &options = m_options[question - 1];
    OptionState &changed = options[option - 1];
    if (changed.state == state)
        return {};
    if (state == BoxState::Checked && changed.visibility == Visibility::Hidden)
        return {};

    changed.state = state;
    const Visibility others = state == BoxState::Checked ? Visibility::Hidden : Visibility::Shown;
    if (state == BoxState::Checked) {
        const bool right = RightOption(m_definition, question) == option;
        m_scoreSlots[question - 1] = right ? 1 : 0;
    }

    std::vector<BoxChange> changes;
    for (int k : OtherOptions(m_definition, question, option)) {
        options[k - 1].visibility = others;
        changes.push_back({k, others});
    }
    return changes;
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
