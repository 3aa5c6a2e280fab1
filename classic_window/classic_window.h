// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The furniture of the classic test window, the same in every test: the fonts, the caption and
// client area, the grade and exit buttons, the mark and the picture. It lives beside the tests,
// not in the engine, which names no particular test; each test's definition takes it from here
// and gives the tab positions, which depend on how many answers come before. The questions and
// answers are laid out by the same form, so a test gives of them only what differs, and the
// helpers below put in the rest; they run only at compile time, so a row they cannot build
// stops the build.

inline constexpr FontSpec kAnswerFont{"MS Sans Serif", 97500, 400, false, 204};
inline constexpr FontSpec kQuestionFont{"MS Sans Serif", 120000, 700, true, 204};
inline constexpr FontSpec kButtonFont{"MS Sans Serif", 120000, 400, false, 204};
inline constexpr FontSpec kMarkFont{"MS Sans Serif", 240000, 700, false, 204};

inline constexpr std::string_view kClassicCaption = "Тест";
inline constexpr TwipRect kClassicClientArea{60, 345, 13230, 10785};

constexpr ButtonDefinition ClassicGradeButton(std::uint16_t tabPosition)
{
    return {"Command1", "Оценка", {2640, 9720, 2295, 615}, kButtonFont, tabPosition};
}

constexpr ButtonDefinition ClassicExitButton(std::uint16_t tabPosition)
{
    return {"Command2", "Выход", {9960, 9720, 2295, 615}, kButtonFont, tabPosition};
}

constexpr ResultLabelDefinition ClassicMark(std::uint16_t tabPosition)
{
    return {"Label18", {5160, 9720, 735, 495}, kMarkFont, tabPosition};
}

inline constexpr PictureDefinition kClassicPicture{
    "Image1", {9360, 480, 3420, 8700}, true, ":/morvela/winter_pine.jpg", "Хвойное дерево в снегу"};

// A box and its label share one number, 1 to 17; a number outside the form has no name here, so
// a row that gives one does not compile.
inline constexpr std::string_view kClassicBoxNames[] = {
    "Check1",  "Check2",  "Check3",  "Check4",  "Check5",  "Check6",  "Check7",  "Check8", "Check9",
    "Check10", "Check11", "Check12", "Check13", "Check14", "Check15", "Check16", "Check17"};
inline constexpr std::string_view kClassicLabelNames[] = {
    "Label1",  "Label2",  "Label3",  "Label4",  "Label5",  "Label6",  "Label7",  "Label8", "Label9",
    "Label10", "Label11", "Label12", "Label13", "Label14", "Label15", "Label16", "Label17"};
inline constexpr std::string_view kClassicFrameNames[kQuestionCount] = {
    "Frame1", "Frame2", "Frame3", "Frame4", "Frame5"};

// One answer as a test gives it. Its row in the question sets its top, and the form the rest:
// the box at 360 across, 255 square, captioned with its own name; the label at 720, level with
// the box, 255 high, in the answer font.
struct ClassicAnswer
{
    int number;
    std::string_view text;
    std::int32_t labelWidth;
    std::uint16_t boxTabPosition;
    std::uint16_t labelTabPosition;
};

template <std::size_t N>
consteval std::array<OptionDefinition, N> ClassicAnswers(const ClassicAnswer (&answers)[N])
{
    std::array<OptionDefinition, N> options{};
    for (std::size_t k = 0; k < N; ++k) {
        const ClassicAnswer &answer = answers[k];
        const std::int32_t top = kRowPitch * static_cast<std::int32_t>(k + 1);
        const std::string_view box = kClassicBoxNames[answer.number - 1];
        options[k] = {box,
                      box,
                      {360, top, 255, 255},
                      answer.boxTabPosition,
                      kClassicLabelNames[answer.number - 1],
                      answer.text,
                      {720, top, answer.labelWidth, 255},
                      kAnswerFont,
                      answer.labelTabPosition};
    }
    return options;
}

// One question as a test gives it; its place among the five names its frame, and the form fixes
// the frame's left, width and font, and its height by the number of answers.
struct ClassicQuestion
{
    std::string_view text;
    std::int32_t top;
    std::uint16_t tabPosition;
    std::span<const OptionDefinition> answers;
    int rightAnswer; // 1 for the top answer
};

consteval std::array<QuestionDefinition, kQuestionCount>
ClassicQuestions(const ClassicQuestion (&questions)[kQuestionCount])
{
    std::array<QuestionDefinition, kQuestionCount> frames{};
    for (std::size_t q = 0; q < frames.size(); ++q) {
        const ClassicQuestion &question = questions[q];
        frames[q] = {kClassicFrameNames[q],
                     question.text,
                     {480, question.top, 8775, FrameHeightFor(question.answers.size())},
                     kQuestionFont,
                     question.tabPosition,
                     question.answers,
                     question.rightAnswer};
    }
    return frames;
}
