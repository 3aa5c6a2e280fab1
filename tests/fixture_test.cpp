// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixture_test.h"

#include "classic_window.h"

namespace {

constexpr OptionDefinition Option(int row, std::string_view box, std::string_view label,
                                  std::string_view text, std::uint16_t boxTab,
                                  std::uint16_t labelTab)
{
    return {box,     box,  {360, 360 * row, 255, 255},  boxTab,
            label,   text, {720, 360 * row, 6615, 255}, kAnswerFont,
            labelTab};
}

constexpr OptionDefinition kQuestion1[] = {
    Option(1, "Check1", "Label1", "один;", 1, 3),
    Option(2, "Check2", "Label2", "два.", 2, 4),
};
constexpr OptionDefinition kQuestion2[] = {
    Option(1, "Check5", "Label5", "пять;", 6, 9),
    Option(2, "Check6", "Label6", "шесть;", 7, 10),
    Option(3, "Check7", "Label7", "семь.", 8, 11),
};
constexpr OptionDefinition kQuestion3[] = {
    Option(1, "Check9", "Label9", "девять;", 13, 17),
    Option(2, "Check10", "Label10", "десять;", 14, 18),
    Option(3, "Check11", "Label11", "одиннадцать;", 15, 19),
    Option(4, "Check12", "Label12", "двенадцать.", 16, 20),
};
constexpr OptionDefinition kQuestion4[] = {
    Option(1, "Check13", "Label13", "тринадцать;", 22, 24),
    Option(2, "Check14", "Label14", "четырнадцать.", 23, 25),
};
constexpr OptionDefinition kQuestion5[] = {
    Option(1, "Check15", "Label15", "пятнадцать;", 27, 30),
    Option(2, "Check16", "Label16", "шестнадцать;", 28, 31),
    Option(3, "Check17", "Label17", "семнадцать.", 29, 32),
};

constexpr TestDefinition kFixture{
    "Проба",
    kClassicClientArea,
    {{
        {"Frame1", "1. Два ответа:", {480, 360, 8775, 1095}, kQuestionFont, 0, kQuestion1, 2},
        {"Frame2", "2. Три ответа:", {480, 1560, 8775, 1455}, kQuestionFont, 5, kQuestion2, 1},
        {"Frame3", "3. Четыре ответа:", {480, 3120, 8775, 1815}, kQuestionFont, 12, kQuestion3, 4},
        {"Frame4", "4. Два ответа:", {480, 5040, 8775, 1095}, kQuestionFont, 21, kQuestion4, 1},
        {"Frame5", "5. Три ответа:", {480, 6240, 8775, 1455}, kQuestionFont, 26, kQuestion5, 2},
    }},
    ClassicGradeButton(33),
    ClassicExitButton(34),
    ClassicMark(35),
    kClassicPicture,
};
static_assert(IsWellFormed(kFixture));

} // namespace

const TestDefinition &FixtureTest()
{
    return kFixture;
}
