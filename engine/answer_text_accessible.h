// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform_toolkit.h"

#include <QAccessibleWidget>

class QLabel;

// An answer's text, as assistive tools see it: the label of its box. While the box shows, the
// box carries the answer as its own name, and the text gives no name of its own, so that a screen
// reader's review of the window reads each answer once; while the box is hidden, the text is the
// answer, as it reads on screen. Factory() makes every label whose buddy is a check box one.
class AnswerTextAccessible : public QAccessibleWidget
{
public:
    explicit AnswerTextAccessible(QLabel *label);

    QString text(QAccessible::Text t) const override;
    PlatformToolkit::AccessibleRelations relations(QAccessible::Relation match) const override;

    // For QAccessible::installFactory; a label must have its buddy before assistive tools first
    // ask for it.
    static QAccessibleInterface *Factory(const QString &className, QObject *object);

private:
    QWidget *Box() const;
};
