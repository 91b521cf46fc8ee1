/*
 * Paints the newest frame of a ScanQrFlow into a Qt Quick item. Each frameChanged signal only
 * schedules a repaint; paint() then reads the frame back from the controller, so no copy is kept
 * here.
 */
#include "presentation/screens/scan_qr/qr_preview_item.h"

#include <QPainter>

QrPreviewItem::QrPreviewItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void QrPreviewItem::setController(ScanQrFlow* controller) {
    if (m_controller == controller) return;
    // Must come before the new connect, or the previous controller would go on repainting this
    // item.
    disconnect(m_frames);
    m_controller = controller;
    if (controller)
        m_frames = connect(controller, &ScanQrFlow::frameChanged, this, [this] { update(); });
    update();
    Q_EMIT controllerChanged();
}

void QrPreviewItem::paint(QPainter* painter) {
    if (!m_controller || m_controller->lastFrame().isNull()) return;
    const QImage& frame = m_controller->lastFrame();
    // Cover: fill the item, cropping the longer side around the centre.
    const QSizeF target = size();
    // A 1280x720 frame in a 400x400 item becomes about 711x400, drawn from x = -156.
    const QSizeF scaled = QSizeF(frame.size()).scaled(target, Qt::KeepAspectRatioByExpanding);
    const QRectF drawn((target.width() - scaled.width()) / 2,
                       (target.height() - scaled.height()) / 2, scaled.width(), scaled.height());
    painter->setClipRect(QRectF(QPointF(0, 0), target));
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(drawn, frame);
}

#include "moc_qr_preview_item.cpp"
