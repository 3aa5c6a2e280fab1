// SPDX-FileCopyrightText: 2026 The Morvela developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picture_box.h"

#include "decoded_picture.h"

#include <QAccessibleWidget>
#include <QImageReader>
#include <QPainter>

PictureBox::PictureBox(const QString &resource, const QString &description, QWidget *parent)
    : QWidget(parent), m_resource(resource)
{
    setAccessibleName(description);
    // The picture covers every pixel, so nothing beneath it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// To assistive tools the picture is an image, named by its text alternative, rather than an
// unnamed filler.
QAccessibleInterface *PictureBox::Factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("PictureBox") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

void PictureBox::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const bool stale = m_picture.isNull() || m_picture.devicePixelRatio() != ratio ||
                       QSizeF(m_picture.size()) / ratio != QSizeF(size());
    if (stale)
        Decode(ratio);
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void PictureBox::Decode(qreal ratio)
{
    // At the size and ratio of the build's own decode, its pixels are used where they lie.
    const DecodedPicture &decoded = DecodedAtBuildTime();
    if (ratio == 1.0 && size() == QSize(decoded.width, decoded.height) &&
        m_resource == QLatin1String(decoded.resource.data(), qsizetype(decoded.resource.size()))) {
        m_picture = QImage(reinterpret_cast<const uchar *>(decoded.pixels), decoded.width,
                           decoded.height, decoded.width * 4, QImage::Format_RGB32);
        return;
    }
    QImageReader reader(m_resource);
    reader.setScaledSize((QSizeF(size()) * ratio).toSize());
    m_picture = reader.read();
    m_picture.setDevicePixelRatio(ratio);
}
