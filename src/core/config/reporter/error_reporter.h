#pragma once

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

    // The report request itself; answers whether the service accepted it.
    QCoro::Task<bool> send(const QString& error, const QString& stackTrace);

private:
    QNetworkAccessManager& m_network;
    QString m_release;
    std::optional<ErrorReporterOptions> m_options;
    std::optional<ReporterDsn> m_dsn;
};
