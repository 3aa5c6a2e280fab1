#pragma once

#include "answer_sheet.h"
#include "test_definition.h"

#include <QWidget>

#include <array>
#include <memory>

class Announcer;
class QCheckBox;
class QLabel;
class TestWindowStyle;

// The window Form1: every control of a test, built once from its definition and placed at the
// definition's rectangles, with the AnswerSheet of the run behind it. The window only turns
// events into calls of the sheet and shows what the sheet answers.
class TestWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TestWindow(const TestDefinition &definition, QWidget *parent = nullptr);
    ~TestWindow() override;

    const AnswerSheet &Sheet() const { return m_sheet; }

    // Shows the window in the middle of its screen.
    void ShowCentred();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildQuestion(int question, QList<std::pair<int, QWidget *>> &focusable);
    void OnBoxToggled(OptionIndex index, bool checked);
    void OnGrade();

    std::unique_ptr<TestWindowStyle> m_style;
    const TestDefinition &m_definition;
    AnswerSheet m_sheet;
    std::array<std::array<QCheckBox *, kMaxOptions>, kQuestionCount> m_boxes{};
    QLabel *m_result = nullptr;
    Announcer *m_announcer = nullptr;
};

// Builds the window of a test, shows it and runs the event loop until the program ends; returns
// the program's exit status.
int RunTest(const TestDefinition &definition);
