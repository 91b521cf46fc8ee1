#include "presentation/screens/home/pulsing_circle_picture.h"

#include <QConicalGradient>
#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Room around the ring for the glow, on each side.
constexpr qreal kRoom = 16;
// Pictures a ring keeps: its three looks, and one more while a resize or a theme change
// replaces them.
constexpr std::size_t kKept = 4;

// A colour sweep around `centre`, starting at angle 0 and ending at a full turn.
QConicalGradient sweep(QPointF centre, const QColor (&colors)[5], const qreal (&stops)[5]) {
    QConicalGradient gradient(centre, 0);
    for (int i = 0; i < 5; ++i) gradient.setColorAt(stops[i], colors[i]);
    return gradient;
}

// One full circle of radius `radius` around `centre`, stroked `width` wide.
void strokeCircle(QPainter& painter, QPointF centre, qreal radius, qreal width,
                  const QBrush& brush) {
    painter.setPen(QPen(brush, width, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
}

// Blurs `alpha` (w x h, by rows) in place with a Gaussian of deviation `sigma` pixels, first
// along the rows and then along the columns. Each value is spread over its neighbours rather
// than each result gathered from them: the empty inside and corners of a ring's square then cost
// nothing, and the spread along the columns adds whole rows at a time.
void soften(std::vector<float>& alpha, int w, int h, qreal sigma) {
    if (sigma <= 0) return;
    const int reach = int(std::ceil(3 * sigma));
    std::vector<float> kernel(std::size_t(2 * reach + 1));
    float sum = 0;
    for (int i = -reach; i <= reach; ++i) {
        kernel[std::size_t(i + reach)] = float(std::exp(-0.5 * (i * i) / (sigma * sigma)));
        sum += kernel[std::size_t(i + reach)];
    }
    for (float& weight : kernel) weight /= sum;

    std::vector<float> rows(alpha.size(), 0.0f);
    // Of each row after the first pass, the span that is not empty (first > last: none).
    std::vector<std::pair<int, int>> spans(std::size_t(h), {w, -1});
    for (int y = 0; y < h; ++y) {
        const float* in = alpha.data() + std::size_t(y) * w;
        float* out = rows.data() + std::size_t(y) * w;
        auto& span = spans[std::size_t(y)];
        for (int x = 0; x < w; ++x) {
            const float value = in[x];
            if (value == 0) continue;
            const int from = std::max(0, x - reach);
            const int to = std::min(w - 1, x + reach);
            const float* weights = kernel.data() + (from - x + reach);
            for (int k = from; k <= to; ++k) out[k] += weights[k - from] * value;
            span.first = std::min(span.first, from);
            span.second = std::max(span.second, to);
        }
    }
    std::fill(alpha.begin(), alpha.end(), 0.0f);
    for (int y = 0; y < h; ++y) {
        const auto [first, last] = spans[std::size_t(y)];
        if (first > last) continue;
        const float* in = rows.data() + std::size_t(y) * w;
        const int from = std::max(0, y - reach);
        const int to = std::min(h - 1, y + reach);
        for (int j = from; j <= to; ++j) {
            const float weight = kernel[std::size_t(j - y + reach)];
            float* out = alpha.data() + std::size_t(j) * w;
            for (int x = first; x <= last; ++x) out[x] += weight * in[x];
        }
    }
}

// The soft glow of a stroke: the stroke's own coverage and opacity, blurred with a deviation of
// half of `blur`, in the one colour `color`, drawn under the stroke.
void glow(QPainter& onto, QSize pixels, qreal pixelRatio, QPointF centre, qreal radius, qreal width,
          const QBrush& brush, qreal blur, const QColor& color) {
    QImage mask(pixels, QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(pixelRatio);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        strokeCircle(painter, centre, radius, width, brush);
    }
    const int w = pixels.width();
    const int h = pixels.height();
    std::vector<float> alpha(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[std::size_t(y) * w + x] = float(qAlpha(row[x])) / 255;
    }
    soften(alpha, w, h, blur * 0.56 * pixelRatio);

    const QRgb premultiplied = qPremultiply(color.rgba());
    const float r = float(qRed(premultiplied)), g = float(qGreen(premultiplied)),
                b = float(qBlue(premultiplied)), a = float(qAlpha(premultiplied));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float k = std::clamp(alpha[std::size_t(y) * w + x], 0.0f, 1.0f);
            row[x] =
                qRgba(int(r * k + 0.5f), int(g * k + 0.5f), int(b * k + 0.5f), int(a * k + 0.5f));
        }
    }
    onto.drawImage(QPointF(0, 0), mask);
}

// Pictures of looks the ring has not shown yet, painted ahead on the thread pool: the first
// change of look (the first press: busy, then connected) then takes its picture instead of
// painting it while the window waits for its next frame.
class LooksAhead {
public:
    using Look = PulsingCirclePicture::Look;

    // Starts painting `look` unless it is painted or being painted already.
    void prepare(const Look& look) {
        const QMutexLocker lock(&m_mutex);
        if (find(look)) return;
        if (m_pictures.size() >= kKeptAhead) {
            // The oldest finished one goes; one still being painted stays until it is done.
            const auto done = std::find_if(m_pictures.begin(), m_pictures.end(),
                                           [](const auto& entry) { return entry->done; });
            if (done == m_pictures.end()) return;
            m_pictures.erase(done);
        }
        auto entry = std::make_shared<Entry>();
        entry->look = look;
        m_pictures.push_back(entry);
        QThreadPool::globalInstance()->start([this, entry] {
            QImage picture = PulsingCirclePicture::paintLook(entry->look);
            const QMutexLocker lock(&m_mutex);
            entry->picture = std::move(picture);
            entry->done = true;
            m_painted.wakeAll();
        });
    }

    // The picture of `look` when it was painted ahead (waiting for one still being painted);
    // a null image otherwise.
    QImage take(const Look& look) {
        QMutexLocker lock(&m_mutex);
        const std::shared_ptr<Entry> entry = find(look);
        if (!entry) return {};
        while (!entry->done) m_painted.wait(&m_mutex);
        m_pictures.erase(std::find(m_pictures.begin(), m_pictures.end(), entry));
        return entry->picture;
    }

private:
    struct Entry {
        Look look;
        QImage picture;
        bool done = false;
    };
    // The two looks a ring has not shown: a resize or a theme change replaces them.
    static constexpr std::size_t kKeptAhead = 2;

    std::shared_ptr<Entry> find(const Look& look) const {
        for (const auto& entry : m_pictures)
            if (entry->look == look) return entry;
        return nullptr;
    }

    QMutex m_mutex;
    QWaitCondition m_painted;
    std::vector<std::shared_ptr<Entry>> m_pictures;
};

LooksAhead& looksAhead() {
    // Never destroyed: a picture still being painted as the program ends finishes on it.
    static auto* looks = new LooksAhead;
    return *looks;
}

// The ring's three looks: all red (neither connected nor busy), busy, connected.
std::vector<PulsingCirclePicture::Look> ringLooks(const PulsingCirclePicture::Look& like) {
    constexpr struct {
        bool calm;
        qreal sigma;
    } kLooks[] = {{false, 4}, {true, 4}, {true, 6}};
    std::vector<PulsingCirclePicture::Look> looks;
    for (const auto& [calm, sigma] : kLooks) {
        looks.push_back(like);
        looks.back().calm = calm;
        looks.back().sigma = sigma;
    }
    return looks;
}

// The pictures a ring has painted, kept with the scene graph's texture of each.
class PictureNode : public QSGNode {
public:
    explicit PictureNode(QSGImageNode* image) : image(image) { appendChildNode(image); }

    struct Kept {
        PulsingCirclePicture::Look look;
        std::unique_ptr<QSGTexture> texture;
    };
    QSGImageNode* image;
    std::vector<Kept> kept;  // the oldest first
};

}  // namespace

PulsingCirclePicture::PulsingCirclePicture(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void PulsingCirclePicture::setLook(const Look& look) {
    if (look == m_look) return;
    m_look = look;
    Q_EMIT lookChanged();
    update();
}

void PulsingCirclePicture::setRing(qreal ring) {
    Look look = m_look;
    look.ring = ring;
    setLook(look);
}

void PulsingCirclePicture::setCalm(bool calm) {
    Look look = m_look;
    look.calm = calm;
    setLook(look);
}

void PulsingCirclePicture::setSigma(qreal sigma) {
    Look look = m_look;
    look.sigma = sigma;
    setLook(look);
}

void PulsingCirclePicture::setDimColor(const QColor& color) {
    Look look = m_look;
    look.dim = color.rgba();
    setLook(look);
}

void PulsingCirclePicture::setAccentColor(const QColor& color) {
    Look look = m_look;
    look.accent = color.rgba();
    setLook(look);
}

void PulsingCirclePicture::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange) update();
    QQuickItem::itemChange(change, data);
}

QImage PulsingCirclePicture::paintLook(const Look& look) {
    const qreal side = look.ring + 2 * kRoom;
    const int pixels = std::max(1, int(std::ceil(side * look.pixelRatio)));
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(look.pixelRatio);
    picture.fill(Qt::transparent);
    if (look.ring <= 8) return picture;

    const QColor red = QColor::fromRgba(look.accent);
    const QColor dim = QColor::fromRgba(look.dim);
    QColor faintRed = red;
    faintRed.setAlpha(120);
    const QColor glowColors[5] = {look.calm ? dim : faintRed, look.calm ? red : faintRed,
                                  look.calm ? dim : faintRed, look.calm ? red : faintRed,
                                  look.calm ? dim : faintRed};
    const QColor border = look.calm ? dim : red;
    const QColor borderColors[5] = {border, border, border, border, border};
    const qreal glowStops[5] = {0, 0.25, 0.5, 0.75, 1.0};
    const qreal borderStops[5] = {0, 0.3, 0.5, 0.75, 1.0};
    const QPointF centre(side / 2, side / 2);
    const qreal radius = look.ring / 2 - 4;
    const QBrush glowSweep(sweep(centre, glowColors, glowStops));

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize size(pixels, pixels);
    glow(painter, size, look.pixelRatio, centre, radius, 8, glowSweep, look.sigma * 2,
         look.calm ? dim : faintRed);
    strokeCircle(painter, centre, radius, 8, glowSweep);
    glow(painter, size, look.pixelRatio, centre, radius, 2, glowSweep, 8,
         look.calm ? red : faintRed);
    strokeCircle(painter, centre, radius, 2, glowSweep);
    strokeCircle(painter, centre, radius, 8, QBrush(sweep(centre, borderColors, borderStops)));
    return picture;
}

QSGNode* PulsingCirclePicture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    QQuickWindow* shownIn = window();
    if (!shownIn || m_look.ring <= 0 || width() <= 0) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<PictureNode*>(old);
    if (!node) {
        node = new PictureNode(shownIn->createImageNode());
        node->image->setFiltering(QSGTexture::Linear);
    }
    Look look = m_look;
    look.pixelRatio = shownIn->effectiveDevicePixelRatio();
    auto found = std::find_if(node->kept.begin(), node->kept.end(),
                              [&](const PictureNode::Kept& kept) { return kept.look == look; });
    if (found == node->kept.end()) {
        QImage picture = looksAhead().take(look);
        if (picture.isNull()) {
            picture = paintLook(look);
            ++m_paintedForAFrame;
        }
        ++m_painted;
        // The ring's other looks at this size and in these colours, ahead of their first use.
        for (const Look& other : ringLooks(look)) {
            const bool kept =
                std::any_of(node->kept.begin(), node->kept.end(),
                            [&](const PictureNode::Kept& k) { return k.look == other; });
            if (!(other == look) && !kept) looksAhead().prepare(other);
        }
        if (node->kept.size() >= kKept) {
            // The oldest goes; the one on screen stays until the new one replaces it.
            auto oldest = node->kept.begin();
            if (oldest->texture.get() == node->image->texture()) ++oldest;
            node->kept.erase(oldest);
        }
        node->kept.push_back(
            {look, std::unique_ptr<QSGTexture>(shownIn->createTextureFromImage(picture))});
        found = node->kept.end() - 1;
    }
    if (node->image->texture() != found->texture.get()) {
        node->image->setTexture(found->texture.get());
        node->image->markDirty(QSGNode::DirtyMaterial);
    }
    node->image->setRect(boundingRect());
    return node;
}

#include "moc_pulsing_circle_picture.cpp"
