#pragma once

#include <QPointer>
#include <QQuickItem>

#include <QtQml/qqmlregistration.h>

class QSGTextureProvider;

// The effect of an item's layer that shows the layer's picture with its top corners rounded to
// `topRadius` and its bottom ones to `bottomRadius`; what lies behind the item shows through
// the corners. It draws where the scene goes through a graphics API (OpenGL, Vulkan); the
// software renderer draws no custom geometry, so there it draws nothing: do not make it the
// effect of a layer there.
class RoundedLayerEffect : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Set by the layer: the item that provides the layer's picture.
    Q_PROPERTY(QObject* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal topRadius READ topRadius WRITE setTopRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRadius READ bottomRadius WRITE setBottomRadius NOTIFY shapeChanged)

public:
    explicit RoundedLayerEffect(QQuickItem* parent = nullptr);

    QObject* source() const { return m_source; }
    void setSource(QObject* source);
    qreal topRadius() const { return m_topRadius; }
    void setTopRadius(qreal radius);
    qreal bottomRadius() const { return m_bottomRadius; }
    void setBottomRadius(qreal radius);

Q_SIGNALS:
    void sourceChanged();
    void shapeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<QObject> m_source;
    // The provider whose texture changes repaint this item (connected once).
    QPointer<QSGTextureProvider> m_watched;
    qreal m_topRadius = 0;
    qreal m_bottomRadius = 0;
    bool m_shapeDirty = true;
};
