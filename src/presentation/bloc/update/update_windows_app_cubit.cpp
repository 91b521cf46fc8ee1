/*
 * Installs a downloaded update on Windows: it fetches the installer, verifies its signature,
 * writes an updater script, verifies again, launches the script through cmd and quits the
 * application. After each wait, the steps check that the object is alive and open, and the steps
 * after the download also compare the run number, so a cancelled update stops at the next check.
 * Refused and cancelled installers are deleted, and a failed step ends in the error state.
 * Leftovers of an earlier update are removed on construction.
 */
#include "presentation/bloc/update/update_windows_app_cubit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>

#include "core/utils/errors.h"
#include "core/utils/files/atomic_file.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/process/command_runner.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/update/installer_verifier.h"
#include "core/utils/update/updater_script.h"

UpdateWindowsAppCubit::UpdateWindowsAppCubit(AppLogger& logger, AppVersionRepository& appVersion,
                                             DeviceInfoRepository& deviceInfo,
                                             PopupRepository& popups, InstallerVerifier& verifier,
                                             CommandRunner& commands, QObject* parent)
    : UpdateAppCubit(QStringLiteral("UpdateWindowsAppCubit"), logger, appVersion, deviceInfo,
                     popups, parent),
      m_verifier(verifier),
      m_commands(commands),
      m_exit([](int code) { QCoreApplication::exit(code); }) {
    // Runs at construction, before an update can write new files to the same paths.
    deleteOldUpdateFiles();
}

QString UpdateWindowsAppCubit::installerPath() {
    return PlatformService::fileSavingPath(kInstallerBaseName + QStringLiteral(".exe"));
}

QString UpdateWindowsAppCubit::scriptPath() {
    return PlatformService::fileSavingPath(updater_script::kFileName);
}

QCoro::Task<> UpdateWindowsAppCubit::initUpdate() {
    QPointer<UpdateWindowsAppCubit> self(this);
    const QString installer = installerPath();
    const bool downloaded = co_await downloadUpdate(installer);
    if (!self || isClosed() || !downloaded) co_return;
    // Read after the download because downloadUpdate itself raises the number. From here on, a
    // difference means that the update was cancelled or another one started.
    const quint64 run = updateRun();

    // Nothing runs a file that is not signed by the update publisher.
    InstallerVerifier::Verdict verdict = co_await m_verifier.verify(installer);
    if (!self || isClosed()) co_return;
    if (run != updateRun()) {
        dropCancelledInstaller(installer);
        co_return;
    }
    if (!verdict.trusted) {
        refuseInstaller(installer, verdict.failure);
        co_return;
    }
    // Kept in a member, not in the local verdict, so that the refuse and cancel paths can release
    // it before they delete the file.
    m_heldInstaller = std::move(verdict.hold);
    co_await runUpdaterAndRestart(installer, run);
    if (self) m_heldInstaller.reset();
}

QCoro::Task<> UpdateWindowsAppCubit::runUpdaterAndRestart(QString installer, quint64 run) {
    QPointer<UpdateWindowsAppCubit> self(this);
    const std::optional<QString> failure =
        co_await guarded(m_logger, writeScriptAndStart(std::move(installer), run),
                         QStringLiteral("update_app_cubit _runUpdaterAndRestart error: "));
    // A cancelled run shows no error, as cancelUpdate has already put the state back.
    if (!failure || !self || isClosed() || run != updateRun()) co_return;
    emit(state().copyWith({.isLoadingUpdateFile = false, .isError = true}));
}

QCoro::Task<> UpdateWindowsAppCubit::writeScriptAndStart(QString installer, quint64 run) {
    QPointer<UpdateWindowsAppCubit> self(this);
    const QString appFolder = co_await PlatformService::getAppDirectory();
    if (!self || isClosed()) co_return;
    const QString script = scriptPath();
    // The paths go into the script with the platform's separators, so on Windows "C:/App/x.exe" is
    // written as "C:\App\x.exe".
    const QByteArray text = updater_script::build(
        QDir::toNativeSeparators(installer), QDir::toNativeSeparators(appFolder),
        QDir::toNativeSeparators(QDir(appFolder).filePath(kAppExecutableName)));
    // Written before the second verification, which leaves only the launch between that check and
    // the start.
    writeFileAtomicallyOrThrow(script, text);
    // cmd expands "%name%" on its command line even inside quotes, with no escape there.
    if (script.contains(u'%'))
        throw AppException(QStringLiteral("The updater script's path cannot be passed to cmd: ") +
                           script);

    // Checked again right before the start; on Windows the file stays open without write access
    // for others until the script has been launched.
    InstallerVerifier::Verdict again = co_await m_verifier.verify(installer);
    // The second verdict lives to the end of this function, so whatever hold it carries lasts
    // through the launch below.
    if (!self || isClosed()) co_return;
    if (run != updateRun()) {
        dropCancelledInstaller(installer);
        co_return;
    }
    if (!again.trusted) {
        refuseInstaller(installer, again.failure);
        co_return;
    }
    // start takes its first quoted argument as a window title. The empty argument fills that
    // place, so a quoted script path is not mistaken for the title.
    const QString program = QStringLiteral("cmd.exe");
    const QStringList arguments{QStringLiteral("/c"), QStringLiteral("start"), QString(),
                                QDir::toNativeSeparators(script)};
    // start returns without waiting for the script, so the exit code tells whether the launch
    // worked, not how the update ended.
    const CommandResult result = co_await m_commands.run(program, arguments);
    if (!self || isClosed()) co_return;
    // The application quits only after a successful launch. Any other code throws, and
    // runUpdaterAndRestart turns that into the error state while the application keeps running.
    if (result.exitCode == 0) {
        m_exit(0);
        co_return;
    }
    throw AppException(
        QStringLiteral("The updater script did not start (exit code %1)").arg(result.exitCode));
}

void UpdateWindowsAppCubit::refuseInstaller(const QString& installer, const QString& reason) {
    // Released before the deletion, since Windows can refuse to delete a file that is still held
    // open.
    m_heldInstaller.reset();
    reportFailure(m_logger, QStringLiteral("update_app_cubit installer refused: "), reason);
    // A file that is already gone counts as deleted. A failed deletion is only logged, and the
    // error state still goes out.
    if (QFile::exists(installer) && !QFile::remove(installer))
        m_logger.error(QStringLiteral("update_app_cubit cannot delete the refused installer ") +
                       installer);
    emit(state().copyWith({.isLoadingUpdateFile = false, .isError = true}));
}

// Leaves the state alone, because the cancel or the newer run has already set it. It can be called
// before a script was written, so a file that does not exist is passed over.
void UpdateWindowsAppCubit::dropCancelledInstaller(const QString& installer) {
    m_heldInstaller.reset();
    for (const QString& file : {installer, scriptPath()}) {
        if (QFile::exists(file) && !QFile::remove(file))
            m_logger.error(QStringLiteral("update_app_cubit cannot delete ") + file +
                           QStringLiteral(" of the cancelled update"));
    }
}

void UpdateWindowsAppCubit::deleteOldUpdateFiles() {
    try {
        const QString installer = installerPath();
        const QString script = scriptPath();
        // Only the pair is a finished update's leftover.
        if (!QFile::exists(installer) || !QFile::exists(script)) return;
        // The installer goes first: if it cannot be deleted, the script stays too, and the next
        // start finds the pair and tries again.
        if (!QFile::remove(installer))
            throw AppException(QStringLiteral("Cannot delete ") + installer);
        if (!QFile::remove(script)) throw AppException(QStringLiteral("Cannot delete ") + script);
    } catch (...) {
        // Failures are logged and not passed on, so old files that cannot be deleted do not keep
        // the object from being constructed.
        m_logger.error(QStringLiteral("update_app_cubit _deleteOldUpdateFiles failed ") +
                       describeCurrentException());
    }
}

#include "moc_update_windows_app_cubit.cpp"
