// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "contrast.h"

#include <algorithm>

namespace {

// The fifth root of x in (0, 1], by Newton's method from above, which comes down to it in a
// dozen steps and stops where a step no longer lowers it. Written out rather than std::pow: the
// maths library is linked anyway, but its power function and tables would then be paged in for
// this one power, 0.1 MiB more at the first frame (measured with bench/memory_guard.py).
double FifthRoot(double x)
{
    double root = 1.0;
    for (;;) {
        const double next = root - (root - x / (root * root * root * root)) / 5;
        if (next >= root)
            return root;
        root = next;
    }
}

double RelativeLuminance(const QColor &color)
{
    // The sRGB curve: above its linear foot, ((c + 0.055) / 1.055) to the power 2.4, that is
    // the square times the fifth root of the square.
    const auto channel = [](double c) {
        const double base = (c + 0.055) / 1.055;
        return c <= 0.03928 ? c / 12.92 : base * base * FifthRoot(base * base);
    };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) +
           0.0722 * channel(rgb.blueF());
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
