// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "test_definition.h"

#include <QList>

#include <utility>

class FontChoice;
class QWidget;

// Settles the face of each font whose own face and stand-in the desktop both lack, by trying the
// installed faces that cover its writing system on the controls that show its texts.
void FitFallbackFaces(FontChoice &choice,
                      const QList<std::pair<QWidget *, const FontSpec *>> &texts);
