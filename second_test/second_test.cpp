// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "second_test.h"

#include "classic_window.h"

namespace {

// The tables read best with one answer, one question to a line.
// clang-format off
// Each question keeps its own range of box numbers (1-4, 5-8, 9-10, 11-14, 15-17), so the
// three-answer questions leave 4, 8 and 14 out.
constexpr OptionDefinition kQuestion1[] = {
    {"Check1", "Check1", {360, 360, 255, 255}, 2, "Label1", "только деревья;", {720, 360, 5775, 255}, kAnswerFont, 5},
    {"Check2", "Check2", {360, 720, 255, 255}, 3, "Label2", "деревья и кустарники;", {720, 720, 5895, 255}, kAnswerFont, 6},
    {"Check3", "Check3", {360, 1080, 255, 255}, 4, "Label3", "деревья, кустарники и травы;", {720, 1080, 6615, 255}, kAnswerFont, 7},
};

constexpr OptionDefinition kQuestion2[] = {
    {"Check5", "Check5", {360, 360, 255, 255}, 8, "Label5", "дуб и сосна;", {720, 360, 6615, 255}, kAnswerFont, 11},
    {"Check6", "Check6", {360, 720, 255, 255}, 9, "Label6", "сосна и лиственница;", {720, 720, 6615, 255}, kAnswerFont, 12},
    {"Check7", "Check7", {360, 1080, 255, 255}, 10, "Label7", "лиственница и осина;", {720, 1080, 6615, 255}, kAnswerFont, 13},
};

constexpr OptionDefinition kQuestion3[] = {
    {"Check9", "Check9", {360, 360, 255, 255}, 15, "Label9", "вечнозеленое;", {720, 360, 6615, 255}, kAnswerFont, 17},
    {"Check10", "Check10", {360, 720, 255, 255}, 16, "Label10", "листопадное.", {720, 720, 6615, 255}, kAnswerFont, 18},
};

constexpr OptionDefinition kQuestion4[] = {
    {"Check11", "Check11", {360, 360, 255, 255}, 20, "Label11", "мужских;", {720, 360, 6615, 255}, kAnswerFont, 23},
    {"Check12", "Check12", {360, 720, 255, 255}, 21, "Label12", "женских;", {720, 720, 6615, 255}, kAnswerFont, 24},
    {"Check13", "Check13", {360, 1080, 255, 255}, 22, "Label13", "мужских и женских;", {720, 1080, 6615, 255}, kAnswerFont, 25},
};

constexpr OptionDefinition kQuestion5[] = {
    {"Check15", "Check15", {360, 360, 255, 255}, 27, "Label15", "мужской;", {720, 360, 6615, 255}, kAnswerFont, 30},
    {"Check16", "Check16", {360, 720, 255, 255}, 28, "Label16", "женской;", {720, 720, 6615, 255}, kAnswerFont, 31},
    {"Check17", "Check17", {360, 1080, 255, 255}, 29, "Label17", "мужской и женской.", {720, 1080, 6615, 255}, kAnswerFont, 32},
};

constexpr TestDefinition kSecondTest{
    kClassicCaption,
    kClassicClientArea,
    {{
        {"Frame1", "1. Среди современных голосеменных имеются:", {480, 360, 8775, 1455}, kQuestionFont, 0, kQuestion1, 2},
        {"Frame2", "2. Голосеменные растения - это:", {480, 2280, 8775, 1455}, kQuestionFont, 1, kQuestion2, 2},
        {"Frame3", "3. Сосна - растение:", {480, 4200, 8775, 1095}, kQuestionFont, 14, kQuestion3, 1},
        {"Frame4", "4. Пыльца у сосны формируется в шишках:", {480, 5760, 8775, 1455}, kQuestionFont, 19, kQuestion4, 1},
        {"Frame5", "5. Семена у сосны находятся на чешуях шишки:", {480, 7680, 8775, 1455}, kQuestionFont, 26, kQuestion5, 2},
    }},
    ClassicGradeButton(33),
    ClassicExitButton(34),
    ClassicMark(35),
    kClassicPicture,
};
// clang-format on
static_assert(IsWellFormed(kSecondTest));

} // namespace

const TestDefinition &SecondTest()
{
    return kSecondTest;
}
