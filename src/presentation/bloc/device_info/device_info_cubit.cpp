/*
 * Settles the user's country by a weighted vote of four sources and publishes it together with the
 * device details. init() reads the details, waits for the vote, falls back to the default country
 * when there is none, then emits the state and passes the code to the repository. The source
 * queries answer with an optional code and log their own failures, so a source that fails only
 * loses its vote. Reading the package version is a separate path, in which a failure becomes an
 * empty text for the caller.
 */
#include "presentation/bloc/device_info/device_info_cubit.h"

#include <QElapsedTimer>
#include <algorithm>
#include <QLocale>
#include <QPointer>
#include <exception>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/device_info_repository.h"

namespace {

// The sums decide, not the rank alone: SIM and address together (3 + 2) only equal the store,
// which then wins as the earlier entry, while SIM, address and locale together (6) outvote it.
constexpr int kStoreWeight = 5;
constexpr int kSimWeight = 3;
constexpr int kAddressWeight = 2;
constexpr int kLocaleWeight = 1;

// Keeps "no answer" apart from an empty answer in the log.
QString answerText(const std::optional<QString>& answer) {
    return answer ? *answer : QStringLiteral("null");
}

}  // namespace

DeviceInfoCubit::Sources DeviceInfoCubit::Sources::platform() {
    Sources sources;
    // A desktop has no SIM card.
    sources.simCountryCode = []() -> QCoro::Task<std::optional<QString>> {
        co_return std::nullopt;
    };
    sources.localeName = [] { return QLocale::system().name(); };
    return sources;
}

DeviceInfoCubit::DeviceInfoCubit(AppLogger& logger, DeviceInfoRepository& repository,
                                 Sources sources, QObject* parent)
    : Cubit(QStringLiteral("DeviceInfoCubit"), DeviceInfoState{}, parent),
      m_logger(logger),
      m_repository(repository),
      m_sources(std::move(sources)) {}

// A failed or empty vote is no error here: the default country is then emitted and saved just like
// a voted one.
QCoro::Task<> DeviceInfoCubit::init() {
    QPointer<DeviceInfoCubit> self(this);
    const QVariantMap details = m_repository.deviceDetails();
    const std::optional<QString> voted = co_await _getCountryCode();
    // The object may be destroyed or closed while the vote is pending; its result is then neither
    // shown nor saved.
    if (!self || isClosed()) co_return;
    const QString code = voted.value_or(kDefaultCountry);
    emit(DeviceInfoState{details, code});
    m_repository.saveUserCountryCode(code);
}

QCoro::Task<QString> DeviceInfoCubit::getDevicePackageVersion() {
    const PackageInfo info = co_await m_repository.getPlatformInfo();
    co_return info.version;
}

// guarded reports only a failure, so the value comes back through a pointer. The text lives in
// this coroutine's frame, which waits for the inner task, and stays empty if reading throws.
QCoro::Task<QString> DeviceInfoCubit::readDevicePackageVersion() {
    QString version;
    co_await guarded(m_logger, readVersionInto(&version),
                     QStringLiteral("device_info_cubit getDevicePackageVersion error: "));
    co_return version;
}

QCoro::Task<> DeviceInfoCubit::readVersionInto(QString* version) {
    *version = co_await getDevicePackageVersion();
}

// Example: none with 5, " us " with 3, "DE" with 2 and "US" with 1 give US 4 and DE 2, so the
// answer is "US".
std::optional<QString> DeviceInfoCubit::tallyVotes(const QList<Vote>& votes) {
    // Keys in the order they entered the tally, with their summed weights.
    QList<QPair<QString, int>> tally;
    for (const Vote& vote : votes) {
        if (!vote.first) continue;
        const QString key = vote.first->trimmed().toUpper();
        // A blank text must not enter the tally, or it could win as an empty country code.
        if (key.isEmpty()) continue;
        auto entry = std::find_if(tally.begin(), tally.end(),
                                  [&key](const QPair<QString, int>& e) { return e.first == key; });
        if (entry == tally.end())
            tally.append({key, vote.second});
        else
            entry->second += vote.second;
    }
    if (tally.isEmpty()) return std::nullopt;
    QPair<QString, int> best = tally.first();
    // The strict comparison keeps the earlier entry on a tie: DE with 3 from the SIM stays ahead
    // of US with 2 + 1 from address and locale.
    for (const QPair<QString, int>& entry : tally)
        if (entry.second > best.second) best = entry;
    return best.first;
}

QCoro::Task<std::optional<QString>> DeviceInfoCubit::_getCountryCode() {
    QPointer<DeviceInfoCubit> self(this);
    QElapsedTimer stopwatch;
    stopwatch.start();
    std::optional<QString> result;
    std::exception_ptr failure;
    try {
        // The three sources run at once (a task starts when it is made) and are joined here.
        QCoro::Task<std::optional<QString>> store = _getStoreCountryCode();
        QCoro::Task<std::optional<QString>> sim = _getSimCountryCode();
        QCoro::Task<std::optional<QString>> address = _getIpCountryCode();
        const std::optional<QString> storeCode = co_await std::move(store);
        const std::optional<QString> simCode = co_await std::move(sim);
        const std::optional<QString> addressCode = co_await std::move(address);
        // One check after the last wait is enough: between the waits only local tasks are touched,
        // and the locale query is the first to use members again.
        if (!self) co_return std::nullopt;
        const std::optional<QString> localeCode = _getLocaleCountryCode();

        result = tallyVotes({{storeCode, kStoreWeight},
                             {simCode, kSimWeight},
                             {addressCode, kAddressWeight},
                             {localeCode, kLocaleWeight}});
        // init() turns this missing answer into the default country.
        if (!result) {
            m_logger.warning(
                QStringLiteral("device_info_cubit _getCountryCode: No country codes found"));
            co_return std::nullopt;
        }
        // Milliseconds to seconds: 1234 is logged as "1.23s".
        const double seconds = static_cast<double>(stopwatch.elapsed()) / 1000.0;
        m_logger.debug(QStringLiteral("device_info_cubit country = ") + *result +
                       QStringLiteral(", проверка заняла ") + QString::number(seconds, 'f', 2) +
                       QStringLiteral("s"));
    } catch (...) {
        failure = std::current_exception();
    }
    // The logger is reached through the object, so once that is gone the failure is dropped and
    // the still empty result is returned.
    if (failure && self) {
        m_logger.error(QStringLiteral("device_info_cubit _getCountryCode ") +
                       describeException(failure));
        co_return std::nullopt;
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> DeviceInfoCubit::_getStoreCountryCode() {
    // No app store region on this platform.
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> DeviceInfoCubit::_getSimCountryCode() {
    // The shared logger outlives every holder; nothing of the holder is touched after the wait.
    AppLogger& logger = m_logger;
    // A copy, because the callable must outlive the wait: a coroutine lambda keeps its captures in
    // the function object, which would otherwise go away with the holder.
    const auto source = m_sources.simCountryCode;
    std::optional<QString> code;
    try {
        // An unset source is skipped and counts as no answer.
        if (source) code = co_await source();
    } catch (...) {
        logger.error(QStringLiteral("device_info_cubit _getSimCountryCode ") +
                     describeCurrentException());
        co_return std::nullopt;
    }
    logger.debug(QStringLiteral("device_info_cubit _getSimCountryCode ") + answerText(code));
    co_return code;
}

QCoro::Task<std::optional<QString>> DeviceInfoCubit::_getIpCountryCode() {
    // Taken before the wait for the same reason as in the SIM query: the logging afterwards must
    // not go through `this`.
    AppLogger& logger = m_logger;
    std::optional<QString> code;
    try {
        code = co_await m_repository.getIpCountryCode();
    } catch (...) {
        logger.error(QStringLiteral("device_info_cubit _getIpCountryCode ") +
                     describeCurrentException());
        co_return std::nullopt;
    }
    logger.debug(QStringLiteral("device_info_cubit _getIpCountryCode ") + answerText(code));
    co_return code;
}

std::optional<QString> DeviceInfoCubit::_getLocaleCountryCode() {
    try {
        // An unset source casts no vote. This query has no wait, so it can use the members
        // directly throughout.
        if (!m_sources.localeName) return std::nullopt;
        const QString name = m_sources.localeName();
        // "en_US" gives "US"; a name without "_" votes as a whole.
        const QString code = name.section(QLatin1Char('_'), -1);
        m_logger.debug(QStringLiteral("device_info_cubit _getLocaleCountryCode ") + code);
        return code;
    } catch (...) {
        m_logger.error(QStringLiteral("device_info_cubit _getLocaleCountryCode ") +
                       describeCurrentException());
        return std::nullopt;
    }
}

#include "moc_device_info_cubit.cpp"
