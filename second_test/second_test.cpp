// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "second_test.h"

#include "classic_window.h"

namespace {

// The tables read best with one answer, one question to a line: an answer gives its number
// (its box's and its label's), its text, its label's width and the tab positions of its box and
// label; a question its text, its frame's top and tab position, its answers and the right one.
// clang-format off
// Each question keeps its own range of box numbers (1-4, 5-8, 9-10, 11-14, 15-17), so the
// three-answer questions leave 4, 8 and 14 out.
constexpr auto kQuestion1 = ClassicAnswers({
    {1, "только деревья;", 5775, 2, 5},
    {2, "деревья и кустарники;", 5895, 3, 6},
    {3, "деревья, кустарники и травы;", 6615, 4, 7},
});

constexpr auto kQuestion2 = ClassicAnswers({
    {5, "дуб и сосна;", 6615, 8, 11},
    {6, "сосна и лиственница;", 6615, 9, 12},
    {7, "лиственница и осина;", 6615, 10, 13},
});

constexpr auto kQuestion3 = ClassicAnswers({
    {9, "вечнозеленое;", 6615, 15, 17},
    {10, "листопадное.", 6615, 16, 18},
});

constexpr auto kQuestion4 = ClassicAnswers({
    {11, "мужских;", 6615, 20, 23},
    {12, "женских;", 6615, 21, 24},
    {13, "мужских и женских;", 6615, 22, 25},
});

constexpr auto kQuestion5 = ClassicAnswers({
    {15, "мужской;", 6615, 27, 30},
    {16, "женской;", 6615, 28, 31},
    {17, "мужской и женской.", 6615, 29, 32},
});

constexpr TestDefinition kSecondTest{
    kClassicCaption,
    kClassicClientArea,
    ClassicQuestions({
        {"1. Среди современных голосеменных имеются:", 360, 0, kQuestion1, 2},
        {"2. Голосеменные растения - это:", 2280, 1, kQuestion2, 2},
        {"3. Сосна - растение:", 4200, 14, kQuestion3, 1},
        {"4. Пыльца у сосны формируется в шишках:", 5760, 19, kQuestion4, 1},
        {"5. Семена у сосны находятся на чешуях шишки:", 7680, 26, kQuestion5, 2},
    }),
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
