// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "answer_sheet.h"
#include "test_definition.h"

#include <QWidget>

#include <array>

class Announcer;
class QCheckBox;
class QLabel;
class QPushButton;
class QScreen;
class QScrollArea;
class TestWindowStyle;

// The window Form1: every control of a test, built once from its definition and placed at the
// definition's rectangles, with the AnswerSheet of the run behind it. The window only turns
// events into calls of the sheet and shows what the sheet answers. The controls lie on a client
// area of the definition's size, inside a scroll area that scrolls only on a screen too small for
// the whole window.
class TestWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TestWindow(const TestDefinition &definition, QWidget *parent = nullptr);
    ~TestWindow() override;

    const AnswerSheet &Sheet() const { return m_sheet; }

    // The surface the controls are placed on, at the definition's client size.
    QWidget *ClientArea() const { return m_client; }

    // Shows the window, frame and all, in the middle of its screen's available area, no bigger
    // than that area; and again whenever that area changes. Where the desktop does not tell
    // that area (a Wayland compositor), the compositor places the window, and a window that might
    // not fit fills the free area.
    void ShowCentred();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Placement
    {
        Hidden,
        FrameUnknown,
        Final
    };

    void FitAndCentre();
    void FollowScreen(QScreen *screen);
    void OnFocusChanged(QWidget *now);
    void BuildQuestion(int question, QList<std::pair<int, QWidget *>> &focusable,
                       QList<std::pair<QWidget *, const FontSpec *>> &texts);
    void OnBoxToggled(OptionIndex index, bool checked);
    void OnGrade();

    TestWindowStyle *m_style = nullptr;
    const TestDefinition &m_definition;
    AnswerSheet m_sheet;
    std::array<std::array<QCheckBox *, kMaxOptions>, kQuestionCount> m_boxes{};
    std::array<std::array<QLabel *, kMaxOptions>, kQuestionCount> m_labels{};
    QScrollArea *m_scroll = nullptr;
    QWidget *m_client = nullptr;
    QPushButton *m_grade = nullptr;
    QLabel *m_result = nullptr;
    Placement m_placement = Placement::Hidden;
    bool m_maximizeWhenMapped = false;
    QMetaObject::Connection m_focusWatch;
    QMetaObject::Connection m_screenWatch;
    Announcer *m_announcer = nullptr;
};
