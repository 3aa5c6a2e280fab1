// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "test_window.h"

#include "announcer.h"
#include "client_area.h"
#include "conversions.h"
#include "test_window_style.h"
#include "window_placement.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

TestWindow::TestWindow(const TestDefinition &definition, QWidget *parent)
    : QWidget(parent), m_style(new TestWindowStyle), m_definition(definition), m_sheet(definition)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Text(definition.windowCaption));
    // The window never grows beyond its client area: no maximize button, on any desktop.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("Form1Scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // In a window larger than the client area (filling the free area it was given) the client
    // area lies in the middle.
    m_scroll->setAlignment(Qt::AlignCenter);
    m_client = new ::ClientArea(definition, m_style, m_scroll);

    for (int q = 1; q <= kQuestionCount; ++q) {
        const int options = static_cast<int>(definition.questions[q - 1].options.size());
        for (int k = 1; k <= options; ++k) {
            // toggled, unlike clicked, also follows an assistive tool's toggle action.
            const OptionIndex index{q, k};
            connect(m_client->Box(index), &QCheckBox::toggled, this,
                    [this, index](bool checked) { OnBoxToggled(index, checked); });
        }
    }
    connect(m_client->GradeButton(), &QPushButton::clicked, this, &TestWindow::OnGrade);
    connect(m_client->ExitButton(), &QPushButton::clicked, this, &QWidget::close);

    m_scroll->setWidget(m_client);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { OnFocusChanged(now); });
    m_announcer = new Announcer(this);
    m_placement = new WindowPlacement(*this, *m_scroll, m_client->size());

    // The window owns its style; a child deletes after those made before it, so the style, made
    // a child last, outlives the controls that use it.
    m_style->setParent(this);
}

// The focus moves while the controls are destroyed, when this window is no longer one.
TestWindow::~TestWindow()
{
    disconnect(m_focusWatch);
}

QWidget *TestWindow::ClientArea() const
{
    return m_client;
}

void TestWindow::ShowCentred()
{
    m_placement->Show();
}

void TestWindow::OnBoxToggled(OptionIndex index, bool checked)
{
    const BoxState state = checked ? BoxState::Checked : BoxState::Unchecked;
    const ChangeOutcome outcome = m_sheet.OptionChanged(index.question, index.option, state);

    if (outcome.verdict == Verdict::Refused) {
        // Only an assistive tool can toggle a hidden box: put it back as the sheet has it.
        QCheckBox *box = m_client->Box(index);
        const QSignalBlocker blocker(box);
        box->setChecked(outcome.state == BoxState::Checked);
    }

    for (const BoxChange &change : outcome.others) {
        const OptionIndex other{index.question, change.option};
        m_client->Box(other)->setVisible(change.visibility == Visibility::Shown);
        // The answer's text names itself to assistive tools only while its box is hidden.
        QAccessibleEvent renamed(m_client->AnswerText(other), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

void TestWindow::OnGrade()
{
    QLabel *mark = m_client->Mark();
    mark->setText(QString::number(m_sheet.Total()));
    // The focus stays on the button, which a screen reader does not read again: tell it the mark.
    m_announcer->Announce(Text(m_definition.gradeButton.caption) + QStringLiteral(": ") +
                          mark->text());
}

// The focused control is always in sight, and so is the mark beside the grade button.
void TestWindow::OnFocusChanged(QWidget *now)
{
    if (!now || !m_client->isAncestorOf(now))
        return;
    if (now == m_client->GradeButton())
        m_scroll->ensureWidgetVisible(m_client->Mark());
    m_scroll->ensureWidgetVisible(now);
}

// The scroll area fills the window, whatever gave it its size. A layout would place it too, but
// would ask it for a size hint, which it measures in the desktop's default font: a face loaded
// for nothing.
void TestWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
}
