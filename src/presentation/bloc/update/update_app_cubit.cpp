/*
 * Checks whether a newer version exists and downloads its installer, publishing each step as a new
 * state. A check reads the running version first, then asks the repository for the latest one,
 * then compares the running version with the one kept from an earlier start. A download runs as an
 * event stream whose callbacks record one outcome; the coroutine that started it sleeps until
 * downloadEnded wakes it. Every download or cancel raises m_downloadSerial, so events and waiting
 * calls of an older run recognise themselves as outdated. The coroutines that touch the object
 * after a wait mostly hold a QPointer to it and look at that first.
 */
#include "presentation/bloc/update/update_app_cubit.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>
#include <QStringList>

#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/popup_repository.h"
#include "presentation/bloc/update/update_windows_app_cubit.h"

namespace {

// The URL is taken by value because the coroutine frame must own it across the wait.
QCoro::Task<> openLink(QString url) {
    co_await LinkService::openLink(url);
}

// Splits a dotted version into numbers: "1.10.3" gives 1, 10, 3. An empty version, an empty part
// as in "1..2", or a suffix as in "1.2-beta" throws AppException.
QList<qulonglong> versionParts(const QString& version) {
    QList<qulonglong> parts;
    for (const QString& part : version.split(u'.')) {
        bool isNumber = !part.isEmpty();
        // Digits are checked one by one because toULongLong alone would also accept a part with a
        // sign or surrounding spaces, such as "+5".
        for (const QChar c : part)
            if (c < u'0' || c > u'9') isNumber = false;
        // The conversion clears isNumber when the digits overflow 64 bits, so an oversized part
        // throws instead of counting as 0.
        const qulonglong value = isNumber ? part.toULongLong(&isNumber) : 0;
        if (!isNumber)
            throw AppException(
                QStringLiteral("Version \"%1\" has a part that is no whole number").arg(version));
        parts << value;
    }
    return parts;
}

}  // namespace

std::unique_ptr<UpdateAppCubit> UpdateAppCubit::createForPlatform(
    AppLogger& logger, AppVersionRepository& appVersion, DeviceInfoRepository& deviceInfo,
    PopupRepository& popups, InstallerVerifier& verifier, CommandRunner& commands) {
    return std::make_unique<UpdateWindowsAppCubit>(logger, appVersion, deviceInfo, popups, verifier,
                                                   commands);
}

// The logger and the repositories are kept by reference and not owned, so they must outlive this
// object.
UpdateAppCubit::UpdateAppCubit(QString typeName, AppLogger& logger,
                               AppVersionRepository& appVersion, DeviceInfoRepository& deviceInfo,
                               PopupRepository& popups, QObject* parent)
    : Cubit(std::move(typeName), UpdateAppState{}, parent),
      m_logger(logger),
      m_appVersion(appVersion),
      m_deviceInfo(deviceInfo),
      m_popups(popups) {}

UpdateAppCubit::~UpdateAppCubit() {
    m_download.cancel();
}

void UpdateAppCubit::onClose() {
    m_download.cancel();
}

// Compares part by part as numbers, and the first difference decides. From "1.9" to "1.10" the
// second parts are 9 and 10, so the answer is 1, where a text comparison would say the opposite.
// "1.2" against "1.2.0" pads the missing part with 0 and answers 0.
int UpdateAppCubit::compareVersions(const QString& current, const QString& other) {
    const QList<qulonglong> mine = versionParts(current);
    const QList<qulonglong> theirs = versionParts(other);
    for (qsizetype i = 0; i < std::max(mine.size(), theirs.size()); ++i) {
        const qulonglong a = i < mine.size() ? mine[i] : 0;
        const qulonglong b = i < theirs.size() ? theirs[i] : 0;
        if (a != b) return b > a ? 1 : -1;
    }
    return 0;
}

QCoro::Task<> UpdateAppCubit::checkAppVersion() {
    QPointer<UpdateAppCubit> self(this);
    // readVersions publishes its own results, so only a failure is left to handle here. It
    // withdraws the offer, otherwise an offer from an earlier check would stay up after a check
    // that could not finish.
    const std::optional<QString> failure = co_await guarded(
        m_logger, readVersions(), QStringLiteral("update_app_cubit checkHasNewAppVersion error: "));
    if (!failure || !self || isClosed()) co_return;
    emit(state().copyWith({.shouldUpdate = false}));
}

QCoro::Task<> UpdateAppCubit::readVersions() {
    QPointer<UpdateAppCubit> self(this);
    const PackageInfo info = co_await m_deviceInfo.getPlatformInfo();
    if (!self || isClosed()) co_return;
    m_logger.debug(QStringLiteral("update_app_cubit версия приложения = ") + info.version);
    // This must come before the two checks, which take the running version from the state. An
    // empty version leaves the state as it was; if none was ever set, both checks end as false.
    if (!info.version.isEmpty()) emit(state().copyWith({.appVersion = info.version}));

    const bool shouldUpdate = co_await checkShouldUpdate();
    if (!self || isClosed()) co_return;
    bool hasUpdated = false;
    if (state().appVersion) {
        const QString running = *state().appVersion;
        hasUpdated = co_await checkHasUpdated(running);
        if (!self || isClosed()) co_return;
    }
    // Both results go out in one state, so listeners never see one of them updated without the
    // other.
    emit(state().copyWith({.hasUpdated = hasUpdated, .shouldUpdate = shouldUpdate}));
}

QCoro::Task<bool> UpdateAppCubit::checkShouldUpdate() {
    QPointer<UpdateAppCubit> self(this);
    if (!state().appVersion) co_return false;
    const UpdateAppInfo latest = co_await m_appVersion.checkUpdates();
    if (!self || isClosed()) co_return false;
    m_logger.debug(QStringLiteral("update_app_cubit latestVersion = ") + latest.latestVersion);
    // The link is published even when the latest version turns out not to be newer, and before the
    // comparison, which may throw.
    emit(state().copyWith({.updateLink = latest.link}));
    // Only 1 counts as an offer: running 2.3.0 with latest 2.3.0 gives 0, and an older latest
    // version gives -1. The version is still set after the wait because copyWith cannot clear it.
    co_return compareVersions(*state().appVersion, latest.latestVersion) == 1;
}

// The version seen at the last start is kept. A start with a newer version than that one is
// an update: its date is stamped and the after-update rating prompt becomes due again. The
// very first start only records the version, so a fresh installation is no update.
QCoro::Task<bool> UpdateAppCubit::checkHasUpdated(QString runningVersion) {
    const std::optional<QString> previous = co_await m_appVersion.getPreviousAppVersion();
    if (!previous) {
        // Passing true marks the rating prompt as already shown, so a first start does not bring
        // it up.
        co_await rememberVersion(runningVersion, true);
        co_return false;
    }
    // An equal or older version leaves the stored one alone. With 2.0 stored, a start of 1.9 saves
    // nothing, so going back to 2.0 later is not taken for an update.
    if (compareVersions(*previous, runningVersion) != 1) co_return false;
    co_await rememberVersion(runningVersion, false);
    co_return true;
}

QCoro::Task<> UpdateAppCubit::rememberVersion(QString runningVersion, bool popupShown) {
    // What this start found stands even when it cannot be remembered: the update banner and
    // the rest of the check go on; a later start only finds the same again.
    QPointer<UpdateAppCubit> self(this);
    // Each save has its own guard, so a failure to store the version does not keep the popup flag
    // from being written.
    co_await guarded(m_logger, m_appVersion.savePreviousAppVersion(runningVersion),
                     QStringLiteral("update_app_cubit savePreviousAppVersion error: "));
    if (!self) co_return;
    co_await guarded(m_logger, m_popups.setAfterAppUpdatePopupShown(popupShown),
                     QStringLiteral("update_app_cubit setAfterAppUpdatePopupShown error: "));
}

QCoro::Task<bool> UpdateAppCubit::downloadUpdate(QString savePath) {
    QPointer<UpdateAppCubit> self(this);
    if (state().updateLink.isEmpty() || isClosed()) co_return false;
    // One download at a time: a new one replaces the running one.
    m_download.cancel();
    // The callbacks and the wait loop below compare this copy with the member; once they differ,
    // this call has been replaced or cancelled.
    const quint64 download = ++m_downloadSerial;
    m_downloadOutcome.reset();
    m_downloadError.clear();
    // The snapshot is taken before the loading state goes out, and not when a download replaces a
    // running one. Otherwise a cancel would restore a half-finished progress.
    if (!state().isLoadingUpdateFile) m_beforeUpdate = state();
    emit(state().copyWith({.downloadPercentage = 0, .isLoadingUpdateFile = true}));

    std::exception_ptr failure;
    try {
        const QString link = state().updateLink;
        EventStream<int> stream = m_appVersion.downloadUpdate(savePath, link);
        m_download = stream.listen(
            [this, self, download](const int& percent) {
                // Drops events that arrive after the object is gone, after another run has begun,
                // or after the outcome is settled.
                if (!self || download != m_downloadSerial || m_downloadOutcome) return;
                emit(state().copyWith({.downloadPercentage = percent}));
            },
            [this, self, download](std::exception_ptr error) {
                if (!self || download != m_downloadSerial || m_downloadOutcome) return;
                // The text is stored before endDownload, because the coroutine woken by it reads
                // this field.
                m_downloadError = describeException(error);
                endDownload(download, false);
            },
            [this, self, download] {
                if (!self || download != m_downloadSerial || m_downloadOutcome) return;
                endDownload(download, true);
            });
    } catch (...) {
        failure = std::current_exception();
    }
    // Only an exception thrown while the stream is being opened ends up here; errors during the
    // transfer arrive through the second callback.
    if (failure) {
        emit(state().copyWith({.isLoadingUpdateFile = false, .isError = true}));
        reportFailure(m_logger, QStringLiteral("update_app_cubit error download apk "),
                      describeException(failure));
        m_download.cancel();
        co_return false;
    }

    // The outcome is tested before waiting, since a stream that ended inside listen() has already
    // sent its signal and waiting would miss it. It is a loop because downloadEnded is shared by
    // all runs and may belong to another one.
    while (download == m_downloadSerial && !m_downloadOutcome && !isClosed()) {
        co_await qCoro(this, &UpdateAppCubit::downloadEnded);
        if (!self) co_return false;
    }
    // A replaced, cancelled or closed download answers false without showing an error.
    if (download != m_downloadSerial || !m_downloadOutcome || isClosed()) co_return false;
    const bool completed = *m_downloadOutcome;
    m_download.cancel();
    if (!completed) {
        reportFailure(m_logger, QStringLiteral("update_app_cubit error download apk "),
                      m_downloadError);
        // Nothing is downloading any more: once the error is dismissed, the offer shows again,
        // not a progress that never moves.
        emit(state().copyWith({.isLoadingUpdateFile = false, .isError = true}));
        co_return false;
    }
    // isLoadingUpdateFile stays true after a success: the installation follows, and cancelUpdate
    // acts only while that flag is set.
    togglePopupAsShown(true);
    co_return true;
}

void UpdateAppCubit::endDownload(quint64 download, bool completed) {
    if (download != m_downloadSerial || m_downloadOutcome) return;
    // The first outcome wins, and it is set before the signal so that the woken coroutine finds
    // it.
    m_downloadOutcome = completed;
    Q_EMIT downloadEnded();
}

void UpdateAppCubit::cancelUpdate() {
    if (!state().isLoadingUpdateFile || isClosed()) return;
    // A new run: the waiting download answers false, late events of the old one are dropped.
    ++m_downloadSerial;
    m_download.cancel();
    m_downloadOutcome.reset();
    m_downloadError.clear();
    // Starts from the current state, so versions and link learned meanwhile survive. The fields
    // are assigned directly because copyWith could not turn a percentage of 40 back into none.
    UpdateAppState before = state();
    before.downloadPercentage = m_beforeUpdate.downloadPercentage;
    before.isPopupShown = m_beforeUpdate.isPopupShown;
    before.isLoadingUpdateFile = false;
    before.isError = false;
    emit(before);
    m_logger.info(QStringLiteral("update_app_cubit the update was cancelled"));
    // Sent last, when the serial has already changed, so the waiting download wakes, sees the
    // difference and answers false.
    Q_EMIT downloadEnded();
}

void UpdateAppCubit::togglePopupAsShown(bool isShown) {
    emit(state().copyWith({.isPopupShown = isShown}));
}

void UpdateAppCubit::markErrorAsShown() {
    emit(state().copyWith({.isError = false}));
}

QCoro::Task<> UpdateAppCubit::redirectToSiteDownloadPage() {
    emit(state().copyWith({.isLoadingUpdateFile = false}));
    const QString url = ApiConstant::webUrl();
    // The returned failure is ignored: a page that cannot be opened does not set the error state.
    co_await guarded(m_logger, openLink(url),
                     QStringLiteral("update_app_cubit redirectToSiteDownloadPage error: "));
}

void UpdateAppCubit::togglePopupIsShowing() {
    // The banner asks for a fresh look at the state before it opens the popup again.
    Q_EMIT stateChanged();
}

QCoro::Task<> UpdateAppCubit::saveTestAppVersion() {
    co_await guarded(m_logger, m_deviceInfo.saveTestAppVersion(),
                     QStringLiteral("update_app_cubit saveTestAppVersion error: "));
}

#include "moc_update_app_cubit.cpp"
