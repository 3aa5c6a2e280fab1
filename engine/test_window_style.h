// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

// The desktop's own style, with what the test window needs of it. Its check boxes are only as big
// as their square, so the square itself carries the focus mark (the usual mark goes round the
// caption, which lies outside the box and is never seen). A question frame's line meets its
// caption halfway up, as group frames classically look, instead of starting below it. And boxes
// and buttons stay visible in every palette: their edges and focus marks take, from the desktop's
// own palette, colours that stand out from the window's background.
class TestWindowStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The width of the focus mark round a box's square and inside a button's edge, in pixels.
    static constexpr int kFocusMarkWidth = 2;
    // How far an edge or a focus mark stands out from the window's background, at least.
    static constexpr double kMinimumContrast = 3.0;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl subControl, const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

    // The colour of the focus mark: the palette's highlight, unless it stands out too little
    // from the window's background, then the text colour.
    static QColor FocusMarkColor(const QPalette &palette);
    // The colour of a box's square and a button's edge: the quietest of the palette's dark
    // shades that stands out enough from the window's background, else the text colour.
    static QColor EdgeColor(const QPalette &palette);
};
