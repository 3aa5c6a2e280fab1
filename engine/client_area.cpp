// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "client_area.h"

#include "conversions.h"
#include "fallback_faces.h"
#include "font_choice.h"
#include "picture_box.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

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

QLabel *StaticText(const QString &text, const QFont &font, QWidget *parent,
                   QWidget *buddy = nullptr)
{
    auto *label = new QLabel(parent);
    // Before anything an assistive tool could see: the label's interface depends on it.
    label->setBuddy(buddy);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(text);
    return label;
}

QPushButton *Button(const ButtonDefinition &definition, const QFont &font, QStyle *style,
                    QWidget *parent)
{
    auto *button = Place(new QPushButton(parent), definition.name, definition.rect);
    button->setStyle(style);
    button->setFont(font);
    button->setText(Text(definition.caption));
    // Enter and Escape press no button of this window.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// What building the controls keeps until they are all there: the style they take, the faces
// chosen for this window's fonts, the controls that take the focus with their tab positions, and
// the controls that show texts with their fonts, for a face that has to stand in to be tried on.
struct ClientArea::Building
{
    QStyle *style;
    FontChoice fonts;
    QList<std::pair<int, QWidget *>> focusable;
    QList<std::pair<QWidget *, const FontSpec *>> texts;
};

ClientArea::ClientArea(const TestDefinition &definition, QStyle *style, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1Client"));
    setFixedSize(Pixels(definition.clientArea).size());

    Building building{style, {}, {}, {}};
    for (int q = 1; q <= kQuestionCount; ++q)
        BuildQuestion(definition.questions[q - 1], q, building);
    FontChoice &fonts = building.fonts;
    auto &focusable = building.focusable;
    auto &texts = building.texts;

    const ButtonDefinition &grade = definition.gradeButton;
    m_grade = Button(grade, fonts.Font(grade.font), style, this);
    texts.append({m_grade, &grade.font});
    focusable.append({grade.tabPosition, m_grade});

    const ButtonDefinition &exit = definition.exitButton;
    m_exit = Button(exit, fonts.Font(exit.font), style, this);
    texts.append({m_exit, &exit.font});
    focusable.append({exit.tabPosition, m_exit});

    const ResultLabelDefinition &result = definition.resultLabel;
    m_mark = Place(StaticText(QString(), fonts.Font(result.font), this), result.name, result.rect);
    texts.append({m_mark, &result.font});
    FitFallbackFaces(fonts, texts);

    const PictureDefinition &picture = definition.pictureBox;
    Place(new PictureBox(Text(picture.resource), Text(picture.description), this), picture.name,
          picture.rect);

    // Frames and labels hold tab positions too, but take no focus; Qt passes over hidden boxes.
    std::sort(focusable.begin(), focusable.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 1; i < focusable.size(); ++i)
        setTabOrder(focusable[i - 1].second, focusable[i].second);
    if (!focusable.isEmpty())
        focusable.front().second->setFocus();
}

QCheckBox *ClientArea::Box(OptionIndex index) const
{
    return m_boxes[index.question - 1][index.option - 1];
}

QLabel *ClientArea::AnswerText(OptionIndex index) const
{
    return m_answerTexts[index.question - 1][index.option - 1];
}

void ClientArea::BuildQuestion(const QuestionDefinition &definition, int question,
                               Building &building)
{
    auto &[style, fonts, focusable, texts] = building;
    auto *frame = Place(new QGroupBox(this), definition.frameName, definition.frameRect);
    frame->setStyle(style);
    frame->setFont(fonts.Font(definition.frameFont));
    frame->setTitle(Text(definition.questionText));
    texts.append({frame, &definition.frameFont});

    for (int k = 1; k <= static_cast<int>(definition.options.size()); ++k) {
        const OptionDefinition &option = definition.options[k - 1];
        const QString answer = Text(option.answerText);

        auto *box =
            Place(new QCheckBox(Text(option.boxCaption), frame), option.boxName, option.boxRect);
        box->setStyle(style);
        // A box that paints its own background repaints alone when pressed or ticked, instead
        // of having its whole frame, caption and all, repainted beneath it.
        box->setAutoFillBackground(true);
        box->setAccessibleName(answer);
        m_boxes[question - 1][k - 1] = box;
        focusable.append({option.boxTabPosition, box});

        // The text is its box's label, as assistive tools see it.
        QLabel *text = Place(StaticText(answer, fonts.Font(option.labelFont), frame, box),
                             option.labelName, option.labelRect);
        m_answerTexts[question - 1][k - 1] = text;
        texts.append({text, &option.labelFont});
    }
}
