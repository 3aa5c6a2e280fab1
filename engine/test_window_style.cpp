// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "test_window_style.h"

#include "contrast.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <qdrawutil.h>

namespace {

// The square fits inside the box with the focus mark round it.
constexpr int kIndicatorSize = 13;
// How far a frame's caption stands in from the frame's left edge, and the gap the frame's line
// leaves on either side of it.
constexpr int kCaptionIndent = 8;
constexpr int kCaptionGap = 2;

} // namespace

// The desktop's highlight colour is used only where it stands out enough from the window's
// background; otherwise the mark takes the colour of the window's text.
QColor TestWindowStyle::FocusMarkColor(const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    return ContrastRatio(highlight, background) >= kMinimumContrast
               ? highlight
               : palette.color(QPalette::WindowText);
}

// The first of Dark and Shadow to reach the minimum contrast wins, so Dark is preferred where both
// do. The window's text colour is the last resort and is not measured.
QColor TestWindowStyle::EdgeColor(const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Window);
    for (const QPalette::ColorRole role : {QPalette::Dark, QPalette::Shadow}) {
        if (ContrastRatio(palette.color(role), background) >= kMinimumContrast)
            return palette.color(role);
    }
    return palette.color(QPalette::WindowText);
}

namespace {

// A filled rectangle with an edge of the given width and colour, pixel-exact at any scale.
void EdgedRect(QPainter *painter, const QRect &rect, int edge, const QColor &edgeColor,
               const QBrush &fill)
{
    // The whole rectangle is painted in the edge colour, then the fill covers all but the edge. A
    // 13-pixel square with an edge of 1 keeps 11 by 11 pixels of fill. The edge grows inwards, so
    // its width never changes the outer size.
    painter->fillRect(rect, edgeColor);
    painter->fillRect(rect.adjusted(edge, edge, -edge, -edge), fill);
}

// Expects the option's rectangle to be the square itself, not the whole check box; drawControl()
// narrows it first. While pressed, the square is filled with the button colour instead of the base
// colour.
void CheckBoxSquare(const QStyleOption *option, QPainter *painter)
{
    const QPalette &palette = option->palette;
    const QPalette::ColorRole fill =
        option->state & QStyle::State_Sunken ? QPalette::Button : QPalette::Base;
    EdgedRect(painter, option->rect, 1, TestWindowStyle::EdgeColor(palette), palette.brush(fill));
    if (!(option->state & QStyle::State_On))
        return;

    // A tick across the square, in the text colour of the square's fill.
    const QRectF square = option->rect;
    // Turns fractions of the square into painter coordinates, so the tick follows the square's
    // size and place: in a 13-pixel square, x = 0.22 lies 2.86 pixels from its left edge.
    const auto at = [&square](double x, double y) {
        return QPointF(square.left() + x * square.width(), square.top() + y * square.height());
    };
    QPainterPath tick(at(0.22, 0.5));
    tick.lineTo(at(0.42, 0.72));
    tick.lineTo(at(0.78, 0.28));
    // Antialiasing and the pen are for the slanted tick alone; restoring the painter keeps them
    // out of whatever is drawn next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(
        QPen(palette.color(QPalette::Text), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->drawPath(tick);
    painter->restore();
}

// A button's panel with its edge; the edge of the focused button is its focus mark.
void ButtonPanel(const QStyleOption *option, QPainter *painter)
{
    const QPalette &palette = option->palette;
    const bool focused = option->state & QStyle::State_HasFocus;
    const QPalette::ColorRole fill = option->state & (QStyle::State_Sunken | QStyle::State_On)
                                         ? QPalette::Mid
                                         : QPalette::Button;
    EdgedRect(painter, option->rect, focused ? TestWindowStyle::kFocusMarkWidth : 1,
              focused ? TestWindowStyle::FocusMarkColor(palette)
                      : TestWindowStyle::EdgeColor(palette),
              palette.brush(fill));
}

} // namespace

// Draws the parts whose look differs from the base style. The group box frame and the check box
// square also come here from drawComplexControl() and drawControl(), which set the rectangle
// beforehand.
void TestWindowStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const
{
    switch (element) {
    case PE_FrameGroupBox:
        // An etched line exactly round the given rectangle; the base style's own frame adds a
        // margin of its own for a caption above it.
        qDrawShadeRect(painter, option->rect, option->palette, true, 1, 0);
        return;
    case PE_IndicatorCheckBox:
        CheckBoxSquare(option, painter);
        return;
    case PE_PanelButtonCommand:
        ButtonPanel(option, painter);
        return;
    case PE_FrameFocusRect:
        // Boxes and buttons draw their own focus marks.
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
}

void TestWindowStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                         QPainter *painter, const QWidget *widget) const
{
    // The cast gives null when the option is of another kind, and such a call goes to the base
    // style unchanged.
    const auto *groupBox = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (control != CC_GroupBox || !groupBox) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }

    if (groupBox->subControls & SC_GroupBoxFrame) {
        QStyleOptionFrame frame;
        // Only the fields common to all options, such as state and palette, are taken over from
        // the group box; the rectangle among them is replaced on the next line.
        frame.QStyleOption::operator=(*groupBox);
        frame.rect = subControlRect(control, option, SC_GroupBoxFrame, widget);
        frame.lineWidth = groupBox->lineWidth;
        frame.midLineWidth = groupBox->midLineWidth;
        const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->save();
        // The frame's top line runs at half the caption's height and would strike through the
        // text. The clip leaves out the caption widened by the gap: a caption covering pixels 8 to
        // 57 keeps 6 to 59 free of the line. Restoring the painter lifts the clip before the
        // caption is drawn.
        painter->setClipRegion(QRegion(option->rect) -
                               caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0));
        drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        painter->restore();
    }

    // The base style draws the caption (and nothing else of the frame).
    QStyleOptionGroupBox rest = *groupBox;
    // The frame is taken out of a copy, as the caller's option is const; left in, the base style
    // would draw its own frame as well.
    rest.subControls &= ~SC_GroupBoxFrame;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

void TestWindowStyle::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (element != CE_CheckBox || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    // The copy keeps the state, so the square shows pressed and checked correctly, while its
    // rectangle shrinks to the indicator. The box's caption is not drawn at all, since the base
    // style is not called for a check box.
    QStyleOptionButton indicator = *button;
    indicator.rect = subElementRect(SE_CheckBoxIndicator, option, widget);
    drawPrimitive(PE_IndicatorCheckBox, &indicator, painter, widget);

    if (option->state & State_HasFocus) {
        const QRect mark = subElementRect(SE_CheckBoxFocusRect, option, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(FocusMarkColor(option->palette));
        const int w = kFocusMarkWidth;
        // Four filled strips make the focus mark. The top and bottom ones take the full width and
        // the side ones fit between them, so no corner is painted twice. QRect's bottom() and
        // right() are the last pixels inside, hence the + 1: with a height of 17 and a width w of
        // 2, the bottom strip starts at 15 and covers 15 and 16.
        painter->drawRect(mark.left(), mark.top(), mark.width(), w);
        painter->drawRect(mark.left(), mark.bottom() - w + 1, mark.width(), w);
        painter->drawRect(mark.left(), mark.top() + w, w, mark.height() - 2 * w);
        painter->drawRect(mark.right() - w + 1, mark.top() + w, w, mark.height() - 2 * w);
        painter->restore();
    }
}

QRect TestWindowStyle::subElementRect(SubElement element, const QStyleOption *option,
                                      const QWidget *widget) const
{
    switch (element) {
    case SE_CheckBoxIndicator: {
        // The square is centred in the control: in a box of 17 by 17 pixels it covers 2 to 14 each
        // way, leaving 2 pixels on every side for the focus mark.
        QRect square(0, 0, kIndicatorSize, kIndicatorSize);
        square.moveCenter(option->rect.center());
        return square;
    }
    case SE_CheckBoxFocusRect:
    case SE_CheckBoxClickRect:
        // The whole control takes clicks and carries the focus mark, not just the square in its
        // middle.
        return option->rect;
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}

QRect TestWindowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                      SubControl subControl, const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control != CC_GroupBox)
        return rect;
    // The caption moves in from the side where reading starts, so to the left in a right-to-left
    // layout. An empty rectangle stays as it is.
    if (subControl == SC_GroupBoxLabel && !rect.isEmpty())
        rect.translate(option->direction == Qt::RightToLeft ? -kCaptionIndent : kCaptionIndent, 0);
    if (subControl == SC_GroupBoxFrame) {
        // The base style's unshifted caption is enough here, as only its vertical centre counts. A
        // caption 16 pixels high from 0 puts the frame's top at 7; setTop() leaves the bottom edge
        // in place, so the frame gets shorter rather than moving down.
        const QRect caption =
            QProxyStyle::subControlRect(control, option, SC_GroupBoxLabel, widget);
        rect.setTop(caption.center().y());
    }
    return rect;
}

int TestWindowStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                 const QWidget *widget) const
{
    // Reports the size that subElementRect() gives the square, so that anything measured from
    // these metrics agrees with what is drawn.
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight)
        return kIndicatorSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
