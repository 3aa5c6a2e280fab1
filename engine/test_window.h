// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "answer_sheet.h"
#include "test_definition.h"

#include <QWidget>

class Announcer;
class ClientArea;
class QScrollArea;
class TestWindowStyle;
class WindowPlacement;

// The window Form1: the controls of a test on their client area, with the AnswerSheet of the run
// behind them. The window only turns the controls' events into calls of the sheet and shows what
// the sheet answers: boxes hidden and shown, the mark. The client area lies inside a scroll area
// that scrolls only on a screen too small for the whole window.
class TestWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TestWindow(const TestDefinition &definition, QWidget *parent = nullptr);
    ~TestWindow() override;

    const AnswerSheet &Sheet() const { return m_sheet; }

    // The surface the controls are placed on, at the definition's client size.
    QWidget *ClientArea() const;

    // Shows the window in the middle of its screen, no bigger than the screen leaves room for,
    // and keeps it so (WindowPlacement).
    void ShowCentred();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnFocusChanged(QWidget *now);
    void OnBoxToggled(OptionIndex index, bool checked);
    void OnGrade();

    TestWindowStyle *m_style = nullptr;
    const TestDefinition &m_definition;
    AnswerSheet m_sheet;
    QScrollArea *m_scroll = nullptr;
    ::ClientArea *m_client = nullptr;
    WindowPlacement *m_placement = nullptr;
    Announcer *m_announcer = nullptr;
    QMetaObject::Connection m_focusWatch;
};
