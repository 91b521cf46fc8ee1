#pragma once

#include <functional>

#include "core/utils/update/installer_verifier.h"
#include "presentation/bloc/update/update_app_cubit.h"

// The Windows way to install an update: the installer is downloaded beside the executable,
// its signature checked, and a small script started that installs it once the app has ended
// and then starts the app again. Leftovers of the last update go when the holder is made.
class UpdateWindowsAppCubit : public UpdateAppCubit {
    Q_OBJECT

public:
    static inline const QString kAppExecutableName = QStringLiteral("RuvaDid.exe");

    UpdateWindowsAppCubit(AppLogger& logger, AppVersionRepository& appVersion,
                          DeviceInfoRepository& deviceInfo, PopupRepository& popups,
                          InstallerVerifier& verifier, CommandRunner& commands,
                          QObject* parent = nullptr);

    // Ends the process with the given exit code (replaced by tests).
    void setProcessExit(std::function<void(int)> exit) { m_exit = std::move(exit); }

    // Downloads the installer, checks it, starts the updater script and ends the app. Any
    // failure ends in the error state; an installer that fails the check is deleted, and so is
    // one whose update was cancelled before the script started.
    QCoro::Task<> initUpdate() override;

    static QString installerPath();
    static QString scriptPath();

private:
    // `run` is the update run the installer was downloaded in; a cancel since stops the steps.
    QCoro::Task<> runUpdaterAndRestart(QString installer, quint64 run);
    QCoro::Task<> writeScriptAndStart(QString installer, quint64 run);
    void refuseInstaller(const QString& installer, const QString& reason);
    // The update was cancelled after its download: the installer (and a script) it left go.
    void dropCancelledInstaller(const QString& installer);
    void deleteOldUpdateFiles();

    InstallerVerifier& m_verifier;
    // The checked installer, held from its first check until the script has been launched.
    std::unique_ptr<InstallerVerifier::Hold> m_heldInstaller;
    CommandRunner& m_commands;
    std::function<void(int)> m_exit;
};
