// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QStyle;

// The surface of the window Form1 that carries a test's controls: every frame, box, answer text,
// button, the mark and the picture, built once from the definition at its rectangles, with its
// fonts and its tab order, the focus on the first control. It only builds and holds them; what
// they do is the window's.
class ClientArea : public QWidget
{
    Q_OBJECT

public:
    // The controls that draw themselves take `style`, which must outlive them.
    ClientArea(const TestDefinition &definition, QStyle *style, QWidget *parent);

    QCheckBox *Box(OptionIndex index) const;
    QLabel *AnswerText(OptionIndex index) const;
    QPushButton *GradeButton() const { return m_grade; }
    QPushButton *ExitButton() const { return m_exit; }
    QLabel *Mark() const { return m_mark; }

private:
    struct Building;

    void BuildQuestion(const QuestionDefinition &definition, int question, Building &building);

    std::array<std::array<QCheckBox *, kMaxOptions>, kQuestionCount> m_boxes{};
    std::array<std::array<QLabel *, kMaxOptions>, kQuestionCount> m_answerTexts{};
    QPushButton *m_grade = nullptr;
    QPushButton *m_exit = nullptr;
    QLabel *m_mark = nullptr;
};
