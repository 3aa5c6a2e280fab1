// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "first_test.h"

#include "classic_window.h"

namespace {

// The tables read best with one answer, one question to a line: an answer gives its number
// (its box's and its label's), its text, its label's width and the tab positions of its box and
// label; a question its text, its frame's top and tab position, its answers and the right one.
// clang-format off
constexpr auto kQuestion1 = ClassicAnswers({
    {1, "живут на суше;", 5775, 2, 6},
    {2, "имеют корень и побег;", 5895, 3, 7},
    {3, "размножаются семенами;", 6615, 4, 8},
    {4, "образуют плод с семенами.", 6495, 5, 9},
});

constexpr auto kQuestion2 = ClassicAnswers({
    {5, "для размножения им необходима вода;", 6615, 10, 14},
    {6, "споры мелкие, содержат мало питательных веществ;", 6615, 11, 15},
    {7, "крупные яйцеклетки с запасом питательных веществ;", 6615, 12, 16},
    {8, "процесс оплодотворения не зависит от наличия воды.", 6615, 13, 17},
});

constexpr auto kQuestion3 = ClassicAnswers({
    {9, "на разных растениях;", 6615, 19, 21},
    {10, "на одних и тех же растениях.", 6615, 20, 22},
});

constexpr auto kQuestion4 = ClassicAnswers({
    {11, "с помощью насекомых;", 6615, 24, 28},
    {12, "с помощью ветра;", 6615, 25, 29},
    {13, "самоопылением;", 6615, 26, 30},
    {14, "при участии воды.", 6615, 27, 31},
});

constexpr auto kQuestion5 = ClassicAnswers({
    {15, "полгода после опыления;", 6615, 33, 36},
    {16, "три года после опыления;", 6615, 34, 37},
    {17, "полтора года после опыления.", 6615, 35, 38},
});

constexpr TestDefinition kFirstTest{
    kClassicCaption,
    kClassicClientArea,
    ClassicQuestions({
        {"1. Голосеменные растения в отличие от папоротников:", 360, 0, kQuestion1, 3},
        {"2. Признаки высших семенных растений:", 2400, 1, kQuestion2, 4},
        {"3. У сосны обыкновенной женские и мужские шишки образуются:", 4440, 18, kQuestion3, 2},
        {"4. Опыление голосеменных происходит:", 5760, 23, kQuestion4, 2},
        {"5. Семена в шишках сосны созревают через:", 7800, 32, kQuestion5, 3},
    }),
    ClassicGradeButton(39),
    ClassicExitButton(40),
    ClassicMark(41),
    kClassicPicture,
};
// clang-format on
static_assert(IsWellFormed(kFirstTest));

} // namespace

const TestDefinition &FirstTest()
{
    return kFirstTest;
}
