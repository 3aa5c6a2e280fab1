#pragma once

#include <QProxyStyle>

// The desktop's own style, with two things the test window needs of it. Its check boxes are only
// as big as their square, so the square itself carries the focus mark (the usual mark goes round
// the caption, which lies outside the box and is never seen). And a question frame's line meets
// its caption halfway up, as group frames classically look, instead of starting below it.
class TestWindowStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The width of the focus mark round a box's square, in pixels.
    static constexpr int kFocusMarkWidth = 2;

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
};
