#pragma once

#include <QImage>
#include <QPainterPath>
#include <QQuickPaintedItem>

#include <QtQml/qqmlregistration.h>

// A picture scaled to cover the item (cut to its middle) inside a rectangle whose top corners
// have `topRadius` and bottom corners `bottomRadius`. Drawn by hand, as the offscreen renderer
// runs no shader effects, so a mask would show square corners there.
class RoundedImageItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged)

public:
    explicit RoundedImageItem(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    qreal topRadius() const { return m_topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal radius);

    void paint(QPainter* painter) override;

    // The rectangle of `size` with its top and bottom corners rounded (each radius at most half
    // the shorter side).
    static QPainterPath shapeOf(QSizeF size, qreal topRadius, qreal bottomRadius);

Q_SIGNALS:
    void imageChanged();
    void shapeChanged();

private:
    QImage m_image;
    qreal m_topRadius = 0;
    qreal m_bottomRadius = 0;
};
