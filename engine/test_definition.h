// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How the pieces fit: a test is one constant TestDefinition, compiled into its program. The
// TestWindow builds every control from it, and an AnswerSheet over the same definition decides
// what each tick does to the other boxes of its question and to the mark. Nothing in the engine
// names a particular test, and nothing below the window knows of widgets.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Positions and sizes are whole twips: 1440 to the inch, 15 to a pixel at 96 dpi.
struct TwipRect
{
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
};

struct FontSpec
{
    std::string_view face;
    std::int32_t points;  // in 1/10000 point, so that 9.75 pt is kept exactly
    std::uint16_t weight; // 400 normal, 700 bold
    bool underline;
    std::uint8_t charset; // 204 is Cyrillic
};

struct OptionDefinition
{
    std::string_view boxName;
    std::string_view boxCaption; // lies beyond the box's width: never seen
    TwipRect boxRect;            // relative to the frame
    std::uint16_t boxTabPosition;
    std::string_view labelName;
    std::string_view answerText;
    TwipRect labelRect; // relative to the frame
    FontSpec labelFont;
    std::uint16_t labelTabPosition;
};

struct QuestionDefinition
{
    std::string_view frameName;
    std::string_view questionText;
    TwipRect frameRect; // relative to the window's client area
    FontSpec frameFont;
    std::uint16_t frameTabPosition;
    std::span<const OptionDefinition> options; // from the top of the frame
    int rightOption; // 1-based, like every question and option index of the engine
};

struct ButtonDefinition
{
    std::string_view name;
    std::string_view caption;
    TwipRect rect;
    FontSpec font;
    std::uint16_t tabPosition;
};

struct ResultLabelDefinition
{
    std::string_view name;
    TwipRect rect;
    FontSpec font;
    std::uint16_t tabPosition;
};

struct PictureDefinition
{
    std::string_view name;
    TwipRect rect;
    bool stretch; // set: the window shows its picture stretched over the whole rectangle
    std::string_view resource;    // path of the compiled-in picture
    std::string_view description; // what the picture shows, for assistive tools: a short text
};

inline constexpr int kQuestionCount = 5;
inline constexpr int kMinOptions = 2;
inline constexpr int kMaxOptions = 4;

struct TestDefinition
{
    std::string_view windowCaption;
    TwipRect clientArea; // left and top are not used: the window opens centred
    std::array<QuestionDefinition, kQuestionCount> questions;
    ButtonDefinition gradeButton;
    ButtonDefinition exitButton;
    ResultLabelDefinition resultLabel;
    PictureDefinition pictureBox;
};

// A question (1 to 5) and one of its options (1 at the top of its frame).
struct OptionIndex
{
    int question;
    int option;

    friend bool operator==(const OptionIndex &, const OptionIndex &) = default;
};

// The question of a 1-based index, or null when there is none.
const QuestionDefinition *FindQuestion(const TestDefinition &test, int question);

// The question and option of a check box name; nothing for a name the test does not use.
std::optional<OptionIndex> FindBox(const TestDefinition &test, std::string_view boxName);

// The right option of a question; nothing for a question outside the test.
std::optional<int> RightOption(const TestDefinition &test, int question);

// The options of a question other than the given one, from the top; empty when either index is
// outside the test.
std::vector<int> OtherOptions(const TestDefinition &test, int question, int option);

// Each option row lies 360 twips below the previous one, the first 360 below the frame's top.
inline constexpr std::int32_t kRowPitch = 360;

constexpr std::int32_t FrameHeightFor(std::size_t optionCount)
{
    return kRowPitch * (static_cast<std::int32_t>(optionCount) + 1) + 15;
}

// The rules a definition must keep for the engine to work on it; each definition's own file
// checks them at compile time.
constexpr bool IsWellFormed(const TestDefinition &test)
{
    std::vector<int> tabPositions;
    const auto addTab = [&tabPositions](int position) { tabPositions.push_back(position); };

    for (const QuestionDefinition &question : test.questions) {
        const auto count = static_cast<int>(question.options.size());
        if (count < kMinOptions || count > kMaxOptions)
            return false;
        if (question.rightOption < 1 || question.rightOption > count)
            return false;
        if (question.frameRect.height != FrameHeightFor(question.options.size()))
            return false;
        addTab(question.frameTabPosition);
        for (int row = 1; row <= count; ++row) {
            const OptionDefinition &option = question.options[row - 1];
            const TwipRect &box = option.boxRect;
            const TwipRect &label = option.labelRect;
            if (box.left != 360 || box.width != 255 || box.height != 255 ||
                box.top != kRowPitch * row)
                return false;
            if (label.left != 720 || label.height != 255 || label.top != box.top)
                return false;
            if (label.left + label.width > question.frameRect.width)
                return false;
            if (option.boxCaption != option.boxName)
                return false;
            addTab(option.boxTabPosition);
            addTab(option.labelTabPosition);
        }
    }
    addTab(test.gradeButton.tabPosition);
    addTab(test.exitButton.tabPosition);
    addTab(test.resultLabel.tabPosition);
    if (!test.pictureBox.stretch)
        return false;

    // The tab positions are a permutation of 0..n-1: no gaps, no duplicates.
    // Marked in ints: Clang cannot evaluate libstdc++'s std::vector<bool> at compile time.
    std::vector<int> seen(tabPositions.size(), 0);
    for (int position : tabPositions) {
        if (position < 0 || position >= static_cast<int>(seen.size()) || seen[position] != 0)
            return false;
        seen[position] = 1;
    }
    return true;
}
