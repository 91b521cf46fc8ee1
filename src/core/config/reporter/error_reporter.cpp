/*
 * Turns errors into JSON events and posts them to an endpoint derived from the DSN. init() stores
 * the options and the parsed DSN, and without a usable DSN both reporting methods do nothing.
 * Route changes collect in a bounded list that send() copies into each event. captureException()
 * starts send() detached, so its caller does not wait for the network.
 */
#include "core/config/reporter/error_reporter.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUuid>
#include <qcoro/qcoronetworkreply.h>

#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"

// Takes the user name as the key and the last path segment as the project: the path /7 becomes
// /api/7/store/. A path ending in a slash has an empty last segment and is rejected. Without a
// port, port() gives -1, which leaves the endpoint's port unset too.
std::optional<ReporterDsn> ReporterDsn::parse(const QString& dsn) {
    const QUrl url(dsn, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
        url.host().isEmpty() || url.userName().isEmpty())
        return std::nullopt;
    const QString project = url.path().section(QLatin1Char('/'), -1);
    if (project.isEmpty()) return std::nullopt;
    QUrl endpoint;
    endpoint.setScheme(url.scheme());
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(QStringLiteral("/api/%1/store/").arg(project));
    return ReporterDsn{url.userName(), endpoint};
}

GlitchReporter::GlitchReporter(QNetworkAccessManager& network, QString release)
    : m_network(network), m_release(std::move(release)) {}

QCoro::Task<> GlitchReporter::init(std::function<void(ErrorReporterOptions&)> configure,
                                   std::function<QCoro::Task<>()> appRunner) {
    ErrorReporterOptions options;
    if (configure) configure(options);
    // Kept even when the DSN turns out unusable, so options() answers with what the caller
    // configured.
    m_options = options;
    m_dsn = ReporterDsn::parse(options.dsn);
    if (!m_dsn) {
        if (auto* logger = AppLogger::current())
            logger->warning(
                QStringLiteral("error reporter: the DSN is not usable, reports are off"));
    }
    // The app runs whether or not reports are on, and init() completes only when the runner does.
    if (appRunner) co_await appRunner();
}

void GlitchReporter::captureException(const QString& error, const QString& stackTrace) {
    if (!m_dsn) return;
    // The lambda captures nothing and takes its values as parameters: a coroutine copies its
    // parameters into its frame, while captures would die with the closure at the first
    // suspension.
    runDetached(
        [](GlitchReporter* self, QString e, QString s) -> QCoro::Task<> {
            co_await self->send(e, s);
        }(this, error, stackTrace),
        QStringLiteral("error reporter captureException"));
}

void GlitchReporter::addNavigation(const NavigationRecord& record) {
    // Appending first and trimming from the front keeps the list oldest first: the 101st record
    // pushes out the first.
    m_navigations.append(record);
    while (m_navigations.size() > kMaxNavigations) m_navigations.removeFirst();
}

QCoro::Task<bool> GlitchReporter::send(const QString& error, const QString& stackTrace) {
    if (!m_dsn) co_return false;
    // Reports pass the same mask as the log: they must not carry ids, codes or tokens.
    AppLogger* logger = AppLogger::current();
    auto masked = [logger](const QString& text) { return logger ? logger->mask(text) : text; };

    QJsonObject event{
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::Id128)},
        {QStringLiteral("timestamp"), QDateTime::currentSecsSinceEpoch()},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("level"), QStringLiteral("error")},
        {QStringLiteral("release"), m_release},
        {QStringLiteral("message"), masked(error)},
        {QStringLiteral("stacktrace"), masked(stackTrace)},
    };
    // The routes that led to the error, oldest first, as the service's navigation breadcrumbs.
    QJsonArray crumbs;
    for (const NavigationRecord& record : std::as_const(m_navigations)) {
        // The breadcrumb time is in seconds with a fraction, so 1500 ms becomes 1.5.
        crumbs.append(QJsonObject{
            {QStringLiteral("timestamp"), double(record.time.toMSecsSinceEpoch()) / 1000.0},
            {QStringLiteral("type"), QStringLiteral("navigation")},
            {QStringLiteral("category"), QStringLiteral("navigation")},
            {QStringLiteral("message"), masked(record.action + QLatin1Char(' ') + record.route)},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("action"), record.action},
                                                 {QStringLiteral("route"), masked(record.route)}}},
        });
    }
    // Without any recorded route change the event has no breadcrumbs key at all.
    if (!crumbs.isEmpty())
        event.insert(QStringLiteral("breadcrumbs"),
                     QJsonObject{{QStringLiteral("values"), crumbs}});
    QNetworkRequest request(m_dsn->storeEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader(
        "X-Glitch-Auth",
        QStringLiteral("Glitch glitch_version=7, glitch_key=%1, glitch_client=vovezaz/%2")
            .arg(m_dsn->publicKey, m_release)
            .toUtf8());
    // A transfer that stalls for 15 seconds is aborted; the reply then carries an error and send()
    // answers false.
    request.setTransferTimeout(15000);
    // The network manager leaves deleting a finished reply to its caller, so the unique_ptr takes
    // ownership.
    std::unique_ptr<QNetworkReply> reply(
        co_await m_network.post(request, QJsonDocument(event).toJson(QJsonDocument::Compact)));
    // With no HTTP reply the attribute is missing and toInt() gives 0, which fails the range check
    // below.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return reply->error() == QNetworkReply::NoError&& status >= 200 && status < 300;
}
