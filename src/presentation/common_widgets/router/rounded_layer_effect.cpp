#include "presentation/common_widgets/router/rounded_layer_effect.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QQuickWindow>
#include <QSGDynamicTexture>
#include <QSGGeometryNode>
#include <QSGRendererInterface>
#include <QSGTextureMaterial>
#include <QSGTextureProvider>

#include "presentation/common_widgets/images/rounded_image_item.h"

namespace {

// The rounded shape as triangles from its middle (the shape is convex), each point with the
// texture coordinate of its place in the picture.
class RoundedTextureNode : public QSGGeometryNode {
public:
    RoundedTextureNode() : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0) {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        // Pixel for pixel; linear, so that where two triangles meet a sample a hair off a
        // pixel's middle does not take its neighbour (specks along a line in the picture).
        m_material.setFiltering(QSGTexture::Linear);
        m_opaqueMaterial.setFiltering(QSGTexture::Linear);
        setMaterial(&m_material);
        setOpaqueMaterial(&m_opaqueMaterial);
        // A layer's picture is drawn into only when a user of it asks, before each frame.
        setFlag(UsePreprocess, true);
    }

    // Whether the texture is another one (its part of a larger texture may differ).
    bool setTexture(QSGTexture* texture) {
        if (m_material.texture() == texture) return false;
        m_material.setTexture(texture);
        m_opaqueMaterial.setTexture(texture);
        markDirty(DirtyMaterial);
        return true;
    }

    void setShape(QSizeF size, qreal topRadius, qreal bottomRadius, QRectF textureRect) {
        const QPolygonF outline =
            RoundedImageItem::shapeOf(size, topRadius, bottomRadius).toFillPolygon();
        // toFillPolygon closes the outline with its first point again.
        const int points = outline.size() > 1 && outline.first() == outline.last()
                               ? int(outline.size()) - 1
                               : int(outline.size());
        const QPointF middle(size.width() / 2, size.height() / 2);
        const auto texturePoint = [&](QPointF p) {
            return QPointF(textureRect.x() + textureRect.width() * p.x() / size.width(),
                           textureRect.y() + textureRect.height() * p.y() / size.height());
        };
        m_geometry.allocate(points >= 3 ? points * 3 : 0);
        QSGGeometry::TexturedPoint2D* vertex = m_geometry.vertexDataAsTexturedPoint2D();
        const auto put = [&](QPointF p) {
            const QPointF t = texturePoint(p);
            (vertex++)->set(float(p.x()), float(p.y()), float(t.x()), float(t.y()));
        };
        for (int i = 0; points >= 3 && i < points; ++i) {
            put(middle);
            put(outline[i]);
            put(outline[(i + 1) % points]);
        }
        markDirty(DirtyGeometry);
    }

    void preprocess() override {
        if (auto* layer = qobject_cast<QSGDynamicTexture*>(m_material.texture())) {
            if (layer->updateTexture()) markDirty(DirtyMaterial);
        }
    }

private:
    QSGGeometry m_geometry;
    QSGTextureMaterial m_material;
    QSGOpaqueTextureMaterial m_opaqueMaterial;
};

}  // namespace

RoundedLayerEffect::RoundedLayerEffect(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
}

void RoundedLayerEffect::setSource(QObject* source) {
    if (m_source == source) return;
    m_source = source;
    Q_EMIT sourceChanged();
    update();
}

void RoundedLayerEffect::setTopRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_topRadius)) return;
    m_topRadius = radius;
    m_shapeDirty = true;
    Q_EMIT shapeChanged();
    update();
}

void RoundedLayerEffect::setBottomRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_bottomRadius)) return;
    m_bottomRadius = radius;
    m_shapeDirty = true;
    Q_EMIT shapeChanged();
    update();
}

void RoundedLayerEffect::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_shapeDirty = true;
        update();
    }
}

QSGNode* RoundedLayerEffect::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* item = qobject_cast<QQuickItem*>(m_source.data());
    QSGTextureProvider* provider =
        item && item->isTextureProvider() ? item->textureProvider() : nullptr;
    QSGTexture* texture = provider ? provider->texture() : nullptr;
    const bool software =
        window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    if (provider && provider != m_watched) {
        m_watched = provider;
        // The provider lives with the scene graph: a new picture repaints this item.
        connect(provider, &QSGTextureProvider::textureChanged, this, &QQuickItem::update,
                Qt::QueuedConnection);
    }
    if (software || !texture || width() <= 0 || height() <= 0) {
        delete old;
        m_shapeDirty = true;
        return nullptr;
    }
    auto* node = static_cast<RoundedTextureNode*>(old);
    if (!node) {
        node = new RoundedTextureNode;
        m_shapeDirty = true;
    }
    if (node->setTexture(texture)) m_shapeDirty = true;
    if (m_shapeDirty) {
        node->setShape(size(), m_topRadius, m_bottomRadius, texture->normalizedTextureSubRect());
        m_shapeDirty = false;
    }
    return node;
}

#include "moc_rounded_layer_effect.cpp"
