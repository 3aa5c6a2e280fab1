// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "test_window.h"

#include "announcer.h"
#include "answer_text_accessible.h"
#include "conversions.h"
#include "fallback_faces.h"
#include "font_choice.h"
#include "picture_box.h"
#include "scroll_area_accessible.h"
#include "test_window_style.h"
#include "window_size.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>

#include <algorithm>

namespace {

// Every control below gets its font before its text: a text set first is measured in the
// application's font, which costs a font look-up that nothing ever shows.

template <typename Control>
Control *Place(Control *control, std::string_view name, const TwipRect &rect)
{
    control->setObjectName(Text(name));
    control->setGeometry(Pixels(rect));
    return control;
}

QLabel *StaticText(const QString &text, const FontSpec &font, QWidget *parent,
                   QWidget *buddy = nullptr)
{
    auto *label = new QLabel(parent);
    // Before anything an assistive tool could see: the label's interface depends on it.
    label->setBuddy(buddy);
    label->setFont(Font(font));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    return label;
}

QPushButton *Button(const ButtonDefinition &definition, QStyle *style, QWidget *parent)
{
    auto *button = Place(new QPushButton(parent), definition.name, definition.rect);
    button->setStyle(style);
    button->setFont(Font(definition.font));
    button->setText(Text(definition.caption));
    // Enter and Escape press no button of this window.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// How far the window manager's frame reaches beyond the window on each side; none before the
// window is mapped and framed, or without a window manager.
QMargins FrameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// A Wayland compositor tells its clients nothing of its panels and places their windows itself,
// natively and through XWayland alike, unless it is also an X window manager that publishes the
// free area (as GNOME's and KDE's are): the screen's available area is then the whole screen.
bool PanelsUntold(const QScreen &screen)
{
    const bool wayland = QGuiApplication::platformName() == QLatin1String("wayland") ||
                         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return wayland && screen.availableGeometry() == screen.geometry();
}

// Where the panels are untold, the window counts on this share of the screen at most being free
// for it, title bar and all.
constexpr double kShareFreeOfPanels = 0.9;

} // namespace

TestWindow::TestWindow(const TestDefinition &definition, QWidget *parent)
    : QWidget(parent), m_style(new TestWindowStyle), m_definition(definition), m_sheet(definition)
{
    setObjectName(QStringLiteral("Form1"));
    AnswerTextAccessible::Install();
    ScrollAreaAccessible::Install();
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

    m_client = new QWidget(m_scroll);
    m_client->setObjectName(QStringLiteral("Form1Client"));
    m_client->setFixedSize(Pixels(definition.clientArea).size());

    QList<std::pair<int, QWidget *>> focusable;
    QList<std::pair<QWidget *, const FontSpec *>> texts;
    for (int q = 1; q <= kQuestionCount; ++q)
        BuildQuestion(q, focusable, texts);

    m_grade = Button(definition.gradeButton, m_style, m_client);
    texts.append({m_grade, &definition.gradeButton.font});
    connect(m_grade, &QPushButton::clicked, this, &TestWindow::OnGrade);
    focusable.append({definition.gradeButton.tabPosition, m_grade});

    QPushButton *exit = Button(definition.exitButton, m_style, m_client);
    texts.append({exit, &definition.exitButton.font});
    connect(exit, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    focusable.append({definition.exitButton.tabPosition, exit});

    const ResultLabelDefinition &result = definition.resultLabel;
    m_result = Place(StaticText(QString(), result.font, m_client), result.name, result.rect);
    texts.append({m_result, &result.font});
    FitFallbackFaces(texts);

    const PictureDefinition &picture = definition.pictureBox;
    Place(new PictureBox(Text(picture.resource), Text(picture.description), m_client), picture.name,
          picture.rect);
    m_scroll->setWidget(m_client);
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                           [this](QWidget *, QWidget *now) { OnFocusChanged(now); });
    m_announcer = new Announcer(this);

    // Frames and labels hold tab positions too, but take no focus; Qt passes over hidden boxes.
    std::ranges::sort(focusable, {}, &std::pair<int, QWidget *>::first);
    for (qsizetype i = 1; i < focusable.size(); ++i)
        setTabOrder(focusable[i - 1].second, focusable[i].second);
    if (!focusable.isEmpty())
        focusable.front().second->setFocus();

    // The window owns its style; a child deletes after those made before it, so the style, made
    // a child last, outlives the controls that use it.
    m_style->setParent(this);
}

// The focus moves while the controls are destroyed, when this window is no longer one.
TestWindow::~TestWindow()
{
    disconnect(m_focusWatch);
}

void TestWindow::BuildQuestion(int question, QList<std::pair<int, QWidget *>> &focusable,
                               QList<std::pair<QWidget *, const FontSpec *>> &texts)
{
    const QuestionDefinition &definition = m_definition.questions[question - 1];
    const QString questionText = Text(definition.questionText);

    auto *frame = Place(new QGroupBox(m_client), definition.frameName, definition.frameRect);
    frame->setStyle(m_style);
    frame->setFont(Font(definition.frameFont));
    frame->setTitle(questionText);
    texts.append({frame, &definition.frameFont});

    for (int k = 1; k <= static_cast<int>(definition.options.size()); ++k) {
        const OptionDefinition &option = definition.options[k - 1];
        const QString answer = Text(option.answerText);

        auto *box =
            Place(new QCheckBox(Text(option.boxCaption), frame), option.boxName, option.boxRect);
        box->setStyle(m_style);
        // A box that paints its own background repaints alone when pressed or ticked, instead
        // of having its whole frame, caption and all, repainted beneath it.
        box->setAutoFillBackground(true);
        box->setAccessibleName(answer);
        // toggled, unlike clicked, also follows an assistive tool's toggle action.
        const OptionIndex index{question, k};
        connect(box, &QCheckBox::toggled, this,
                [this, index](bool checked) { OnBoxToggled(index, checked); });
        m_boxes[question - 1][k - 1] = box;
        focusable.append({option.boxTabPosition, box});

        // The text is its box's label, as assistive tools see it.
        m_labels[question - 1][k - 1] = Place(StaticText(answer, option.labelFont, frame, box),
                                              option.labelName, option.labelRect);
        texts.append({m_labels[question - 1][k - 1], &option.labelFont});
    }
}

void TestWindow::OnBoxToggled(OptionIndex index, bool checked)
{
    const BoxState state = checked ? BoxState::Checked : BoxState::Unchecked;
    const auto &boxes = m_boxes[index.question - 1];
    for (const BoxChange &change : m_sheet.OptionChanged(index.question, index.option, state)) {
        boxes[change.option - 1]->setVisible(change.visibility == Visibility::Shown);
        // The answer's text names itself to assistive tools only while its box is hidden.
        QAccessibleEvent renamed(m_labels[index.question - 1][change.option - 1],
                                 QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }

    // A box toggled while hidden (only an assistive tool can) is refused by the sheet: put it
    // back as the sheet has it.
    QCheckBox *box = boxes[index.option - 1];
    const bool recorded = m_sheet.State(index.question, index.option) == BoxState::Checked;
    if (box->isChecked() != recorded) {
        const QSignalBlocker blocker(box);
        box->setChecked(recorded);
    }
}

void TestWindow::OnGrade()
{
    m_result->setText(QString::number(m_sheet.Total()));
    // The focus stays on the button, which a screen reader does not read again: tell it the mark.
    m_announcer->Announce(Text(m_definition.gradeButton.caption) + QStringLiteral(": ") +
                          m_result->text());
}

// Closing the window ends the program at once, as the exit button does, rather than after
// whatever else is queued.
void TestWindow::closeEvent(QCloseEvent *event)
{
    QCoreApplication::quit();
    QWidget::closeEvent(event);
}

// The focused control is always in sight, and so is the mark beside the grade button.
void TestWindow::OnFocusChanged(QWidget *now)
{
    if (!now || !m_client->isAncestorOf(now))
        return;
    if (now == m_grade)
        m_scroll->ensureWidgetVisible(m_result);
    m_scroll->ensureWidgetVisible(now);
}

void TestWindow::ShowCentred()
{
    if (PanelsUntold(*screen())) {
        // Only the compositor knows the free area, and it places the window: a window that
        // might not fit asks it to be maximized, which gives it exactly the free area, and
        // scrolls there.
        // Asked for a place in the middle of the screen all the same, which names the screen.
        m_placement = Placement::Final;
        const QRect whole = screen()->geometry();
        const QSize room = whole.size() * kShareFreeOfPanels;
        const QSize client = m_client->size();
        move(whole.left() + (whole.width() - client.width()) / 2,
             whole.top() + (whole.height() - client.height()) / 2);
        if (client.width() <= room.width() && client.height() <= room.height()) {
            setFixedSize(client);
            show();
        } else if (QGuiApplication::platformName() == QLatin1String("wayland")) {
            showMaximized();
        } else {
            // Through XWayland the request is made once the window is mapped: weston's window
            // manager may miss one made before (the window then keeps its first size).
            resize(client.boundedTo(room));
            winId();
            windowHandle()->installEventFilter(this);
            m_maximizeWhenMapped = true;
            show();
        }
        return;
    }
    m_placement = Placement::FrameUnknown;
    FitAndCentre();
    show();
    connect(windowHandle(), &QWindow::screenChanged, this, &TestWindow::FollowScreen);
    FollowScreen(windowHandle()->screen());
}

// A screen whose size changes (a projector plugged in, the resolution lowered for it, a panel
// added) gets the window fitted and centred again, as at start.
void TestWindow::FollowScreen(QScreen *screen)
{
    disconnect(m_screenWatch);
    if (screen)
        m_screenWatch =
            connect(screen, &QScreen::availableGeometryChanged, this, &TestWindow::FitAndCentre);
}

bool TestWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_maximizeWhenMapped && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        m_maximizeWhenMapped = false;
        showMaximized();
    }
    return QWidget::eventFilter(watched, event);
}

// A window manager's frame is known only once it has framed the mapped window (the toolkit
// cannot ask for it beforehand); the window is then placed once more, frame and all. Later moves
// are the user's.
void TestWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_placement == Placement::FrameUnknown && !FrameMargins(*this).isNull()) {
        m_placement = Placement::Final;
        FitAndCentre();
    }
}

// The scroll area fills the window, whatever gave it its size. A layout would place it too, but
// would ask it for a size hint, which it measures in the desktop's default font: a face loaded
// for nothing.
void TestWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(rect());
}

// The whole client area when the window with its frame fits the screen's available area;
// otherwise as much as fits, scrolled; in the middle of that area, frame and all.
void TestWindow::FitAndCentre()
{
    const QRect available = screen()->availableGeometry();
    const QSize room = WholePixelsThatFit(available.size(), screen()->devicePixelRatio());
    const QMargins frame = FrameMargins(*this);
    const int bar = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    const QSize size = WindowSize(m_client->size(), room.shrunkBy(frame), bar);
    setFixedSize(size);

    const QSize whole = size.grownBy(frame);
    move(available.left() + (room.width() - whole.width()) / 2,
         available.top() + (room.height() - whole.height()) / 2);
}
