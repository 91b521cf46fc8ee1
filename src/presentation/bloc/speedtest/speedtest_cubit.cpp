/*
 * Runs two diagnostics over the VPN: a speed test that times one download, and a configuration
 * check that times a download through each connection variant in turn. Each start, cancel or pause
 * changes the current run, and the coroutines compare their own run number after waiting, so a
 * superseded one stops without touching the state. Download callbacks are reduced to one outcome
 * that the waiting coroutine picks up. `shouldToggleVpn` marks a connection that a diagnostic has
 * to close, and the engine's connection-check mode must stay on until that is done. Results end up
 * in the repository or in a text file for support.
 */
#include "presentation/bloc/speedtest/speedtest_cubit.h"

#include <qcoro/qcorosignal.h>

#include <QFile>
#include <QPointer>

#include "core/utils/async/detached.h"
#include "core/utils/constant/outside_services.h"
#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/time/clock.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/speedtest_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/speedtest/speedtest_result_text.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/popup_names.h"

SpeedtestAddresses SpeedtestAddresses::fromSettings() {
    return {OutsideServices::speedtestFileUrl(), OutsideServices::configCheckObjectUrl()};
}

SpeedtestCubit::SpeedtestCubit(AppLogger& logger, FeedBackRepository& feedBackRepository,
                               SpeedtestRepository& speedtestRepository,
                               SubscriptionRepository& subscriptionRepository, VpnCubit& vpnCubit,
                               AuthRepository& authRepository, ServerRepository& serverRepository,
                               SpeedtestAddresses addresses, SettingsPanelControl* settingsPanel,
                               QObject* parent)
    : Cubit(QStringLiteral("SpeedtestCubit"), SpeedtestState{}, parent),
      m_logger(logger),
      m_feedBackRepository(feedBackRepository),
      m_speedtestRepository(speedtestRepository),
      m_subscriptionRepository(subscriptionRepository),
      m_vpnCubit(vpnCubit),
      m_authRepository(authRepository),
      m_serverRepository(serverRepository),
      m_addresses(std::move(addresses)),
      m_settingsPanel(settingsPanel) {}

// Cancels the stream directly and not through cancelDownload(), which would emit downloadEnded
// from an object that is being destroyed.
SpeedtestCubit::~SpeedtestCubit() {
    m_download.cancel();
}

// `percent` is the progress within one variant. Callers pass `configNumber` when they compute the
// progress for a position the state does not hold yet; otherwise the state's own position is used.
int SpeedtestCubit::totalProgress(int percent, std::optional<int> configNumber) const {
    const int number = configNumber.value_or(state().checkedConfigNumber);
    return speedtestTotalProgress(percent, number, int(state().testConfigList.size()));
}

// Setting the same text again emits nothing, so a view bound in both directions does not keep
// triggering itself.
void SpeedtestCubit::setContactText(const QString& text) {
    if (text == m_contactText) return;
    m_contactText = text;
    Q_EMIT contactTextChanged();
}

// ---- start -----------------------------------------------------------------------------------

QCoro::Task<> SpeedtestCubit::init() {
    co_await guarded(m_logger, loadSettings(), QStringLiteral("speedtest_cubit init error: "));
}

// The contact is applied as soon as it is read, so it stays filled in even if a later read throws.
// The other values are gathered first and emitted as one state. The cubit may be destroyed during
// any of these waits, hence the check after each.
QCoro::Task<> SpeedtestCubit::loadSettings() {
    QPointer<SpeedtestCubit> self(this);
    const QString contact = co_await m_feedBackRepository.getUserTelegram();
    if (!self) co_return;
    setContactText(contact);

    const qint64 checked = co_await m_speedtestRepository.getCheckedConfigNumber();
    if (!self) co_return;
    const QList<ConfigModel> tests = co_await m_subscriptionRepository.getAvailableConfigTests();
    if (!self) co_return;
    const ConfigModel best = co_await getBestConfig();
    if (!self) co_return;

    // The default variant takes index 0 and the fetched tests follow, and `checkedConfigNumber` is
    // an index into this list. With three tests the list has four entries, and position 1 is the
    // first fetched test.
    QList<ConfigModel> variants{SpeedtestState::defaultConfig()};
    variants.append(tests);
    SpeedtestState next =
        state().copyWith({.checkedConfigNumber = int(checked), .testConfigList = variants});
    // A speed measured in this run stays with its variant; a stored variant has none.
    if (state().bestConfig != best) next = next.withBestConfig(best, std::nullopt);
    emit(next);
}

// Callers get a usable variant even when nothing has been stored yet: the default one stands in.
QCoro::Task<ConfigModel> SpeedtestCubit::getBestConfig() {
    const std::optional<ConfigModel> stored = co_await m_speedtestRepository.getBestConfig();
    if (stored) {
        const ConfigModel best = *stored;
        co_return best;
    }
    co_return SpeedtestState::defaultConfig();
}

// ---- steps shared by both diagnostics ----------------------------------------------------------

QCoro::Task<bool> SpeedtestCubit::setVpnConnection(quint64 run,
                                                   std::optional<ConfigModel> variant) {
    // Returns true only if the tunnel is up for a run that is still current. False covers both a
    // failed connection and a superseded run, so the caller has to check the run to tell them
    // apart. A connection that already serves the speed test is used without raising
    // `shouldToggleVpn`.
    QPointer<SpeedtestCubit> self(this);
    if (m_vpnCubit.state().status == VpnStatus::connected) {
        // The speed test measures the connection the user already has.
        if (!variant) co_return true;
        // A variant has to be tried through its own tunnel, so an existing connection is closed
        // first.
        co_await disconnectAndWait();
        if (!self || !isCurrent(run)) co_return false;
    }
    // Raised before connecting, so that a cancel or pause arriving while the tunnel is still
    // coming up knows there is a connection to close.
    emit(state().copyWith({.shouldToggleVpn = true}));
    if (variant) {
        const ConfigModel config = *variant;
        co_await m_vpnCubit.checkConfig(config);
    } else {
        co_await m_vpnCubit.connect();
    }
    if (!self || !isCurrent(run)) co_return false;

    // The return of the connect call is not taken as success; what counts is the status after this
    // fixed wait.
    co_await Clock::instance().delay(kConnectionWait);
    if (!self || !isCurrent(run)) co_return false;
    if (m_vpnCubit.state().status == VpnStatus::connected) co_return true;
    co_await setIsError(run, variant.has_value());
    co_return false;
}

// Raises only the flag of the diagnostic that failed. The disconnect goes through disconnectVpn(),
// which does nothing while `shouldToggleVpn` is down, so a failed speed test over a connection the
// user already had leaves it up.
QCoro::Task<> SpeedtestCubit::setIsError(quint64 run, bool isConfigCheck) {
    // (A cancelled speed test never gets here: the cancel retires its run.)
    if (isConfigCheck)
        emit(state().copyWith({.isConfigCheckError = true}));
    else
        emit(state().copyWith({.isSpeedtestError = true}));
    // Awaited, so the failed attempt is closed before the next variant opens its own.
    if (m_vpnCubit.state().status != VpnStatus::disconnected) co_await disconnectVpn(run);
}

// The flag is tested before and after the delay because someone else may lower it in between.
// Calling this twice is harmless: after a failed step has disconnected, the later call from
// finishCheck() finds the flag down and returns.
QCoro::Task<> SpeedtestCubit::disconnectVpn(quint64 run) {
    if (!state().shouldToggleVpn) co_return;
    QPointer<SpeedtestCubit> self(this);
    co_await Clock::instance().delay(kDisconnectDelay);
    // A pause, a cancel or a newer run took the connection over meanwhile.
    if (!self || !isCurrent(run) || !state().shouldToggleVpn) co_return;
    // Lowered before the wait below, so no other caller starts a second disconnect for the same
    // connection.
    emit(state().copyWith({.shouldToggleVpn = false}));
    co_await disconnectAndWait();
}

// Returns once the status is disconnected or the time is up, and does not tell which. The VPN
// cubit is watched through its own pointer because it too may go away during the wait.
QCoro::Task<> SpeedtestCubit::disconnectAndWait() {
    QPointer<SpeedtestCubit> self(this);
    QPointer<VpnCubit> vpn(&m_vpnCubit);
    co_await m_vpnCubit.disconnect();
    // The core reports its end a moment after it was told to stop. That status change must
    // still find the engine in its connection-check mode, or it would be taken for a drop or a
    // user's disconnect. (The core normally answers within milliseconds.)
    const qint64 deadline = Clock::instance().nowMs() + kStatusWait.count();
    // Any state change wakes the loop, including ones that leave the status as it was, so the
    // status is read again each time. The deadline is fixed once: if the limit were 1000 ms and a
    // change came after 300 ms, the next wait would last at most 700 ms.
    while (self && vpn && vpn->state().status != VpnStatus::disconnected) {
        const std::chrono::milliseconds left(deadline - Clock::instance().nowMs());
        if (left.count() <= 0) break;
        co_await Clock::instance().waitForSignal(vpn.data(), &CubitBase::stateChanged, left);
    }
}

// Starts one download and suspends until it has an outcome. The callbacks carry the download's
// serial, so late events of an earlier download are ignored. A failure while starting is thrown; a
// failure reported by the stream is returned as `failed`, with its exception kept in
// `m_downloadFailure`.
QCoro::Task<SpeedtestCubit::DownloadOutcome> SpeedtestCubit::downloadFile(
    quint64 run, std::optional<ConfigModel> variant) {
    QPointer<SpeedtestCubit> self(this);
    // Must come before the new serial and the reset below: it gives a download still in progress
    // its `cancelled` outcome and wakes its waiter. If download 3 is waiting when 4 starts, 3
    // returns `cancelled`, either from that outcome or because the serial no longer matches.
    cancelDownload();
    const quint64 download = ++m_downloadSerial;
    m_activeDownload = download;
    m_downloadOutcome.reset();
    m_downloadFailure = nullptr;

    // The exception is carried out of the handler because C++ does not allow `co_await` inside a
    // catch block, and the cleanup has to wait for the disconnect.
    std::exception_ptr failure;
    try {
        const QString address = variant ? m_addresses.configCheckObject : m_addresses.speedtestFile;
        if (address.isEmpty()) throw AppException(QStringLiteral("no download address is set"));
        EventStream<SpeedtestResult> stream =
            m_feedBackRepository.runSpeedtest(address, m_downloadPath);
        m_download = stream.listen(
            [this, self, download, variant](const SpeedtestResult& event) {
                if (self) onDownloadEvent(download, variant, event);
            },
            [this, self, download, variant](std::exception_ptr error) {
                if (self) onDownloadError(download, variant, error);
            },
            [this, self, download, variant] {
                if (self) onDownloadDone(download, variant);
            });
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await setIsError(run, variant.has_value());
        if (!self) co_return DownloadOutcome::failed;
        m_logger.error(QStringLiteral("speedtest_cubit _downloadFile error: ") +
                       describeException(failure));
        // Gives the failed start an outcome as well, so the download does not stay open after the
        // exception leaves.
        cancelDownload();
        std::rethrow_exception(failure);
    }

    // The condition is tested before waiting because the stream may already have ended inside
    // listen(), and its signal would then have been missed. The signal names no download, so each
    // wake-up is checked against the serial.
    while (m_activeDownload == download && !m_downloadOutcome) {
        co_await qCoro(this, &SpeedtestCubit::downloadEnded);
        if (!self) co_return DownloadOutcome::cancelled;
    }
    // The stored outcome belongs to the newest download, so it may be read only after the serial
    // is known to match.
    if (m_activeDownload != download) co_return DownloadOutcome::cancelled;
    // Copied now because a newer download may reset the member during the wait below.
    const DownloadOutcome outcome = *m_downloadOutcome;
    if (outcome == DownloadOutcome::failed && isCurrent(run))
        co_await setIsError(run, variant.has_value());
    co_return outcome;
}

void SpeedtestCubit::onDownloadEvent(quint64 download, const std::optional<ConfigModel>& variant,
                                     const SpeedtestResult& event) {
    // Drops events of a replaced download and those that arrive after the outcome is settled,
    // which would otherwise move the progress again.
    if (download != m_activeDownload || m_downloadOutcome) return;
    const int percent = int(event.percent);
    SpeedtestStateChanges changes{.currentConfigCheckProgress = percent};
    // In the speed test the download is the whole job, so its percent is the total. In the check
    // it is only one variant's share and is scaled by position and list size.
    changes.totalProgress = variant ? totalProgress(percent) : percent;
    if (event.speedMbps) changes.downloadSpeed = *event.speedMbps;
    if (event.elapsedMs) changes.downloadTimeMs = int(*event.elapsedMs);
    SpeedtestState next = state().copyWith(changes);
    if (variant && event.speedMbps) {
        // A tunnel that is not up means the plain network was measured, not the variant.
        const bool isConnected = m_vpnCubit.state().status == VpnStatus::connected;
        next = applyVariantSpeed(next, *variant, *event.speedMbps, isConnected);
    }
    emit(next);
}

void SpeedtestCubit::onDownloadError(quint64 download, const std::optional<ConfigModel>& variant,
                                     std::exception_ptr error) {
    if (download != m_activeDownload || m_downloadOutcome) return;
    if (variant) emit(state().copyWith({.currentConfigCheckProgress = 0}));
    // Stored before the download is ended, because ending it can wake the coroutine that rethrows
    // this exception.
    m_downloadFailure = error;
    endDownload(download, DownloadOutcome::failed);
}

// A finished variant fills only its own progress bar. The total is left to moveToNextVariant(),
// since more variants may follow.
void SpeedtestCubit::onDownloadDone(quint64 download, const std::optional<ConfigModel>& variant) {
    if (download != m_activeDownload || m_downloadOutcome) return;
    if (variant)
        emit(state().copyWith({.currentConfigCheckProgress = 100}));
    else
        emit(state().copyWith({.totalProgress = 100}));
    endDownload(download, DownloadOutcome::success);
}

// The first outcome wins: a cancel that comes after a success changes nothing. The outcome is set
// before the signal because the woken waiter reads it.
void SpeedtestCubit::endDownload(quint64 download, DownloadOutcome outcome) {
    if (download != m_activeDownload || m_downloadOutcome) return;
    m_downloadOutcome = outcome;
    Q_EMIT downloadEnded();
}

// May be called at any time. Zero means there is no download to end, and one that has already
// finished keeps its outcome, so a repeated call emits no signal.
void SpeedtestCubit::cancelDownload() {
    m_download.cancel();
    if (m_activeDownload != 0) endDownload(m_activeDownload, DownloadOutcome::cancelled);
}

// The order matters: the tunnel goes down while the engine is still in connection-check mode, then
// the run is retired, and only then is the mode switched off. If another run took over during the
// disconnect, the mode is left to that run; the file is scheduled for deletion either way.
QCoro::Task<> SpeedtestCubit::finishCheck(quint64 run) {
    QPointer<SpeedtestCubit> self(this);
    co_await disconnectVpn(run);
    if (!self) co_return;
    deleteDownloadFileLater();
    if (!isCurrent(run)) co_return;
    retireRun();
    m_vpnCubit.setIsConnectionCheck(false);
}

// An empty path means no diagnostic has chosen a file yet. The path stays set afterwards, so a
// later configuration check can reuse it.
void SpeedtestCubit::deleteDownloadFileLater() {
    if (m_downloadPath.isEmpty()) return;
    runDetached(deleteDownloadFile(m_downloadPath),
                QStringLiteral("speedtest_cubit _deleteSpeedtestFile"));
}

// Runs detached and may outlive the cubit, so the path is taken by value and lives in the
// coroutine itself.
QCoro::Task<> SpeedtestCubit::deleteDownloadFile(QString path) {
    QPointer<SpeedtestCubit> self(this);
    co_await Clock::instance().delay(kDeleteDownloadDelay);
    QFile file(path);
    // `!self` is tested last on purpose: the file is removed even if the cubit is gone, and only
    // the logging of a failed removal needs the cubit.
    if (!file.exists() || file.remove() || !self) co_return;
    m_logger.error(QStringLiteral("speedtest_cubit _deleteSpeedtestFile error: ") + path +
                   QStringLiteral(": ") + file.errorString());
}

// ---- speed test --------------------------------------------------------------------------------

QCoro::Task<> SpeedtestCubit::runSpeedtest() {
    QPointer<SpeedtestCubit> self(this);
    // Taking a new run number makes any diagnostic still in progress stale, so it stops at its
    // next check.
    const quint64 run = startRun();
    m_vpnCubit.setIsConnectionCheck(true);
    emit(state().copyWith(
        {.totalProgress = 0, .isSpeedtestCanceled = false, .isSpeedtestError = false}));

    // An exception from the measurement comes back here as a text after being logged, so the
    // cleanup below also runs after a failure.
    const std::optional<QString> failure = co_await guarded(
        m_logger, measureSpeed(run), QStringLiteral("speedtest_cubit runSpeedtest error: "));
    if (!self || !isCurrent(run)) co_return;
    if (failure) emit(state().copyWith({.totalProgress = 0, .isSpeedtestError = true}));
    co_await finishCheck(run);
}

// Does the connection and the download, and leaves logging, the final error state and the cleanup
// to runSpeedtest(), which it reaches by throwing.
QCoro::Task<> SpeedtestCubit::measureSpeed(quint64 run) {
    QPointer<SpeedtestCubit> self(this);
    try {
        const std::optional<ConfigModel> noVariant;
        // The download runs even after a failed connection step: the test still reports a speed.
        co_await setVpnConnection(run, noVariant);
        if (!self || !isCurrent(run)) co_return;
        m_downloadPath = PlatformService::fileSavingPath(kDownloadFileName);
        const DownloadOutcome outcome = co_await downloadFile(run, noVariant);
        if (!self || !isCurrent(run)) co_return;
        // The stream's failure was only returned as an outcome, so it becomes an exception here to
        // reach the caller's error handling.
        if (outcome == DownloadOutcome::failed) std::rethrow_exception(m_downloadFailure);
    } catch (...) {
        // A retired run ends silently.
        if (self && isCurrent(run)) throw;
    }
}

QCoro::Task<> SpeedtestCubit::cancelSpeedtest() {
    QPointer<SpeedtestCubit> self(this);
    // The cancel owns the connection from here: the running test ends where it is.
    const quint64 run = startRun();
    emit(state().copyWith({.isSpeedtestCanceled = true}));
    // Called after the new run has started, so the coroutine it wakes finds its run stale and ends
    // without raising an error.
    cancelDownload();
    // This is why the cancel starts a run of its own and does not just retire the old one:
    // disconnectVpn() gives up after its delay if the run it was given is not current.
    co_await disconnectVpn(run);
    if (!self || !isCurrent(run)) co_return;
    retireRun();
    m_vpnCubit.setIsConnectionCheck(false);
}

// ---- configuration check -----------------------------------------------------------------------

QCoro::Task<> SpeedtestCubit::runConfigCheck() {
    QPointer<SpeedtestCubit> self(this);
    const quint64 run = startRun();
    m_vpnCubit.setIsConnectionCheck(true);
    emit(state().copyWith({.isConfigCheckError = false, .isCheckConfigPaused = false}));
    // Both diagnostics download to the same file name, so a path chosen by an earlier speed test
    // is kept.
    if (m_downloadPath.isEmpty())
        m_downloadPath = PlatformService::fileSavingPath(kDownloadFileName);

    const std::optional<QString> failure = co_await guarded(
        m_logger, checkVariants(run), QStringLiteral("speedtest_cubit runConfigCheck error: "));
    if (!self || !isCurrent(run)) co_return;
    if (failure)
        emit(state().copyWith(
            {.totalProgress = 0, .isConfigCheckError = true, .currentConfigCheckProgress = 0}));
    co_await finishCheck(run);
}

// Resumes at the stored position, so a check paused at position 2 of 5 starts again with index 2
// and skips 0 and 1. If the stored position is at or past the end of the list, the loop does not
// run and the check goes straight to storing its result.
QCoro::Task<> SpeedtestCubit::checkVariants(quint64 run) {
    QPointer<SpeedtestCubit> self(this);
    try {
        const int start = int(co_await m_speedtestRepository.getCheckedConfigNumber());
        if (!self || !isCurrent(run)) co_return;
        // The progress formula counts from the stored position, so the state takes it too.
        emit(state().copyWith({.totalProgress = totalProgress(0, start),
                               .isConfigCheckError = false,
                               .checkedConfigNumber = start,
                               .currentConfigCheckProgress = 0}));

        // The loop works on its own copy, so a list reloaded into the state during a wait cannot
        // shift the indexes.
        const QList<ConfigModel> variants = state().testConfigList;
        const int count = int(variants.size());
        for (int index = start; index < count; ++index) {
            const std::optional<ConfigModel> variant = variants.at(index);
            const bool connected = co_await setVpnConnection(run, variant);
            if (!self || !isCurrent(run)) co_return;
            // A variant whose tunnel never came up is not measured: the download would time
            // the plain network and could make that variant the best one.
            if (connected) {
                // A `failed` outcome does not end the check: the error flag is already raised and
                // the loop goes on to the next variant. An exception, such as the one for a
                // missing address, does end it.
                const DownloadOutcome outcome = co_await downloadFile(run, variant);
                if (!self || !isCurrent(run)) co_return;
                // An interrupted check keeps its position (saved by whoever interrupted it).
                if (outcome == DownloadOutcome::cancelled) co_return;
            }
            moveToNextVariant(index, count);
        }
        co_await storeConfigResults(true);
    } catch (...) {
        // A retired run ends silently.
        if (self && isCurrent(run)) throw;
    }
}

// With four variants, leaving index 2 sets position 3 and the progress at which that variant
// begins. Leaving index 3 only fills the total; the position stays at 3 until storeConfigResults()
// resets it.
void SpeedtestCubit::moveToNextVariant(int index, int count) {
    if (index < count - 1) {
        const int next = state().checkedConfigNumber + 1;
        emit(state().copyWith({.totalProgress = totalProgress(0, next),
                               .checkedConfigNumber = next,
                               .currentConfigCheckProgress = 0}));
    } else {
        emit(state().copyWith({.totalProgress = 100}));
    }
}

QCoro::Task<> SpeedtestCubit::saveConfigResults(bool isFinished) {
    co_await guarded(m_logger, storeConfigResults(isFinished),
                     QStringLiteral("speedtest_cubit saveConfigResults error: "));
}

QCoro::Task<> SpeedtestCubit::storeConfigResults(bool isFinished) {
    // At position 0 the method returns before it cancels, emits or saves anything.
    if (state().checkedConfigNumber <= 0) co_return;
    cancelDownload();
    SpeedtestStateChanges changes{.totalProgress = 100};
    // A finished check goes back to position 0, so the next one starts from the first variant. An
    // unfinished one keeps its place.
    if (isFinished) changes.checkedConfigNumber = 0;
    emit(state().copyWith(changes));
    const std::optional<ConfigModel> best = state().bestConfig;
    // Read after the emit above, so a finished check saves 0 and not the last index.
    const qint64 checked = state().checkedConfigNumber;
    co_await m_speedtestRepository.saveConfigResults(best, checked);
}

QCoro::Task<> SpeedtestCubit::stopConfigCheck(bool isCancel) {
    co_await guarded(m_logger, interruptConfigCheck(isCancel),
                     QStringLiteral("speedtest_cubit stopConfigCheck error: "));
}

// Serves both pause and cancel. The two differ only in the progress shown; the position and the
// best variant so far are saved in both cases.
QCoro::Task<> SpeedtestCubit::interruptConfigCheck(bool isCancel) {
    QPointer<SpeedtestCubit> self(this);
    // Retired before the download is cancelled, so the woken check sees a stale run and leaves the
    // state and the connection to this method.
    retireRun();
    cancelDownload();
    // A pause shows the progress at the start of the current variant, because its partial download
    // is dropped and the variant will be measured again from zero.
    const int progress = isCancel ? 0 : totalProgress(0);
    emit(state().copyWith(
        {.totalProgress = progress, .isCheckConfigPaused = true, .currentConfigCheckProgress = 0}));
    if (state().shouldToggleVpn) {
        emit(state().copyWith({.shouldToggleVpn = false}));
        // Disconnects at once, without the delay of disconnectVpn(), which would refuse to act
        // here because the run is already retired.
        co_await disconnectAndWait();
        if (!self) co_return;
    }
    m_vpnCubit.setIsConnectionCheck(false);
    const std::optional<ConfigModel> best = state().bestConfig;
    const qint64 checked = state().checkedConfigNumber;
    co_await m_speedtestRepository.saveConfigResults(best, checked);
}

QCoro::Task<> SpeedtestCubit::restoreDefaultConfig() {
    co_await guarded(m_logger, storeDefaultConfig(),
                     QStringLiteral("speedtest_cubit restoreDefaultConfig error: "));
}

// Goes back to the default variant at position 0 and drops the measured speed, since that speed
// belonged to the variant being replaced.
QCoro::Task<> SpeedtestCubit::storeDefaultConfig() {
    const ConfigModel plain = SpeedtestState::defaultConfig();
    emit(state()
             .copyWith({.isConfigCheckError = false, .checkedConfigNumber = 0})
             .withBestConfig(plain, std::nullopt));
    const std::optional<ConfigModel> best = plain;
    co_await m_speedtestRepository.saveConfigResults(best, 0);
}

// Lowering the flag hands the connection over: a disconnectVpn() still in its delay sees the
// change and leaves the tunnel up.
void SpeedtestCubit::setShouldToggleVpn(bool value) {
    emit(state().copyWith({.shouldToggleVpn = value}));
}

// Clears the contact, the progress and the error flags, but not the position, the best variant or
// the measured speeds.
void SpeedtestCubit::resetState() {
    setContactText(QString());
    emit(state().copyWith({.totalProgress = 0,
                           .isSpeedtestError = false,
                           .isConfigCheckError = false,
                           .currentConfigCheckProgress = 0}));
}

// ---- result files
// --------------------------------------------------------------------------------

QCoro::Task<QString> SpeedtestCubit::selectedServerLocation() {
    // With no stored selection the location is an empty string, so a report can still be written.
    const std::optional<ServerModel> server = co_await m_serverRepository.getLastSelectedServer();
    const QString location = server ? server->location : QString();
    co_return location;
}

QCoro::Task<ChatAttachmentModel> SpeedtestCubit::getSpeedtestResult() {
    QPointer<SpeedtestCubit> self(this);
    emit(state().copyWith({.isSpeedtestError = false}));
    const QString server = co_await selectedServerLocation();
    // There is no attachment to return once the cubit is gone, so the caller gets an exception.
    if (!self) throw AppException(QStringLiteral("speedtest_cubit closed"));
    // The text takes the contact before the reset clears the field.
    const QString text = speedtestResultText(m_addresses.speedtestFile, server, m_contactText,
                                             state().downloadSpeed, state().downloadTimeMs);
    resetState();
    const QString name = kSpeedtestResultFileName;
    const ChatAttachmentModel attachment = co_await writeResult(name, text);
    co_return attachment;
}

QCoro::Task<ChatAttachmentModel> SpeedtestCubit::getConfigCheckResult() {
    QPointer<SpeedtestCubit> self(this);
    emit(state().copyWith({.isConfigCheckError = false}));
    const QString server = co_await selectedServerLocation();
    if (!self) throw AppException(QStringLiteral("speedtest_cubit closed"));
    QString userId;
    // The user id is looked up only when the contact is blank, as another way to tell whose report
    // it is. The part before the first underscore is registered with the logger before
    // writeResult() logs anything: "42_7" gives "42", and an id without an underscore is taken
    // whole.
    if (m_contactText.trimmed().isEmpty()) {
        userId = co_await m_authRepository.getUserId();
        if (!self) throw AppException(QStringLiteral("speedtest_cubit closed"));
        // The file goes to support with the user's id; the log never shows it.
        m_logger.pinSecret(userId.section(QLatin1Char('_'), 0, 0));
    }
    const QString text = configCheckResultText(m_addresses.configCheckObject, server, m_contactText,
                                               userId, state().bestSpeed, state().bestConfig);
    resetState();
    const QString name = kConfigCheckResultFileName;
    const ChatAttachmentModel attachment = co_await writeResult(name, text);
    co_return attachment;
}

// The name and text are taken by value because they are used after a wait, when the caller's own
// strings might be gone.
QCoro::Task<ChatAttachmentModel> SpeedtestCubit::writeResult(QString fileName, QString text) {
    const QString path = co_await PlatformService::getFileSavingPath(fileName);
    // Throws if the file cannot be written, so an attachment is returned only for a file that was
    // fully saved.
    writeFileAtomicallyOrThrow(path, text.toUtf8());
    m_logger.debug(QStringLiteral("speedtest_cubit ") + resultLogLine(text));
    co_return ChatAttachmentModel{fileName, path};
}

QCoro::Task<> SpeedtestCubit::deleteResultFile(QString fileName) {
    const QString path = co_await PlatformService::getFileSavingPath(fileName);
    QFile file(path);
    // A file that does not exist counts as deleted. A failed removal is logged and not thrown, so
    // the caller carries on.
    if (file.exists() && !file.remove())
        m_logger.error(QStringLiteral("speedtest_cubit delete ") + fileName +
                       QStringLiteral(" error: ") + file.errorString());
}

QCoro::Task<> SpeedtestCubit::deleteSpeedtestResultFile() {
    const QString name = kSpeedtestResultFileName;
    co_await deleteResultFile(name);
}

QCoro::Task<> SpeedtestCubit::deleteConfigCheckResultFile() {
    const QString name = kConfigCheckResultFileName;
    co_await deleteResultFile(name);
}

// ---- popups and views
// ----------------------------------------------------------------------------

QCoro::Task<> SpeedtestCubit::openSpeedtestCheck() {
    PopupOptions options;
    options.isDismissible = false;
    options.isFullScreen = true;
    const QString component = PopupNames::kSpeedtestCheckPopup;
    const QVariantMap arguments;
    co_await PlatformService::openPopup(component, arguments, options);
}

QCoro::Task<> SpeedtestCubit::openConfigCheckPopup() {
    // The panel is optional and may be null. It is reset before the popup opens, since the wait
    // below comes after that.
    if (m_settingsPanel) m_settingsPanel->resetSettingsWidget();
    PopupOptions options;
    options.isDismissible = false;
    const QString component = PopupNames::kConfigCheckPopup;
    const QVariantMap arguments;
    co_await PlatformService::openPopup(component, arguments, options);
}

void SpeedtestCubit::onClose() {
    // Retired before the cancel, so a coroutine woken by the cancelled download finds its run
    // stale and does nothing more.
    retireRun();
    cancelDownload();
    setContactText(QString());
}

#include "moc_speedtest_cubit.cpp"
