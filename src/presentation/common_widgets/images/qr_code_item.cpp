/*
 * Turns text into a square grid of modules and paints it centred on a rounded field. Encoding runs
 * once, when the text changes, and its result is kept as a flat row-by-row list plus its side;
 * painting and the module lookup both index that list by row * side + column. Setters ignore a
 * value that is already set, and otherwise emit their signals and request a repaint.
 */
#include "presentation/common_widgets/images/qr_code_item.h"

#include <QPainter>

#include "core/utils/qr/qr_media_loader.h"

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Module edges must stay crisp.
    setAntialiasing(false);
}

// The side is zeroed first, so both early returns leave an empty code: 0 modules per side and an
// empty list.
QVector<bool> QrCodeItem::encode(const QString& text, int* side) {
    *side = 0;
    if (text.isEmpty()) return {};
    qr_media::Library* media = qr_media::library();
    if (!media) return {};
    return media->encode(text.toUtf8(), side);
}

void QrCodeItem::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    // List and side are replaced together and before the signals, since handlers may read the new
    // module count or size at once.
    m_modules = encode(m_text, &m_side);
    Q_EMIT textChanged();
    Q_EMIT modulePixelsChanged();
    update();
}

void QrCodeItem::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void QrCodeItem::setBackground(const QColor& background) {
    if (background == m_background) return;
    m_background = background;
    Q_EMIT backgroundChanged();
    update();
}

void QrCodeItem::setQuietModules(int quietModules) {
    quietModules = qMax(0, quietModules);
    if (quietModules == m_quietModules) return;
    m_quietModules = quietModules;
    Q_EMIT quietModulesChanged();
    Q_EMIT modulePixelsChanged();
    update();
}

int QrCodeItem::modulePixels() const {
    // Besides meaning "no code", this keeps the division below from dividing by zero when the
    // quiet zone is 0 as well.
    if (m_side == 0) return 0;
    // The quiet zone counts on both sides and the division rounds down to whole pixels: a 200 x
    // 220 item with 21 modules and a quiet zone of 4 gives 200 / 29 = 6.
    return int(qMin(width(), height())) / (m_side + 2 * m_quietModules);
}

void QrCodeItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) Q_EMIT modulePixelsChanged();
}

bool QrCodeItem::isDark(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_side || column >= m_side) return false;
    return m_modules[qsizetype(row) * m_side + column];
}

void QrCodeItem::paint(QPainter* painter) {
    // The field first, with softened corners: they lie deep inside the quiet zone.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_background);
    painter->drawRoundedRect(QRectF(0, 0, width(), height()), 12, 12);
    const int module = modulePixels();
    if (module <= 0) return;
    painter->setRenderHint(QPainter::Antialiasing, false);
    const int code = module * m_side;
    // The pixels left over are split evenly: for that 200 x 220 item the code is 6 * 21 = 126
    // wide, so left is 37 and top is 47, both more than the 24 pixels of four modules.
    const int left = (int(width()) - code) / 2;
    const int top = (int(height()) - code) / 2;
    painter->setBrush(m_color);
    for (int row = 0; row < m_side; ++row)
        for (int column = 0; column < m_side; ++column)
            if (m_modules[qsizetype(row) * m_side + column])
                painter->drawRect(
                    QRect(left + column * module, top + row * module, module, module));
}

#include "moc_qr_code_item.cpp"
