#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLogger;
class HttpClient;
class PreferenceStore;

// Chooses the API domain the app talks to and keeps ApiConstant::baseApiUrl on it: a start-up
// choice without network traffic, a best-domain check that probes every domain at once, and a
// failover search when a request cannot reach the domain in use. A test API domain stored by
// the developer menu switches all of that off for the process.
//
// The spreadsheet's list is bounded: its download (size and whole time), the domains taken from
// it, and the probes on the network at once, which all go through one client of the service's
// own. A list of any length, downloaded or stored, can neither exhaust the process's files and
// memory nor hold the start.
class ApiDomainService {
public:
    static inline const QString kLastWorkingDomainKey = QStringLiteral("last_working_domain");
    static inline const QString kCachedSheetDomainsKey =
        QStringLiteral("cached_google_sheet_domains");
    static inline const QString kTestApiDomainKey = QStringLiteral("test_api_domain");
    // The largest spreadsheet export read; a larger one is no list of domains.
    static constexpr qint64 kMaxSheetBytes = 64 * 1024;
    // The domains taken from a spreadsheet list, downloaded or stored: the first distinct ones.
    static constexpr qsizetype kMaxSheetDomains = 32;
    // Probes on the network at once; the ten default domains still go out together.
    static constexpr qsizetype kProbesInFlight = 16;

    struct Options {
        // Origin of the spreadsheet service that exports the list of further domains.
        QString sheetOrigin = QStringLiteral("https://docs.google.com");
        // Limits the whole spreadsheet download, so the splash screen cannot wait forever.
        std::chrono::milliseconds sheetTimeout = std::chrono::milliseconds(10000);
        // The developer's test API domain; by default the "test_api_domain" preference.
        std::function<QCoro::Task<std::optional<QString>>()> readTestDomain;
        // Whether the machine has a network; by default PlatformService's check.
        std::function<QCoro::Task<bool>()> hasNetwork;
        // Shuffles the failover candidates; by default a random shuffle.
        std::function<void(QStringList&)> shuffle;
        // Monotonic microseconds for the probe times; by default a steady clock.
        std::function<qint64()> microsNow;
    };

    ApiDomainService(AppLogger& logger, PreferenceStore& prefs);
    ApiDomainService(AppLogger& logger, PreferenceStore& prefs, Options options);
    ~ApiDomainService();
    ApiDomainService(const ApiDomainService&) = delete;
    ApiDomainService& operator=(const ApiDomainService&) = delete;

    // Start-up: the test domain, else the last working default domain, else the last default
    // domain. Nothing is sent over the network.
    QCoro::Task<> setInitDomain();
    // The splash screen's check: probe every domain at once and keep the fastest.
    QCoro::Task<> startBestDomainCheck();
    // Probes `domains` (the ten default ones when none are given) and keeps the fastest, with
    // the spreadsheet lists and the fallback domain behind it. An empty list fails.
    QCoro::Task<> checkAndSaveBestDomain(std::optional<QStringList> domains = std::nullopt);
    // Failover: the first answering default domain in random order, else the first answering
    // spreadsheet domain; the domain stays when none answers.
    QCoro::Task<> searchRandomAvailableDomain();

    // The domain in use; empty before setInitDomain.
    QString currentDomain() const { return m_currentDomain.value_or(QString()); }
    bool isTestDomain() const { return m_isTestDomain; }
    // Whether `url` is addressed to the domain in use (same scheme, host and port).
    bool isCurrentDomain(const QUrl& url) const;
    QStringList defaultDomains() const { return m_defaultDomains; }
    // Answering domains of the last best-domain check (and later failover probes) with their
    // probe time in milliseconds, in the order they answered.
    QList<QPair<QString, double>> results() const { return m_results; }

    // Lines that are absolute http(s) origins ("scheme://host[:port]", nothing more).
    static bool isOrigin(const QString& line);
    // Two addresses with the same scheme, host and (effective) port.
    static bool sameOrigin(const QUrl& a, const QUrl& b);

private:
    void _saveDomain(const QString& domain, bool isSavedToStorage = true);
    void _setFallbackDomain(const QString& reason, bool isSavedToStorage = true);
    QString _getFallbackDomain() const;
    QCoro::Task<bool> _checkIsDomainAvailable(QString domain, int milliseconds);
    struct ProbeQueue;
    QCoro::Task<> _probeAll(QStringList domains);
    QCoro::Task<> _probeLane(std::shared_ptr<ProbeQueue> queue);
    HttpClient& probeClient();
    QCoro::Task<> _saveBestDomain();
    QCoro::Task<> _checkGoogleSheetDomains();
    QCoro::Task<QStringList> _loadGoogleSheetDomains();
    QStringList _getCachedGoogleSheetDomains() const;
    QCoro::Task<QStringList> _getGoogleSheetDomains();
    QCoro::Task<> _saveRandomAvailableDomain(QStringList domains);
    void recordResult(const QString& domain, double milliseconds);

    AppLogger& m_logger;
    PreferenceStore& m_prefs;
    Options m_options;
    // Made on the first probe; shared by every probe of the process.
    std::unique_ptr<HttpClient> m_probeClient;
    QStringList m_defaultDomains;
    QList<QPair<QString, double>> m_results;
    std::optional<QString> m_currentDomain;
    bool m_isTestDomain = false;
    bool m_isSheetCacheUsed = false;
    bool m_isSheetLoaded = false;
};
