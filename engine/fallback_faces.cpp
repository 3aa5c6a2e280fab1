// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fallback_faces.h"

#include "font_choice.h"
#include "test_definition.h"
#include "user_messages.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <set>

namespace {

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

} // namespace

// Where the desktop has neither a font's face nor the stand-in, the face that takes their place
// is the first in which every text of that font fits (a condensed cut where the regular is too
// wide); where none is, the first, with a word that some texts are cut.
void FitFallbackFaces(FontChoice &choice,
                      const QList<std::pair<QWidget *, const FontSpec *>> &texts)
{
    std::set<std::pair<std::string_view, int>> tried;
    for (const auto &[control, spec] : texts) {
        if (tried.contains({spec->face, spec->charset}))
            continue;
        tried.insert({spec->face, spec->charset});
        const QStringList faces = choice.FallbackFaces(*spec);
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
            const QString line = UserMessages::Translate(
                "FontChoice",
                "No installed font fits every text of the window: %1 is used, and some texts are "
                "cut.");
            qWarning("%s", qUtf8Printable(line.arg(*fitting)));
        }
        setIn(*fitting);
        choice.SettleFace(*spec, *fitting);
    }
}
