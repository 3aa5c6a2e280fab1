// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>

class QAbstractScrollArea;

// A scroll area as assistive tools see it: its viewport and whichever of its scroll bars show.
// Qt's own interface takes a child's index on trust; a screen reader that counted the children
// just before a scroll bar went (the window fitted anew, or maximized) asks for one that is no
// longer there, and Qt then reads past its list (seen with Qt 6.4.2: a crash in
// QAccessibleCache::idForObject). Factory() makes every QScrollArea one.
class ScrollAreaAccessible : public QAccessibleWidget
{
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea *area);

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // For QAccessible::installFactory.
    static QAccessibleInterface *Factory(const QString &className, QObject *object);

private:
    QWidgetList Children() const;
};
