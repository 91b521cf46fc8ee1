#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/datasource/remote/event_stream.h"
#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/update/update_app_state.h"

class AppLogger;
class AppVersionRepository;
class CommandRunner;
class DeviceInfoRepository;
class InstallerVerifier;
class PopupRepository;

// Keeps the app up to date: compares the running version with the latest one the backend
// announces and downloads the installer with a progress percentage. What happens with the
// installer is the platform variant's part (UpdateWindowsAppCubit, the only one).
class UpdateAppCubit : public CUBIT_BASE(UpdateAppState), public LocatorSingleton<UpdateAppCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(UpdateAppState state READ state NOTIFY stateChanged)

public:
    static inline const QString kInstallerBaseName = QStringLiteral("vovezaz_update_installer");

    // The holder the app uses: the Windows variant.
    static std::unique_ptr<UpdateAppCubit> createForPlatform(
        AppLogger& logger, AppVersionRepository& appVersion, DeviceInfoRepository& deviceInfo,
        PopupRepository& popups, InstallerVerifier& verifier, CommandRunner& commands);

    ~UpdateAppCubit() override;

    // 1 when `other` is newer than `current`, -1 when older, 0 when equal; versions are dotted
    // whole numbers, a missing part counting as 0. Throws AppException when a part is not a
    // whole number.
    static int compareVersions(const QString& current, const QString& other);

    QCoro::Task<> checkAppVersion();
    // Downloads, checks and installs the update the platform's way; failures end in the error
    // state.
    virtual QCoro::Task<> initUpdate() = 0;
    // Downloads updateLink to `savePath`; true once the whole file is in place. False without a
    // link, when the download fails (the state then shows the error) or when it was cancelled.
    QCoro::Task<bool> downloadUpdate(QString savePath);
    // The way out of a running update: stops the download (its partial file goes with it) or
    // the installation that follows it, and puts the state back as it was before the update
    // started. Nothing while no update runs.
    Q_INVOKABLE void cancelUpdate();

    Q_INVOKABLE void togglePopupAsShown(bool isShown);
    Q_INVOKABLE void markErrorAsShown();
    // The website's download page instead of the in-app update.
    QCoro::Task<> redirectToSiteDownloadPage();
    Q_INVOKABLE void togglePopupIsShowing();
    QCoro::Task<> saveTestAppVersion();

    Q_INVOKABLE QCoro::QmlTask startInitUpdate() { return startOperation(initUpdate()); }
    Q_INVOKABLE QCoro::QmlTask startRedirectToSiteDownloadPage() {
        return startOperation(redirectToSiteDownloadPage());
    }
    Q_INVOKABLE QCoro::QmlTask startSaveTestAppVersion() {
        return startOperation(saveTestAppVersion());
    }

Q_SIGNALS:
    void downloadEnded();

protected:
    UpdateAppCubit(QString typeName, AppLogger& logger, AppVersionRepository& appVersion,
                   DeviceInfoRepository& deviceInfo, PopupRepository& popups,
                   QObject* parent = nullptr);

    void onClose() override;
    // Changes with every update started or cancelled: an installation step that finds it changed
    // since its download ended stops.
    quint64 updateRun() const { return m_downloadSerial; }

    AppLogger& m_logger;

private:
    QCoro::Task<> readVersions();
    QCoro::Task<bool> checkShouldUpdate();
    QCoro::Task<bool> checkHasUpdated(QString runningVersion);
    QCoro::Task<> rememberVersion(QString runningVersion, bool popupShown);
    void endDownload(quint64 download, bool completed);

    AppVersionRepository& m_appVersion;
    DeviceInfoRepository& m_deviceInfo;
    PopupRepository& m_popups;
    EventStream<int>::Subscription m_download;
    quint64 m_downloadSerial = 0;
    std::optional<bool> m_downloadOutcome;
    QString m_downloadError;
    // The state when the running update started, which a cancel restores.
    UpdateAppState m_beforeUpdate;
};
