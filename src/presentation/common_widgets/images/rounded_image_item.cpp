#include "presentation/common_widgets/images/rounded_image_item.h"

#include <QPainter>
#include <QPainterPath>

RoundedImageItem::RoundedImageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void RoundedImageItem::setImage(const QImage& image) {
    m_image = image;
    Q_EMIT imageChanged();
    update();
}

void RoundedImageItem::setTopRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_topRadius)) return;
    m_topRadius = radius;
    Q_EMIT shapeChanged();
    update();
}

void RoundedImageItem::setBottomRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_bottomRadius)) return;
    m_bottomRadius = radius;
    Q_EMIT shapeChanged();
    update();
}

QPainterPath RoundedImageItem::shapeOf(QSizeF size, qreal topRadius, qreal bottomRadius) {
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal top = qMin(topRadius, qMin(w, h) / 2);
    const qreal bottom = qMin(bottomRadius, qMin(w, h) / 2);
    QPainterPath shape;
    // Each corner clockwise from the top right: a quarter circle of the corner's radius, or the
    // corner point itself when it has none (an arc in an empty rectangle adds nothing).
    const auto corner = [&shape](QPointF point, QRectF arc, qreal startAngle) {
        if (arc.isEmpty())
            shape.lineTo(point);
        else
            shape.arcTo(arc, startAngle, -90);
    };
    shape.moveTo(top, 0);
    corner({w, 0}, QRectF(w - 2 * top, 0, 2 * top, 2 * top), 90);
    corner({w, h}, QRectF(w - 2 * bottom, h - 2 * bottom, 2 * bottom, 2 * bottom), 0);
    corner({0, h}, QRectF(0, h - 2 * bottom, 2 * bottom, 2 * bottom), 270);
    corner({0, 0}, QRectF(0, 0, 2 * top, 2 * top), 180);
    shape.closeSubpath();
    return shape;
}

void RoundedImageItem::paint(QPainter* painter) {
    const qreal w = width();
    const qreal h = height();
    if (m_image.isNull() || w <= 0 || h <= 0) return;
    const QPainterPath shape = shapeOf(size(), m_topRadius, m_bottomRadius);

    // Cover: the picture's middle part with the item's aspect ratio.
    const QSizeF picture = m_image.size();
    const qreal scale = qMax(w / picture.width(), h / picture.height());
    const QSizeF cut(w / scale, h / scale);
    // Filled as a brush, so the round edges are antialiased like the sheet's own.
    QBrush brush(m_image);
    QTransform place;
    place.translate(-(picture.width() - cut.width()) / 2 * scale,
                    -(picture.height() - cut.height()) / 2 * scale);
    place.scale(scale, scale);
    brush.setTransform(place);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->fillPath(shape, brush);
}

#include "moc_rounded_image_item.cpp"
