#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QVector>

#include <QtQml/qqmlregistration.h>

// A QR code of `text` drawn into the item: error correction L, the smallest version that holds
// the text, square modules in `color` on a transparent ground, inside a quiet zone of
// `quietZone` pixels. Modules are `moduleCount` per side (0 when the text cannot be encoded,
// and then nothing is drawn).
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal quietZone READ quietZone WRITE setQuietZone NOTIFY quietZoneChanged)
    Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem* parent = nullptr);

    // The modules of `text`, row by row (true = dark), and the side; an empty list when the
    // text does not fit any version.
    static QVector<bool> encode(const QString& text, int* side);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    qreal quietZone() const { return m_quietZone; }
    void setQuietZone(qreal quietZone);
    int moduleCount() const { return m_side; }
    // Whether the module at (row, column) is dark; false outside the code.
    Q_INVOKABLE bool isDark(int row, int column) const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textChanged();
    void colorChanged();
    void quietZoneChanged();

private:
    QString m_text;
    QColor m_color = Qt::black;
    qreal m_quietZone = 10;
    QVector<bool> m_modules;
    int m_side = 0;
};
