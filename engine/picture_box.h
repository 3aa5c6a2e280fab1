// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QWidget>

class QAccessibleInterface;

// Shows a compiled-in picture stretched over the whole widget, without keeping its proportions.
// The picture is decoded straight at the size it is drawn, in device pixels, and only again when
// that size changes, so a paint is a plain copy; at the size the build decoded it at, nothing is
// decoded at all. To assistive tools it is an image, named by the description given.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    PictureBox(const QString &resource, const QString &description, QWidget *parent);

    // The picture as last drawn, at device-pixel size; null before the first paint.
    QImage Picture() const { return m_picture; }

    // For QAccessible::installFactory.
    static QAccessibleInterface *Factory(const QString &className, QObject *object);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Decode(qreal ratio);

    QString m_resource;
    QImage m_picture;
};
