/*
 * Selects the API base address by timing requests to each domain's /healthcheck. A best-domain
 * check fills m_results through parallel probes and then saves the fastest. When none answers, it
 * calls itself again with the stored spreadsheet list, then with a downloaded one, and ends at a
 * fallback domain. Failover is a separate path that probes candidates one after another and stops
 * at the first answer. Both paths store their choice through _saveDomain, which keeps the current
 * domain and the global base address the same.
 */
#include "core/utils/services/api_domain_service.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "data/datasource/local/prefs/preference_store.h"

namespace {

const QString kTag = QStringLiteral("api_domain_service ");

// A probe's reply is dropped; a domain answering without end (a trickle, a huge body) still
// ends its probe. The deadline covers the longest probe's connect and receive limits in turn.
constexpr std::chrono::milliseconds kProbeDeadline(4000);
constexpr qint64 kMaxProbeReplyBytes = 64 * 1024;

QString listText(const QStringList& list) {
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The first distinct origins of `lines`, at most kMaxSheetDomains of them.
QStringList onlyOrigins(const QStringList& lines) {
    QStringList origins;
    for (const QString& line : lines) {
        if (origins.size() == ApiDomainService::kMaxSheetDomains) break;
        // Duplicates are compared as exact text, so two spellings of one host that differ in case
        // both take a place.
        if (ApiDomainService::isOrigin(line) && !origins.contains(line)) origins << line;
    }
    return origins;
}

// A steady clock keeps a change of the system time from distorting a probe's duration.
qint64 steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

ApiDomainService::ApiDomainService(AppLogger& logger, PreferenceStore& prefs)
    : ApiDomainService(logger, prefs, Options()) {}

ApiDomainService::ApiDomainService(AppLogger& logger, PreferenceStore& prefs, Options options)
    : m_logger(logger), m_prefs(prefs), m_options(std::move(options)) {
    // The order matters at the end: the last entry is the fallback when no usable domain is
    // stored.
    m_defaultDomains = {
        ApiConstant::mirrorGDomain(),   ApiConstant::mirrorADomain(),
        ApiConstant::mirrorBDomain(),   ApiConstant::mirrorCDomain(),
        ApiConstant::mirrorDDomain(),   ApiConstant::mirrorEDomain(),
        ApiConstant::mirrorFDomain(),   ApiConstant::mirrorHDomain(),
        ApiConstant::helloZodoDomain(), ApiConstant::downloadZodoDomain(),
    };
    if (!m_options.microsNow) m_options.microsNow = steadyMicros;
    if (!m_options.shuffle) {
        m_options.shuffle = [](QStringList& list) {
            std::shuffle(list.begin(), list.end(), *QRandomGenerator::global());
        };
    }
}

// Defined here because the header only forward-declares HttpClient, and the unique_ptr needs the
// complete type to delete it.
ApiDomainService::~ApiDomainService() = default;

bool ApiDomainService::isOrigin(const QString& line) {
    static const QRegularExpression blank(QStringLiteral("\\s"));
    if (line.isEmpty() || line.contains(blank)) return false;
    const QUrl url(line, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty() && url.path().isEmpty() && !url.hasQuery() &&
           !url.hasFragment();
}

bool ApiDomainService::sameOrigin(const QUrl& a, const QUrl& b) {
    const QString scheme = a.scheme().toLower();
    if (scheme != b.scheme().toLower()) return false;
    const int defaultPort = scheme == u"https" ? 443 : 80;
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort) == b.port(defaultPort);
}

bool ApiDomainService::isCurrentDomain(const QUrl& url) const {
    return m_currentDomain && sameOrigin(url, QUrl(*m_currentDomain));
}

// `isSavedToStorage` decides only whether the choice outlives the run; the switch itself takes
// effect at once. A spreadsheet domain may be stored as well, but _getFallbackDomain ignores it
// later.
void ApiDomainService::_saveDomain(const QString& domain, bool isSavedToStorage) {
    m_currentDomain = domain;
    ApiConstant::setBaseApiUrl(domain);
    if (isSavedToStorage) m_prefs.setString(kLastWorkingDomainKey, domain);
}

QString ApiDomainService::_getFallbackDomain() const {
    // Only a default domain survives a restart; one that came from the spreadsheet does not.
    const std::optional<QString> stored = m_prefs.getString(kLastWorkingDomainKey);
    if (stored && m_defaultDomains.contains(*stored)) return *stored;
    return m_defaultDomains.last();
}

void ApiDomainService::_setFallbackDomain(const QString& reason, bool isSavedToStorage) {
    const QString domain = _getFallbackDomain();
    m_logger.debug(kTag + reason + QStringLiteral(", берем имеющийся домен = ") + domain);
    _saveDomain(domain, isSavedToStorage);
}

QCoro::Task<> ApiDomainService::setInitDomain() {
    std::optional<QString> testDomain;
    if (m_options.readTestDomain)
        testDomain = co_await m_options.readTestDomain();
    else
        testDomain = m_prefs.getString(kTestApiDomainKey);

    if (testDomain && !testDomain->isEmpty()) {
        m_isTestDomain = true;
        m_logger.debug(kTag + QStringLiteral("устанавлен тестовый домен: ") + *testDomain);
        // Not stored, so the last working domain is still there once the test domain is removed.
        _saveDomain(*testDomain, false);
        co_return;
    }
    _setFallbackDomain(QString(), false);
}

QCoro::Task<> ApiDomainService::startBestDomainCheck() {
    if (m_isTestDomain) co_return;
    bool hasNetwork = true;
    if (m_options.hasNetwork)
        hasNetwork = co_await m_options.hasNetwork();
    else
        hasNetwork = co_await PlatformService::checkHasNetworkConnection();
    // Without a network every probe would fail and lead to the spreadsheet and the fallback, so
    // the domain chosen at start-up is kept instead.
    if (!hasNetwork) {
        m_logger.debug(kTag + QStringLiteral("нет сети"));
        co_return;
    }
    m_logger.debug(kTag + QStringLiteral("начало инициализации и проверки доменов"));
    co_await checkAndSaveBestDomain();
}

QCoro::Task<> ApiDomainService::checkAndSaveBestDomain(std::optional<QStringList> domains) {
    const QStringList list = domains ? *domains : m_defaultDomains;
    // Thrown outside the try block, so an outermost call passes it to its caller. In a nested
    // call, after a download that gave no domains, the enclosing check catches it and sets the
    // fallback.
    if (list.isEmpty()) throw std::runtime_error("Пустой список доменов");

    // Each round starts empty, so _saveBestDomain compares only times from the list being checked,
    // plus those of a failover running meanwhile.
    m_results.clear();
    const qint64 started = m_options.microsNow();
    QString failure;
    bool failed = false;
    try {
        co_await _probeAll(list);
        const double elapsedMs = double(m_options.microsNow() - started) / 1000.0;
        m_logger.debug(kTag + QStringLiteral("проверка заняла ") +
                       QString::number(elapsedMs, 'f', 2) + QStringLiteral("ms"));
        co_await _saveBestDomain();
    } catch (...) {
        failed = true;
        failure = describeCurrentException();
    }
    if (failed) _setFallbackDomain(QStringLiteral("ошибка проверки: ") + failure);
}

// Shared by all lanes of one check; `next` is the index of the first domain not yet taken.
struct ApiDomainService::ProbeQueue {
    QStringList domains;
    qsizetype next = 0;
};

QCoro::Task<> ApiDomainService::_probeAll(QStringList domains) {
    // Lanes start at once, each taking the next domain when its probe ends: up to
    // kProbesInFlight probes are on the network before the first is awaited.
    auto queue = std::make_shared<ProbeQueue>(ProbeQueue{std::move(domains)});
    std::vector<QCoro::Task<>> lanes;
    // Ten default domains give ten lanes; a full spreadsheet list of 32 gives 16, and each lane
    // takes another domain as it finishes one.
    const qsizetype count = std::min(queue->domains.size(), kProbesInFlight);
    lanes.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i) lanes.push_back(_probeLane(queue));
    // Awaiting in order costs no extra time, since the lanes already run; the loop ends when the
    // slowest one does.
    for (auto& lane : lanes) co_await std::move(lane);
}

// The shared pointer is taken by value so that the queue lives as long as any suspended lane.
QCoro::Task<> ApiDomainService::_probeLane(std::shared_ptr<ProbeQueue> queue) {
    while (queue->next < queue->domains.size()) {
        // The index moves on before the lane suspends, so the next lane to run takes a different
        // domain.
        const QString domain = queue->domains.at(queue->next++);
        co_await _checkIsDomainAvailable(domain, 1500);
    }
}

HttpClient& ApiDomainService::probeClient() {
    // One client for every probe: a client of its own per probe costs a network thread and
    // its descriptors each.
    if (!m_probeClient) {
        m_probeClient = std::make_unique<HttpClient>(HttpClientOptions{
            std::nullopt, std::nullopt, std::nullopt, kProbeDeadline, kMaxProbeReplyBytes});
    }
    return *m_probeClient;
}

QCoro::Task<bool> ApiDomainService::_checkIsDomainAvailable(QString domain, int milliseconds) {
    // The limit applies to connecting and to receiving separately: a failover probe with 2000 ms
    // may take 2000 + 2000 = 4000 ms, exactly kProbeDeadline.
    const std::chrono::milliseconds limit(milliseconds);
    HttpRequest request;
    request.url = QUrl(domain + QStringLiteral("/healthcheck"));
    request.connectTimeout = limit;
    request.receiveTimeout = limit;
    const qint64 started = m_options.microsNow();
    bool answered = false;
    // Any exception from the fetch counts as no answer; the reply itself is not examined.
    try {
        co_await probeClient().fetch(request);
        answered = true;
    } catch (...) {
    }
    if (answered) {
        // Microseconds become milliseconds with a fraction: 84500 is recorded as 84.5.
        recordResult(domain, double(m_options.microsNow() - started) / 1000.0);
        co_return true;
    }
    m_logger.debug(kTag + QStringLiteral("недоступный домен = ") + domain);
    co_return false;
}

void ApiDomainService::recordResult(const QString& domain, double milliseconds) {
    for (auto& entry : m_results) {
        if (entry.first == domain) {
            entry.second = milliseconds;  // a map keeps the first position of a key
            return;
        }
    }
    m_results.append({domain, milliseconds});
}

QCoro::Task<> ApiDomainService::_saveBestDomain() {
    if (!m_results.isEmpty()) {
        // In answer order; an equal time lets the later entry win.
        auto best = m_results.first();
        // With a = 80, b = 95 and c = 80, b loses to a, then c replaces a because 80 is not less
        // than 80.
        for (qsizetype i = 1; i < m_results.size(); ++i)
            if (!(best.second < m_results[i].second)) best = m_results[i];
        m_logger.debug(kTag + QStringLiteral("лучший домен = ") + best.first);
        _saveDomain(best.first);
        co_return;
    }
    // The download was already tried, so the recursion stops here; the flag is never cleared, so
    // later checks of this object also go straight to the fallback.
    if (m_isSheetLoaded) {
        _setFallbackDomain(QStringLiteral("нет лучшего домена"));
        co_return;
    }
    co_await _checkGoogleSheetDomains();
}

QCoro::Task<> ApiDomainService::_checkGoogleSheetDomains() {
    const QStringList cached = _getCachedGoogleSheetDomains();
    std::optional<QStringList> list;
    // The first visit uses a non-empty stored list and marks it used. If none of those domains
    // answers, the second visit downloads. Setting the flag before the download guarantees there
    // is no third.
    if (cached.isEmpty() || m_isSheetCacheUsed) {
        m_isSheetLoaded = true;
        list = co_await _loadGoogleSheetDomains();
    } else {
        m_isSheetCacheUsed = true;
        list = cached;
    }
    co_await checkAndSaveBestDomain(list);
}

QStringList ApiDomainService::_getCachedGoogleSheetDomains() const {
    // Only origins: these texts become the address of every request.
    const QStringList list =
        onlyOrigins(m_prefs.getStringList(kCachedSheetDomainsKey).value_or(QStringList()));
    m_logger.debug(kTag + QStringLiteral("_getCachedGoogleSheetDomains ") + listText(list));
    return list;
}

QCoro::Task<QStringList> ApiDomainService::_loadGoogleSheetDomains() {
    const std::chrono::milliseconds limit = m_options.sheetTimeout;
    HttpClient client(HttpClientOptions{limit, limit, limit, limit, kMaxSheetBytes});
    HttpRequest request;
    request.url = QUrl(m_options.sheetOrigin + QStringLiteral("/spreadsheets/d/") +
                       ApiConstant::domainGoogleSheetId() + QStringLiteral("/export?format=csv"));
    request.responseType = ResponseType::plain;
    // The spreadsheet's export answers from the host that holds the file, not the one asked;
    // the request carries nothing of the user's.
    request.followsRedirectsToOtherOrigins = true;

    std::optional<HttpResponse> response;
    QString failure;
    try {
        response = co_await client.fetch(request);
    } catch (...) {
        failure = describeCurrentException();
    }
    if (!response) {
        m_logger.debug(kTag + QStringLiteral("_loadGoogleSheetDomains error: ") + failure);
        co_return QStringList();
    }
    // Failures return before the store below, so the list from an earlier download survives them.
    if (response->statusCode != 200) {
        m_logger.debug(kTag + QStringLiteral("_loadGoogleSheetDomains error"));
        co_return QStringList();
    }
    QString text = QString::fromUtf8(response->body);
    text.remove(QLatin1Char('\r'));
    // Anything that is not an origin (blank lines, an error page) never becomes a domain.
    const QStringList lines = onlyOrigins(text.split(QLatin1Char('\n')));
    // An answer without a single origin stores an empty list, which makes the next reader download
    // again.
    m_prefs.setStringList(kCachedSheetDomainsKey, lines);
    m_logger.debug(kTag + QStringLiteral("_loadGoogleSheetDomains ") + listText(lines));
    co_return lines;
}

// Used by failover only. It leaves the best-domain check's flags alone and downloads only when the
// stored list is empty.
QCoro::Task<QStringList> ApiDomainService::_getGoogleSheetDomains() {
    const QStringList cached = _getCachedGoogleSheetDomains();
    if (!cached.isEmpty()) co_return cached;
    co_return co_await _loadGoogleSheetDomains();
}

QCoro::Task<> ApiDomainService::searchRandomAvailableDomain() {
    const std::optional<QString> remembered = m_currentDomain;
    const QStringList defaults = m_defaultDomains;
    co_await _saveRandomAvailableDomain(defaults);
    // The current domain is never among the candidates, so a successful search always changes it;
    // an unchanged value means no default answered.
    if (m_currentDomain == remembered) {
        const QStringList sheet = co_await _getGoogleSheetDomains();
        co_await _saveRandomAvailableDomain(sheet);
    }
}

QCoro::Task<> ApiDomainService::_saveRandomAvailableDomain(QStringList domains) {
    // The domain in use is the one being replaced, so it is not probed again.
    domains.removeAll(currentDomain());
    m_options.shuffle(domains);
    // Candidates are tried one at a time: nine silent defaults at up to 4 seconds each can take 36
    // seconds.
    for (const QString& domain : domains) {
        const bool available = co_await _checkIsDomainAvailable(domain, 2000);
        if (available) {
            _saveDomain(domain);
            co_return;
        }
    }
}
