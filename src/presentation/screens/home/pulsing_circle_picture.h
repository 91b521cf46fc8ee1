#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <atomic>

#include <QtQml/qqmlregistration.h>

// The connect ring's picture in one look: two soft glows around the ring and its 8 px border,
// in a square `ring` + 32 px across (room for the glow). Each look is painted once, in C++, and
// kept as a texture; a change of look swaps the texture, and the ring turns by rotating this
// item. (A blurred canvas painted on the UI thread took tens of milliseconds per look change,
// which the connect's replies waited behind.) Once a look is shown, the ring's other looks (all
// red, busy, connected) at the same size and colours are painted ahead on the thread pool, so
// the first press does not wait for them either.
//   ring          the ring's diameter (the border's outer edge), in device-independent pixels
//   calm          connected or busy: a dim border with red and dim glows; otherwise all red
//   sigma         the outer glow's softness (6 connected, 4 otherwise)
//   dimColor      the theme's disabled colour
//   accentColor   the red of the ring
class PulsingCirclePicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal ring READ ring WRITE setRing NOTIFY lookChanged)
    Q_PROPERTY(bool calm READ calm WRITE setCalm NOTIFY lookChanged)
    Q_PROPERTY(qreal sigma READ sigma WRITE setSigma NOTIFY lookChanged)
    Q_PROPERTY(QColor dimColor READ dimColor WRITE setDimColor NOTIFY lookChanged)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY lookChanged)

public:
    // Everything a picture depends on.
    struct Look {
        qreal ring = 0;
        bool calm = false;
        qreal sigma = 4;
        QRgb dim = 0;
        QRgb accent = 0;
        qreal pixelRatio = 1;
        bool operator==(const Look&) const = default;
    };

    explicit PulsingCirclePicture(QQuickItem* parent = nullptr);

    qreal ring() const { return m_look.ring; }
    void setRing(qreal ring);
    bool calm() const { return m_look.calm; }
    void setCalm(bool calm);
    qreal sigma() const { return m_look.sigma; }
    void setSigma(qreal sigma);
    QColor dimColor() const { return QColor::fromRgba(m_look.dim); }
    void setDimColor(const QColor& color);
    QColor accentColor() const { return QColor::fromRgba(m_look.accent); }
    void setAccentColor(const QColor& color);

    // How many looks this item has had painted so far, here or ahead (a look shown again
    // reuses its own).
    Q_INVOKABLE int picturesPainted() const { return m_painted.load(); }
    // Of those, how many were painted while the window waited for its frame (not ahead).
    Q_INVOKABLE int picturesPaintedForAFrame() const { return m_paintedForAFrame.load(); }

    // The picture of `look`: a square of `look.ring` + 32 px (times the pixel ratio).
    static QImage paintLook(const Look& look);

Q_SIGNALS:
    void lookChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void setLook(const Look& look);

    Look m_look;
    std::atomic<int> m_painted{0};
    std::atomic<int> m_paintedForAFrame{0};
};
