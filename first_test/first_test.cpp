// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "first_test.h"

#include "classic_window.h"

namespace {

// The tables read best with one answer, one question to a line.
// clang-format off
constexpr OptionDefinition kQuestion1[] = {
    {"Check1", "Check1", {360, 360, 255, 255}, 2, "Label1", "живут на суше;", {720, 360, 5775, 255}, kAnswerFont, 6},
    {"Check2", "Check2", {360, 720, 255, 255}, 3, "Label2", "имеют корень и побег;", {720, 720, 5895, 255}, kAnswerFont, 7},
    {"Check3", "Check3", {360, 1080, 255, 255}, 4, "Label3", "размножаются семенами;", {720, 1080, 6615, 255}, kAnswerFont, 8},
    {"Check4", "Check4", {360, 1440, 255, 255}, 5, "Label4", "образуют плод с семенами.", {720, 1440, 6495, 255}, kAnswerFont, 9},
};

constexpr OptionDefinition kQuestion2[] = {
    {"Check5", "Check5", {360, 360, 255, 255}, 10, "Label5", "для размножения им необходима вода;", {720, 360, 6615, 255}, kAnswerFont, 14},
    {"Check6", "Check6", {360, 720, 255, 255}, 11, "Label6", "споры мелкие, содержат мало питательных веществ;", {720, 720, 6615, 255}, kAnswerFont, 15},
    {"Check7", "Check7", {360, 1080, 255, 255}, 12, "Label7", "крупные яйцеклетки с запасом питательных веществ;", {720, 1080, 6615, 255}, kAnswerFont, 16},
    {"Check8", "Check8", {360, 1440, 255, 255}, 13, "Label8", "процесс оплодотворения не зависит от наличия воды.", {720, 1440, 6615, 255}, kAnswerFont, 17},
};

constexpr OptionDefinition kQuestion3[] = {
    {"Check9", "Check9", {360, 360, 255, 255}, 19, "Label9", "на разных растениях;", {720, 360, 6615, 255}, kAnswerFont, 21},
    {"Check10", "Check10", {360, 720, 255, 255}, 20, "Label10", "на одних и тех же растениях.", {720, 720, 6615, 255}, kAnswerFont, 22},
};

constexpr OptionDefinition kQuestion4[] = {
    {"Check11", "Check11", {360, 360, 255, 255}, 24, "Label11", "с помощью насекомых;", {720, 360, 6615, 255}, kAnswerFont, 28},
    {"Check12", "Check12", {360, 720, 255, 255}, 25, "Label12", "с помощью ветра;", {720, 720, 6615, 255}, kAnswerFont, 29},
    {"Check13", "Check13", {360, 1080, 255, 255}, 26, "Label13", "самоопылением;", {720, 1080, 6615, 255}, kAnswerFont, 30},
    {"Check14", "Check14", {360, 1440, 255, 255}, 27, "Label14", "при участии воды.", {720, 1440, 6615, 255}, kAnswerFont, 31},
};

constexpr OptionDefinition kQuestion5[] = {
    {"Check15", "Check15", {360, 360, 255, 255}, 33, "Label15", "полгода после опыления;", {720, 360, 6615, 255}, kAnswerFont, 36},
    {"Check16", "Check16", {360, 720, 255, 255}, 34, "Label16", "три года после опыления;", {720, 720, 6615, 255}, kAnswerFont, 37},
    {"Check17", "Check17", {360, 1080, 255, 255}, 35, "Label17", "полтора года после опыления.", {720, 1080, 6615, 255}, kAnswerFont, 38},
};

constexpr TestDefinition kFirstTest{
    kClassicCaption,
    kClassicClientArea,
    {{
        {"Frame1", "1. Голосеменные растения в отличие от папоротников:", {480, 360, 8775, 1815}, kQuestionFont, 0, kQuestion1, 3},
        {"Frame2", "2. Признаки высших семенных растений:", {480, 2400, 8775, 1815}, kQuestionFont, 1, kQuestion2, 4},
        {"Frame3", "3. У сосны обыкновенной женские и мужские шишки образуются:", {480, 4440, 8775, 1095}, kQuestionFont, 18, kQuestion3, 2},
        {"Frame4", "4. Опыление голосеменных происходит:", {480, 5760, 8775, 1815}, kQuestionFont, 23, kQuestion4, 2},
        {"Frame5", "5. Семена в шишках сосны созревают через:", {480, 7800, 8775, 1455}, kQuestionFont, 32, kQuestion5, 3},
    }},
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
