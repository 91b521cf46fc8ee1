#pragma once

#include <QQuickItem>

#include <QtQml/qqmlregistration.h>

// Cuts the corners of what is drawn below it, inside the same layer, to a rectangle whose top
// corners have `topRadius` and bottom corners `bottomRadius`: the pixels outside that shape
// become transparent. It stands over items inside an item with `layer.enabled`, so the cut stays
// within that item's own picture and what lies behind it shows through the corners. A rounded
// clip that works where the scene is drawn in software (offscreen), which draws neither shader
// masks nor rounded clips; elsewhere it draws nothing.
class CornerCutItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged)

public:
    explicit CornerCutItem(QQuickItem* parent = nullptr);

    qreal topRadius() const { return m_topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal radius);

Q_SIGNALS:
    void shapeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    qreal m_topRadius = 0;
    qreal m_bottomRadius = 0;
};
