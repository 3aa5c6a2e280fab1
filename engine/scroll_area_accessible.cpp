// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scroll_area_accessible.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

// Answers an assistive tool's questions about a scroll area's children from a list built afresh on
// each call. The count, the lookup by index and the reverse lookup all read Children(), so they
// share one order: viewport, horizontal bar's container, vertical bar's container, corner widget.
// Nothing is kept between calls, so an index may be stale when it arrives and is checked against
// the current list.
ScrollAreaAccessible::ScrollAreaAccessible(QAbstractScrollArea *area)
    : QAccessibleWidget(area, QAccessible::Client)
{
}

QWidgetList ScrollAreaAccessible::Children() const
{
    const auto *area = static_cast<const QAbstractScrollArea *>(widget());
    QWidgetList children;
    if (area->viewport())
        children.append(area->viewport());
    // A scroll bar lies in a container of its own, which is what takes its place in the area.
    for (const QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        if (bar && bar->isVisible() && bar->parentWidget())
            children.append(bar->parentWidget());
    }
    if (area->cornerWidget() && area->cornerWidget()->isVisible())
        children.append(area->cornerWidget());
    return children;
}

int ScrollAreaAccessible::childCount() const
{
    return int(Children().size());
}

QAccessibleInterface *ScrollAreaAccessible::child(int index) const
{
    const QWidgetList children = Children();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    // The widget check makes the cast below valid; a widget that is not in the list gives -1 as
    // well.
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(Children().indexOf(static_cast<QWidget *>(child->object())));
}

QAccessibleInterface *ScrollAreaAccessible::Factory(const QString &className, QObject *object)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(object);
    // Other kinds of QAbstractScrollArea get null, which leaves them to whatever other interface
    // Qt finds.
    if (area && className == QLatin1String("QScrollArea"))
        return new ScrollAreaAccessible(area);
    return nullptr;
}
