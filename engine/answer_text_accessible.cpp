// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "answer_text_accessible.h"

#include <QCheckBox>
#include <QLabel>

// Replaces Qt's own interface for labels tied to a check box. Factory() picks those labels, and
// text() and relations() look the buddy up afresh at each call, so the name follows the box's
// hiding and showing with no state kept here.
AnswerTextAccessible::AnswerTextAccessible(QLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
}

QWidget *AnswerTextAccessible::Box() const
{
    return static_cast<const QLabel *>(widget())->buddy();
}

QString AnswerTextAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return QAccessibleWidget::text(t);
    const QWidget *box = Box();
    // isHidden() tells only of the box's own hiding, so boxes in a window not yet shown still
    // count as showing.
    return box && !box->isHidden() ? QString() : static_cast<const QLabel *>(widget())->text();
}

PlatformToolkit::AccessibleRelations
AnswerTextAccessible::relations(QAccessible::Relation match) const
{
    auto related = QAccessibleWidget::relations(match);
    if (match & QAccessible::Labelled) {
        // Without a buddy the query gives null and no relation is added.
        if (QAccessibleInterface *box = QAccessible::queryAccessibleInterface(Box()))
            related.append({box, QAccessible::Labelled});
    }
    return related;
}

QAccessibleInterface *AnswerTextAccessible::Factory(const QString &className, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (className == QLatin1String("QLabel") && label && qobject_cast<QCheckBox *>(label->buddy()))
        return new AnswerTextAccessible(label);
    // Null lets Qt go on to its other factories.
    return nullptr;
}
