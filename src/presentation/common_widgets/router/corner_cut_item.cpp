/*
 * Erases the corners outside a rounded rectangle from what the software renderer has already
 * painted. The item holds the two radii and, on each paint update, hands them with its size to a
 * render node, which prepares the corner path and later fills it with an erasing composition mode.
 * With any other graphics API the node returns without painting.
 */
#include "presentation/common_widgets/router/corner_cut_item.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRenderNode>
#include <QSGRendererInterface>

#include "presentation/common_widgets/images/rounded_image_item.h"

namespace {

// Keeps its own size and corner path, so render works from these copies and does not read the
// item.
class CornerCutNode : public QSGRenderNode {
public:
    explicit CornerCutNode(QQuickWindow* window) : m_window(window) {}

    // The corners of `size` outside the rounded shape.
    void setShape(QSizeF size, qreal topRadius, qreal bottomRadius) {
        m_size = size;
        QPainterPath whole;
        whole.addRect(rect());
        // The full rectangle minus the rounded shape leaves just the corner pieces, so the fill
        // touches nothing else.
        m_corners =
            whole.subtracted(RoundedImageItem::shapeOf(size, topRadius, bottomRadius)).simplified();
    }

    StateFlags changedStates() const override { return {}; }
    // Promises that painting stays inside rect(); this holds because the corners are cut from that
    // same rectangle.
    RenderingFlags flags() const override { return BoundedRectRendering; }
    QRectF rect() const override { return QRectF(QPointF(0, 0), m_size); }

    void render(const RenderState* state) override {
        QSGRendererInterface* renderer = m_window->rendererInterface();
        if (renderer->graphicsApi() != QSGRendererInterface::Software) return;
        auto* painter = static_cast<QPainter*>(
            renderer->getResource(m_window, QSGRendererInterface::PainterResource));
        if (!painter || m_corners.isEmpty()) return;
        // The painter belongs to the renderer, so its state is put back after the cut.
        painter->save();
        painter->setTransform(matrix()->toTransform());
        if (const QRegion* clip = state->clipRegion(); clip && !clip->isEmpty())
            painter->setClipRegion(*clip, Qt::ReplaceClip);
        painter->setRenderHint(QPainter::Antialiasing);
        // Takes away what lies below, by how much of each pixel lies outside the shape.
        painter->setCompositionMode(QPainter::CompositionMode_DestinationOut);
        // Only the colour's alpha matters in this mode; any opaque colour would erase the same.
        painter->fillPath(m_corners, Qt::black);
        painter->restore();
    }

private:
    QQuickWindow* m_window;
    QSizeF m_size;
    QPainterPath m_corners;
};

}  // namespace

CornerCutItem::CornerCutItem(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph would not call updatePaintNode.
    setFlag(ItemHasContents, true);
}

void CornerCutItem::setTopRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_topRadius)) return;
    m_topRadius = radius;
    Q_EMIT shapeChanged();
    update();
}

void CornerCutItem::setBottomRadius(qreal radius) {
    if (qFuzzyCompare(radius, m_bottomRadius)) return;
    m_bottomRadius = radius;
    Q_EMIT shapeChanged();
    update();
}

void CornerCutItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The path is in the item's own coordinates, so a move alone needs no new shape.
    if (newGeometry.size() != oldGeometry.size()) update();
}

QSGNode* CornerCutItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // With no radius or no area there is nothing to cut. The old node must be deleted here, since
    // returning null does not free it.
    if (!window() || (m_topRadius <= 0 && m_bottomRadius <= 0) || width() <= 0 || height() <= 0) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<CornerCutNode*>(old);
    if (!node) node = new CornerCutNode(window());
    node->setShape(size(), m_topRadius, m_bottomRadius);
    // Tells the renderer that the node's look changed, so it is painted again.
    node->markDirty(QSGNode::DirtyMaterial);
    return node;
}

#include "moc_corner_cut_item.cpp"
