// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "test_definition.h"

// Looks up a test's questions and options by the engine's 1-based indexes, taking one off for the
// array position. An index or name outside the test gives null, nothing or an empty list.
// RightOption() and OtherOptions() rely on FindQuestion() for the range check.
const QuestionDefinition *FindQuestion(const TestDefinition &test, int question)
{
    if (question < 1 || question > kQuestionCount)
        return nullptr;
    return &test.questions[question - 1];
}

std::optional<OptionIndex> FindBox(const TestDefinition &test, std::string_view boxName)
{
    for (int q = 1; q <= kQuestionCount; ++q) {
        const auto &options = test.questions[q - 1].options;
        for (std::size_t k = 0; k < options.size(); ++k) {
            if (options[k].boxName == boxName)
                return OptionIndex{q, static_cast<int>(k) + 1};
        }
    }
    return std::nullopt;
}

std::optional<int> RightOption(const TestDefinition &test, int question)
{
    const QuestionDefinition *found = FindQuestion(test, question);
    if (!found)
        return std::nullopt;
    return found->rightOption;
}

std::vector<int> OtherOptions(const TestDefinition &test, int question, int option)
{
    const QuestionDefinition *found = FindQuestion(test, question);
    // An unknown question counts as having no options, so the one check below rejects either bad
    // index. With 4 options, option 2 gives 1, 3 and 4.
    const auto count = found ? static_cast<int>(found->options.size()) : 0;
    if (option < 1 || option > count)
        return {};
    std::vector<int> others;
    for (int k = 1; k <= count; ++k) {
        if (k != option)
            others.push_back(k);
    }
    return others;
}
