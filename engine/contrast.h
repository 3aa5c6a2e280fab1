// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>

// How far two colours stand apart, as the web's accessibility guidelines measure it: from 1 (the
// same) to 21 (black on white). Text and controls want at least 3.
double ContrastRatio(const QColor &a, const QColor &b);
