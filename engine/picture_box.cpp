#include "picture_box.h"

#include <QImageReader>
#include <QPainter>

PictureBox::PictureBox(const QString &resource, Fit fit, QWidget *parent)
    : QWidget(parent), m_resource(resource), m_fit(fit)
{
    // A stretched picture covers every pixel, so nothing beneath it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent, fit == Fit::Stretch);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const bool stale = m_picture.isNull() || m_picture.devicePixelRatio() != ratio ||
                       (m_fit == Fit::Stretch && m_picture.deviceIndependentSize() != size());
    if (stale)
        Decode(ratio);
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void PictureBox::Decode(qreal ratio)
{
    QImageReader reader(m_resource);
    const QSize logicalSize = m_fit == Fit::Stretch ? size() : reader.size();
    reader.setScaledSize((QSizeF(logicalSize) * ratio).toSize());
    m_picture = QPixmap::fromImage(reader.read());
    m_picture.setDevicePixelRatio(ratio);
}
