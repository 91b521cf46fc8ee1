#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QVector>

#include <QtQml/qqmlregistration.h>

// A QR code of `text` drawn into the item: error correction L, the smallest version that holds
// the text, square modules in `color` on a field of `background` that fills the item. Scanners
// want dark modules on a light field and a quiet zone of at least four modules, whatever the
// page around looks like, so the field keeps at least `quietModules` free modules on every side
// and modules are whole pixels (the rest of the item widens the quiet zone). Modules are
// `moduleCount` per side (0 when the text cannot be encoded, and then only the field is drawn).
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY backgroundChanged)
    Q_PROPERTY(int quietModules READ quietModules WRITE setQuietModules NOTIFY quietModulesChanged)
    Q_PROPERTY(int modulePixels READ modulePixels NOTIFY modulePixelsChanged)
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
    QColor background() const { return m_background; }
    void setBackground(const QColor& background);
    int quietModules() const { return m_quietModules; }
    void setQuietModules(int quietModules);
    // The side of one module in pixels at the current size (0 when nothing fits).
    int modulePixels() const;
    int moduleCount() const { return m_side; }
    // Whether the module at (row, column) is dark; false outside the code.
    Q_INVOKABLE bool isDark(int row, int column) const;

    void paint(QPainter* painter) override;

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

Q_SIGNALS:
    void textChanged();
    void colorChanged();
    void backgroundChanged();
    void quietModulesChanged();
    void modulePixelsChanged();

private:
    QString m_text;
    QColor m_color = Qt::black;
    QColor m_background = Qt::white;
    int m_quietModules = 4;
    QVector<bool> m_modules;
    int m_side = 0;
};
