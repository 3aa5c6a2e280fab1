#include "test_window.h"

#include "announcer.h"
#include "conversions.h"
#include "font_choice.h"
#include "picture_box.h"
#include "test_window_style.h"
#include "window_size.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>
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

QLabel *StaticText(const QString &text, const FontSpec &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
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

// Whether every text a control shows lies whole inside it, measured as the control lays it out:
// a frame's caption, a button's caption, a label's text; the mark's label, blank until grading,
// shows one of the marks.
bool TextsFit(const QWidget &control)
{
    const QFontMetrics metrics(control.font());
    if (const auto *frame = qobject_cast<const QGroupBox *>(&control)) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.textAlignment = frame->alignment();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                             QStyle::SC_GroupBoxLabel, frame);
        return caption.width() >= metrics.horizontalAdvance(option.text) &&
               frame->rect().contains(caption);
    }
    if (const auto *button = qobject_cast<const QPushButton *>(&control)) {
        const QSize needs = button->sizeHint();
        return needs.width() <= button->width() && needs.height() <= button->height();
    }
    const auto *label = qobject_cast<const QLabel *>(&control);
    if (!label)
        return true;
    QStringList texts{label->text()};
    if (label->text().isEmpty()) {
        texts.clear();
        for (int mark = 0; mark <= kQuestionCount; ++mark)
            texts.append(QString::number(mark));
    }
    return std::ranges::all_of(texts, [&](const QString &text) {
        const QRect ink = metrics.tightBoundingRect(text).translated(0, metrics.ascent());
        return metrics.horizontalAdvance(text) <= label->width() && label->rect().contains(ink);
    });
}

// Where the desktop has neither a font's face nor the stand-in, the face that takes their place
// is the first in which every text of that font fits (a condensed cut where the regular is too
// wide); where none is, the first, with a word that some texts are cut.
void FitFallbackFaces(const QList<std::pair<QWidget *, const FontSpec *>> &texts)
{
    QSet<std::pair<std::string_view, int>> tried;
    for (const auto &[control, spec] : texts) {
        if (tried.contains({spec->face, spec->charset}))
            continue;
        tried.insert({spec->face, spec->charset});
        const QStringList faces = FallbackFaces(*spec);
        if (faces.isEmpty())
            continue;
        QList<QWidget *> controls;
        for (const auto &[other, otherSpec] : texts) {
            if (otherSpec->face == spec->face && otherSpec->charset == spec->charset)
                controls.append(other);
        }
        const auto setIn = [&controls](const QString &face) {
            for (QWidget *each : controls) {
                QFont font = each->font();
                font.setFamily(face);
                each->setFont(font);
            }
        };
        auto fitting = std::ranges::find_if(faces, [&](const QString &face) {
            setIn(face);
            return std::ranges::all_of(controls, [](QWidget *each) { return TextsFit(*each); });
        });
        if (fitting == faces.cend()) {
            fitting = faces.cbegin();
            qWarning("No installed font fits every text of the window: %s is used, and some "
                     "texts are cut.",
                     qPrintable(*fitting));
        }
        setIn(*fitting);
        SettleFace(*spec, *fitting);
    }
}

} // namespace

TestWindow::TestWindow(const TestDefinition &definition, QWidget *parent)
    : QWidget(parent), m_style(new TestWindowStyle), m_definition(definition), m_sheet(definition)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Text(definition.windowCaption));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("Form1Scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);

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
    Place(new PictureBox(Text(picture.resource), m_client), picture.name, picture.rect);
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

        texts.append(
            {Place(StaticText(answer, option.labelFont, frame), option.labelName, option.labelRect),
             &option.labelFont});
    }
}

void TestWindow::OnBoxToggled(OptionIndex index, bool checked)
{
    const BoxState state = checked ? BoxState::Checked : BoxState::Unchecked;
    const auto &boxes = m_boxes[index.question - 1];
    for (const BoxChange &change : m_sheet.OptionChanged(index.question, index.option, state))
        boxes[change.option - 1]->setVisible(change.visibility == Visibility::Shown);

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
