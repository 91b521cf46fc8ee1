#include "core/utils/services/image_helper.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

#include "core/config/http/http_client.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/icon_loader_service.h"

namespace {

bool g_allowLoopbackHttp = false;

std::optional<QByteArray> strictBase64(const QString& text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

// The helper's own client, made on first use; not the shared one.
HttpClient& imageClient() {
    using namespace std::chrono_literals;
    // Kept to the end of the process on purpose: no network object outlives the application.
    static HttpClient* client = new HttpClient(HttpClientOptions{15000ms, 15000ms, 15000ms});
    return *client;
}

void logIconError(const QString& error) {
    if (auto* logger = AppLogger::current())
        logger->error(QStringLiteral("icon_helper buildIcon error: ") + error);
}

// Whether a flag of that file name is compiled in. Asked for each row a list shows, so the
// answers for the few names a server list uses are kept (the compiled-in files never change).
bool isBundledFlag(const QString& flag) {
    static constexpr qsizetype kMaxKept = 512;
    thread_local QHash<QString, bool> kept;
    const auto found = kept.constFind(flag);
    if (found != kept.constEnd()) return found.value();
    const bool bundled = IconLoaderService::isSafeFlagName(flag) &&
                         QFile::exists(QStringLiteral(":/assets/flags/") + flag);
    if (kept.size() < kMaxKept) kept.insert(flag, bundled);
    return bundled;
}

}  // namespace

void ImageHelper::setAllowLoopbackHttpForTesting(bool allow) {
    g_allowLoopbackHttp = allow;
}

bool ImageHelper::isAllowedImageUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https") return !url.host().isEmpty();
    if (scheme == u"http" && g_allowLoopbackHttp) return QHostAddress(url.host()).isLoopback();
    return false;
}

IconImage ImageHelper::buildIcon(const QString& text) {
    const IconImage globe{kGlobeAsset, QString(), true};
    if (text.isEmpty()) {
        logIconError(QStringLiteral("empty icon"));
        return globe;
    }
    if (text.startsWith(u"http://") || text.startsWith(u"https://")) {
        const QString flag = text.section(QLatin1Char('/'), -1);
        // A code no bundled flag has would leave the row without a picture: the globe then.
        const bool bundled = isBundledFlag(flag);
        const QString fallback = bundled ? kFlagFolder + flag : kGlobeAsset;
        // An address that may not be fetched is drawn as a failed load: the flag.
        if (!isAllowedImageUrl(QUrl(text, QUrl::StrictMode))) return {fallback, QString(), false};
        return {text, fallback, false};
    }
    if (!strictBase64(text)) {
        logIconError(QStringLiteral("not base64 SVG"));
        return globe;
    }
    return {QStringLiteral("data:image/svg+xml;base64,") + text, QString(), false};
}

QCoro::Task<std::optional<QByteArray>> ImageHelper::imageUrlToBase64(QString text) {
    if (text.isEmpty()) co_return std::nullopt;
    if (text.startsWith(u"data:image")) co_return strictBase64(text.section(QLatin1Char(','), -1));
    static const QRegularExpression bare(QStringLiteral("^[A-Za-z0-9+/]+={0,2}$"));
    const QString trimmed = text.trimmed();
    if (bare.match(trimmed).hasMatch()) co_return strictBase64(trimmed);

    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || !isAllowedImageUrl(url)) co_return std::nullopt;
    HttpRequest request;
    request.url = url;
    request.responseType = ResponseType::bytes;
    request.maxResponseBytes = kMaxImageBytes;
    // A picture carries nothing of the user's and is often served from a CDN's own host.
    request.followsRedirectsToOtherOrigins = true;
    std::optional<QByteArray> bytes;
    try {
        const HttpResponse response = co_await imageClient().fetch(request);
        if (!response.body.isEmpty()) bytes = response.body;
    } catch (...) {
    }
    co_return bytes;
}

#include "moc_image_helper.cpp"
