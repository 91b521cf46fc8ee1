#include "presentation/theme/tinted_image_provider.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrl>
#include <optional>

namespace {

const QString kAssetRoot = QStringLiteral(":/assets/");

// The resource path an id names, or an empty string when it leaves the bundled assets.
QString assetPath(const QString& encodedPath) {
    // Decoded first: "..%2F" must not slip past the check below.
    const QString path = QUrl::fromPercentEncoding(encodedPath.toUtf8());
    if (path.contains(QLatin1Char('\\'))) return {};
    for (const QString& segment : path.split(QLatin1Char('/')))
        if (segment == QLatin1String("..")) return {};
    QString relative = path;
    if (relative.startsWith(QLatin1String(":/")))
        relative.remove(0, 2);
    else if (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    const QString resource = QDir::cleanPath(QStringLiteral(":/") + relative);
    if (!resource.startsWith(kAssetRoot) || resource.size() == kAssetRoot.size()) return {};
    return resource;
}

// "#rrggbb" or "#aarrggbb"; anything else is no colour.
QColor parseColor(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    if (!form.match(text).hasMatch()) return {};
    return QColor::fromString(text);
}

// The size to draw at: the requested one, a single requested side with the other kept in
// proportion, or the natural size when nothing was asked.
QSize targetSize(const QSize& natural, const QSize& requested) {
    const int w = requested.width();
    const int h = requested.height();
    if (w > 0 && h > 0) return requested;
    if (natural.isEmpty()) return {};
    if (w > 0) return {w, qMax(1, qRound(double(natural.height()) * w / natural.width()))};
    if (h > 0) return {qMax(1, qRound(double(natural.width()) * h / natural.height())), h};
    return natural;
}

QImage renderAsset(const QString& path, const QSize& requested) {
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid()) return {};
        const QSize size = targetSize(renderer.defaultSize(), requested);
        if (size.isEmpty()) return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    QImage image(path);
    if (image.isNull()) return {};
    const QSize size = targetSize(image.size(), requested);
    if (size.isEmpty()) return {};
    if (size != image.size())
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

TintedImageProvider::TintedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedImageProvider::requestImage(const QString& id, QSize* size,
                                         const QSize& requestedSize) {
    if (size) *size = QSize();
    // A "#" in the source reaches us as is (QML keeps it as the URL's fragment), "%23" encoded.
    const qsizetype queryAt = id.indexOf(QLatin1Char('?'));
    const QString rawPath = queryAt < 0 ? id : id.left(queryAt);
    const QString query = queryAt < 0 ? QString() : id.mid(queryAt + 1);

    const QString path = assetPath(rawPath);
    if (path.isEmpty()) {
        qWarning("Tinted image refused: \"%s\" is not a bundled asset", qPrintable(rawPath));
        return {};
    }
    QImage image = renderAsset(path, requestedSize);
    if (image.isNull()) {
        qWarning("Tinted image: no image at \"%s\"", qPrintable(path));
        return {};
    }
    if (size) *size = image.size();

    // Read by hand: QUrlQuery takes a "#" for the end of the query.
    std::optional<QString> colorText;
    for (const QString& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        if (item.startsWith(QLatin1String("color=")))
            colorText = QUrl::fromPercentEncoding(item.mid(6).toUtf8());
    }
    if (!colorText) return image;
    const QColor color = parseColor(*colorText);
    if (!color.isValid()) {
        qWarning("Tinted image \"%s\": \"%s\" is no colour, drawn untinted", qPrintable(path),
                 qPrintable(*colorText));
        return image;
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

void installTintedImageProvider(QQmlEngine& engine) {
    // The engine takes ownership of the provider.
    engine.addImageProvider(QStringLiteral("tinted"), new TintedImageProvider);
}
