#include "presentation/common_widgets/images/qr_code_item.h"

#include <qrencode.h>

#include <QPainter>
#include <memory>

QrCodeItem::QrCodeItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Module edges must stay crisp.
    setAntialiasing(false);
}

QVector<bool> QrCodeItem::encode(const QString& text, int* side) {
    *side = 0;
    if (text.isEmpty()) return {};
    const QByteArray bytes = text.toUtf8();
    // Version 0: the smallest one that holds the data.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
                          0, QR_ECLEVEL_L),
        &QRcode_free);
    if (!code) return {};
    const int width = code->width;
    QVector<bool> modules(qsizetype(width) * width);
    for (int i = 0; i < width * width; ++i) modules[i] = (code->data[i] & 1) != 0;
    *side = width;
    return modules;
}

void QrCodeItem::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    m_modules = encode(m_text, &m_side);
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void QrCodeItem::setQuietZone(qreal quietZone) {
    if (qFuzzyCompare(quietZone, m_quietZone)) return;
    m_quietZone = quietZone;
    Q_EMIT quietZoneChanged();
    update();
}

bool QrCodeItem::isDark(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_side || column >= m_side) return false;
    return m_modules[qsizetype(row) * m_side + column];
}

void QrCodeItem::paint(QPainter* painter) {
    if (m_side == 0) return;
    const qreal available = qMin(width(), height()) - 2 * m_quietZone;
    if (available <= 0) return;
    const qreal module = available / m_side;
    const qreal left = (width() - available) / 2;
    const qreal top = (height() - available) / 2;
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (int row = 0; row < m_side; ++row) {
        for (int column = 0; column < m_side; ++column) {
            if (!m_modules[qsizetype(row) * m_side + column]) continue;
            // Edges rounded to whole pixels, so neighbouring modules meet without gaps.
            const qreal x0 = qRound(left + column * module);
            const qreal y0 = qRound(top + row * module);
            const qreal x1 = qRound(left + (column + 1) * module);
            const qreal y1 = qRound(top + (row + 1) * module);
            painter->drawRect(QRectF(x0, y0, x1 - x0, y1 - y0));
        }
    }
}
