// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

// The furniture of the classic test window, the same in every test: the fonts, the caption and
// client area, the grade and exit buttons, the mark and the picture. It lives beside the tests,
// not in the engine, which names no particular test; each test's definition takes it from here
// and gives the tab positions, which depend on how many answers come before.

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
