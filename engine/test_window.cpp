#include "test_window.h"

#include "announcer.h"
#include "picture_box.h"
#include "test_window_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cerrno>

namespace {

constexpr double kTwipsPerPixel = 15.0;

// Stands in for a face the desktop lacks ("MS Sans Serif" on Linux); narrow enough that every
// caption fits its rectangle, and with Cyrillic.
const QString kStandInFace = QStringLiteral("Liberation Sans");

int Pixels(std::int32_t twips)
{
    return qRound(twips / kTwipsPerPixel);
}

QRect Pixels(const TwipRect &rect)
{
    return {Pixels(rect.left), Pixels(rect.top), Pixels(rect.width), Pixels(rect.height)};
}

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Asked for by name only where the desktop has it: a missing face sends the font engine on a
// long search for substitutes, at every size and weight. Asking is not cheap either, so each
// face is asked about once.
QString Face(std::string_view face)
{
    static QHash<QString, QString> known;
    const QString wanted = Text(face);
    auto found = known.constFind(wanted);
    if (found == known.cend())
        found = known.insert(wanted, QFontDatabase::hasFamily(wanted) ? wanted : kStandInFace);
    return *found;
}

// Sizes are set in the window's own pixels (0.75 point each, as at 96 dpi), so that text keeps
// its place in the fixed layout whatever the desktop's font resolution; high-DPI scaling then
// enlarges text and layout alike.
QFont Font(const FontSpec &spec)
{
    constexpr double kUnitsPerPixel = 10000 * kTwipsPerPixel / 20;
    QFont font(Face(spec.face));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qRound(spec.points / kUnitsPerPixel));
    font.setWeight(QFont::Weight(spec.weight));
    font.setUnderline(spec.underline);
    font.setItalic(false);
    font.setStrikeOut(false);
    return font;
}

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

QPushButton *Button(const ButtonDefinition &definition, QWidget *parent)
{
    auto *button = Place(new QPushButton(parent), definition.name, definition.rect);
    button->setFont(Font(definition.font));
    button->setText(Text(definition.caption));
    // Enter and Escape press no button of this window.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TestWindow::TestWindow(const TestDefinition &definition, QWidget *parent)
    : QWidget(parent), m_style(std::make_unique<TestWindowStyle>()), m_definition(definition),
      m_sheet(definition)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Text(definition.windowCaption));
    setFixedSize(Pixels(definition.clientArea).size());

    QList<std::pair<int, QWidget *>> focusable;
    for (int q = 1; q <= kQuestionCount; ++q)
        BuildQuestion(q, focusable);

    QPushButton *grade = Button(definition.gradeButton, this);
    connect(grade, &QPushButton::clicked, this, &TestWindow::OnGrade);
    focusable.append({definition.gradeButton.tabPosition, grade});

    QPushButton *exit = Button(definition.exitButton, this);
    connect(exit, &QPushButton::clicked, qApp, &QCoreApplication::quit);
    focusable.append({definition.exitButton.tabPosition, exit});

    const ResultLabelDefinition &result = definition.resultLabel;
    m_result = Place(StaticText(QString(), result.font, this), result.name, result.rect);

    const PictureDefinition &picture = definition.pictureBox;
    Place(new PictureBox(Text(picture.resource),
                         picture.stretch ? PictureBox::Fit::Stretch : PictureBox::Fit::NaturalSize,
                         this),
          picture.name, picture.rect);
    m_announcer = new Announcer(this);

    // Frames and labels hold tab positions too, but take no focus; Qt passes over hidden boxes.
    std::ranges::sort(focusable, {}, &std::pair<int, QWidget *>::first);
    for (qsizetype i = 1; i < focusable.size(); ++i)
        setTabOrder(focusable[i - 1].second, focusable[i].second);
    if (!focusable.isEmpty())
        focusable.front().second->setFocus();
}

TestWindow::~TestWindow() = default;

void TestWindow::BuildQuestion(int question, QList<std::pair<int, QWidget *>> &focusable)
{
    const QuestionDefinition &definition = m_definition.questions[question - 1];
    const QString questionText = Text(definition.questionText);

    auto *frame = Place(new QGroupBox(this), definition.frameName, definition.frameRect);
    frame->setStyle(m_style.get());
    frame->setFont(Font(definition.frameFont));
    frame->setTitle(questionText);

    for (int k = 1; k <= static_cast<int>(definition.options.size()); ++k) {
        const OptionDefinition &option = definition.options[k - 1];
        const QString answer = Text(option.answerText);

        auto *box =
            Place(new QCheckBox(Text(option.boxCaption), frame), option.boxName, option.boxRect);
        box->setStyle(m_style.get());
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

        Place(StaticText(answer, option.labelFont, frame), option.labelName, option.labelRect);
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

void TestWindow::ShowCentred()
{
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
    show();
}

int RunTest(const TestDefinition &definition)
{
    // The program takes no arguments: Qt sees only the program's own name.
    int argc = 1;
    char *argv[] = {program_invocation_short_name, nullptr};
    QApplication application(argc, argv);
    TestWindow window(definition);
    window.ShowCentred();
    return QApplication::exec();
}
