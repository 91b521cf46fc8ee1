#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;
class AppLogger;

struct ErrorReporterOptions {
    QString dsn;
    bool debug = false;
    QString diagnosticLevel = QStringLiteral("warning");
    bool enableAutoSessionTracking = false;
    double tracesSampleRate = 1.0;
    double profilesSampleRate = 1.0;
};

// A route change as the router's navigation observer saw it.
struct NavigationRecord {
    QDateTime time;
    QString action;  // "push", "pop", "replace", "go" or "remove"
    QString route;   // a page's location or a popup's view name
};

// The error and crash reporter of the app logic. `init` lets the caller fill the options and
// then runs the app runner once the reporter is set up.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual QCoro::Task<> init(std::function<void(ErrorReporterOptions&)> configure,
                               std::function<QCoro::Task<>()> appRunner) = 0;
    // Sends an error report; never throws, never blocks the caller.
    virtual void captureException(const QString& error, const QString& stackTrace) = 0;
    virtual std::optional<ErrorReporterOptions> options() const = 0;
    // Every route change, from the router's navigation observer; the recent ones go with each
    // later report.
    virtual void addNavigation(const NavigationRecord& record) { Q_UNUSED(record); }
};

// A DSN of the form "scheme://<public key>@host[:port]/<project>".
struct ReporterDsn {
    QString publicKey;
    QUrl storeEndpoint;  // scheme://host[:port]/api/<project>/store/

    static std::optional<ReporterDsn> parse(const QString& dsn);
};

// Sends each report as one JSON POST to the DSN's store endpoint.
class GlitchReporter : public ErrorReporter {
public:
    GlitchReporter(QNetworkAccessManager& network, QString release);

    QCoro::Task<> init(std::function<void(ErrorReporterOptions&)> configure,
                       std::function<QCoro::Task<>()> appRunner) override;
    void captureException(const QString& error, const QString& stackTrace) override;
    std::optional<ErrorReporterOptions> options() const override { return m_options; }
    void addNavigation(const NavigationRecord& record) override;

    // The route changes a report carries: the most recent ones.
    static constexpr qsizetype kMaxNavigations = 100;
    const QList<NavigationRecord>& navigations() const { return m_navigations; }

    // The report request itself; answers whether the service accepted it.
    QCoro::Task<bool> send(const QString& error, const QString& stackTrace);

private:
    QNetworkAccessManager& m_network;
    QString m_release;
    std::optional<ErrorReporterOptions> m_options;
    std::optional<ReporterDsn> m_dsn;
    QList<NavigationRecord> m_navigations;  // oldest first
};
