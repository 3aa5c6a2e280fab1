// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fixture_test.h"

#include "classic_window.h"

namespace {

// Tab positions run on through the whole window, a question's frame first, then its boxes, then
// its labels: here the frame takes 0, the boxes 1 and 2, the labels 3 and 4, so the next
// question's frame is 5.
constexpr auto kQuestion1 = ClassicAnswers({
    {1, "один;", 6615, 1, 3},
    {2, "два.", 6615, 2, 4},
});
constexpr auto kQuestion2 = ClassicAnswers({
    {5, "пять;", 6615, 6, 9},
    {6, "шесть;", 6615, 7, 10},
    {7, "семь.", 6615, 8, 11},
});
constexpr auto kQuestion3 = ClassicAnswers({
    {9, "девять;", 6615, 13, 17},
    {10, "десять;", 6615, 14, 18},
    {11, "одиннадцать;", 6615, 15, 19},
    {12, "двенадцать.", 6615, 16, 20},
});
constexpr auto kQuestion4 = ClassicAnswers({
    {13, "тринадцать;", 6615, 22, 24},
    {14, "четырнадцать.", 6615, 23, 25},
});
constexpr auto kQuestion5 = ClassicAnswers({
    {15, "пятнадцать;", 6615, 27, 30},
    {16, "шестнадцать;", 6615, 28, 31},
    {17, "семнадцать.", 6615, 29, 32},
});

// The last number of a question counts its answers from 1 and is no box number: question 3's 4
// means box 12. The scripts of tst_answer_sheet.cpp write these right answers out, so change both
// together.
constexpr TestDefinition kFixture{
    "Проба",
    kClassicClientArea,
    ClassicQuestions({
        {"1. Два ответа:", 360, 0, kQuestion1, 2},
        {"2. Три ответа:", 1560, 5, kQuestion2, 1},
        {"3. Четыре ответа:", 3120, 12, kQuestion3, 4},
        {"4. Два ответа:", 5040, 21, kQuestion4, 1},
        {"5. Три ответа:", 6240, 26, kQuestion5, 2},
    }),
    ClassicGradeButton(33),
    ClassicExitButton(34),
    ClassicMark(35),
    kClassicPicture,
};
// Checked while compiling, so a table that breaks the rules stops the build before a test can run
// on it.
static_assert(IsWellFormed(kFixture));

} // namespace

const TestDefinition &FixtureTest()
{
    return kFixture;
}
