// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "accessible_interfaces.h"

#include "answer_text_accessible.h"
#include "picture_box.h"
#include "scroll_area_accessible.h"

#include <QAccessible>

// Registers the factories in the initialiser of a function-local static, which C++ runs once, at
// the first call, so that later calls add no factory a second time.
void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(AnswerTextAccessible::Factory);
        QAccessible::installFactory(PictureBox::Factory);
        QAccessible::installFactory(ScrollAreaAccessible::Factory);
        return true;
    }();
    Q_UNUSED(installed);
}
