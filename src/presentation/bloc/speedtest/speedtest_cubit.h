#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <optional>

#include "data/datasource/remote/event_stream.h"
#include "data/models/app_values.h"
#include "data/models/chat_models.h"
#include "data/models/config_model.h"
#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/speedtest/speedtest_state.h"

class AppLogger;
class AuthRepository;
class FeedBackRepository;
class ServerRepository;
class SpeedtestRepository;
class SubscriptionRepository;
class VpnCubit;

// What the diagnostics need of the adaptive layout: the settings side panel closes before the
// configuration check's dialog opens.
class SettingsPanelControl {
public:
    virtual ~SettingsPanelControl() = default;
    virtual void resetSettingsWidget() = 0;
};

// Where the diagnostics download from.
struct SpeedtestAddresses {
    QString speedtestFile;      // about 100 MB, for the speed test
    QString configCheckObject;  // about 1 MB, once per variant of the configuration check

    // The build-time addresses.
    static SpeedtestAddresses fromSettings();
};

// The two diagnostics that support asks for: the speed test (a large download through the
// tunnel) and the configuration check (every test variant the backend offers for the selected
// server, one after the other, the fastest kept as the best configuration that later connects
// send). Both drive the connection through VpnCubit in its connection-check mode and write
// their results to text files beside the executable for the support chat.
//
// Only one diagnostic runs at a time: starting one, pausing or cancelling retires the run in
// progress, which then ends without touching the state or the connection again.
class SpeedtestCubit : public CUBIT_BASE(SpeedtestState), public LocatorSingleton<SpeedtestCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(SpeedtestState state READ state NOTIFY stateChanged)
    // The user's contact for support, prefilled from the preferences.
    Q_PROPERTY(QString contactText READ contactText WRITE setContactText NOTIFY contactTextChanged)

public:
    static inline const QString kDownloadFileName = QStringLiteral("speedtest");
    static inline const QString kSpeedtestResultFileName = QStringLiteral("speedtest_result.txt");
    static inline const QString kConfigCheckResultFileName =
        QStringLiteral("config_check_result.txt");
    // How long a diagnostic gives the tunnel to come up before it counts as failed.
    static constexpr std::chrono::milliseconds kConnectionWait{15000};
    static constexpr std::chrono::milliseconds kDisconnectDelay{1000};
    static constexpr std::chrono::milliseconds kDeleteDownloadDelay{2000};
    // Longest wait for the core to report its end after a disconnect (real time).
    static constexpr std::chrono::milliseconds kStatusWait{5000};

    SpeedtestCubit(AppLogger& logger, FeedBackRepository& feedBackRepository,
                   SpeedtestRepository& speedtestRepository,
                   SubscriptionRepository& subscriptionRepository, VpnCubit& vpnCubit,
                   AuthRepository& authRepository, ServerRepository& serverRepository,
                   SpeedtestAddresses addresses, SettingsPanelControl* settingsPanel = nullptr,
                   QObject* parent = nullptr);
    ~SpeedtestCubit() override;

    // Fills the contact field, the stored position and best variant and the variants to check.
    QCoro::Task<> init();
    // The stored best variant, or the default configuration.
    QCoro::Task<ConfigModel> getBestConfig();

    QCoro::Task<> runSpeedtest();
    QCoro::Task<> cancelSpeedtest();
    QCoro::Task<> runConfigCheck();
    // Pause (resumable where it stopped) or cancel.
    QCoro::Task<> stopConfigCheck(bool isCancel = false);
    QCoro::Task<> restoreDefaultConfig();
    // Stores the check's best variant and position when at least one variant was passed.
    QCoro::Task<> saveConfigResults(bool isFinished = false);
    Q_INVOKABLE void setShouldToggleVpn(bool value);
    Q_INVOKABLE void resetState();

    // Write the result file beside the executable and give it as a chat attachment; a file that
    // cannot be written is an error.
    QCoro::Task<ChatAttachmentModel> getSpeedtestResult();
    QCoro::Task<ChatAttachmentModel> getConfigCheckResult();
    QCoro::Task<> deleteSpeedtestResultFile();
    QCoro::Task<> deleteConfigCheckResultFile();

    QCoro::Task<> openSpeedtestCheck();
    QCoro::Task<> openConfigCheckPopup();

    QString contactText() const { return m_contactText; }
    void setContactText(const QString& text);

    SpeedtestAddresses addresses() const { return m_addresses; }
    // A diagnostic's download is under way.
    bool isDownloading() const { return m_activeDownload != 0 && !m_downloadOutcome; }

    Q_INVOKABLE QCoro::QmlTask startInit() { return startOperation(init()); }
    Q_INVOKABLE QCoro::QmlTask startRestoreDefaultConfig() {
        return startOperation(restoreDefaultConfig());
    }
    Q_INVOKABLE QCoro::QmlTask startOpenSpeedtestCheck() {
        return startOperation(openSpeedtestCheck());
    }
    Q_INVOKABLE QCoro::QmlTask startOpenConfigCheckPopup() {
        return startOperation(openConfigCheckPopup());
    }

Q_SIGNALS:
    void contactTextChanged();
    // A download's wait may be over (it ended, failed or was cancelled).
    void downloadEnded();

protected:
    void onClose() override;

private:
    enum class DownloadOutcome { success, failed, cancelled };

    // The parts of the operations above that may fail; each operation runs its part through
    // guarded(). A run's part rethrows only while the run is current.
    QCoro::Task<> loadSettings();
    QCoro::Task<> measureSpeed(quint64 run);
    QCoro::Task<> checkVariants(quint64 run);
    QCoro::Task<> storeConfigResults(bool isFinished);
    QCoro::Task<> interruptConfigCheck(bool isCancel);
    QCoro::Task<> storeDefaultConfig();

    // The connection step: true when the tunnel is up after the wait. Gives up (false) when the
    // run was retired meanwhile.
    QCoro::Task<bool> setVpnConnection(quint64 run, std::optional<ConfigModel> variant);
    QCoro::Task<> setIsError(quint64 run, bool isConfigCheck);
    QCoro::Task<> disconnectVpn(quint64 run);
    QCoro::Task<> disconnectAndWait();
    QCoro::Task<DownloadOutcome> downloadFile(quint64 run, std::optional<ConfigModel> variant);
    void onDownloadEvent(quint64 download, const std::optional<ConfigModel>& variant,
                         const SpeedtestResult& event);
    void onDownloadError(quint64 download, const std::optional<ConfigModel>& variant,
                         std::exception_ptr error);
    void onDownloadDone(quint64 download, const std::optional<ConfigModel>& variant);
    void endDownload(quint64 download, DownloadOutcome outcome);
    void cancelDownload();
    void moveToNextVariant(int index, int count);
    QCoro::Task<> finishCheck(quint64 run);
    void deleteDownloadFileLater();
    QCoro::Task<> deleteDownloadFile(QString path);
    QCoro::Task<ChatAttachmentModel> writeResult(QString fileName, QString text);
    QCoro::Task<QString> selectedServerLocation();
    QCoro::Task<> deleteResultFile(QString fileName);

    quint64 startRun() { return m_activeRun = ++m_runSerial; }
    void retireRun() { m_activeRun = 0; }
    bool isCurrent(quint64 run) const { return run != 0 && run == m_activeRun; }
    int totalProgress(int percent, std::optional<int> configNumber = std::nullopt) const;

    AppLogger& m_logger;
    FeedBackRepository& m_feedBackRepository;
    SpeedtestRepository& m_speedtestRepository;
    SubscriptionRepository& m_subscriptionRepository;
    VpnCubit& m_vpnCubit;
    AuthRepository& m_authRepository;
    ServerRepository& m_serverRepository;
    SpeedtestAddresses m_addresses;
    SettingsPanelControl* m_settingsPanel;

    QString m_contactText;
    QString m_downloadPath;
    quint64 m_runSerial = 0;
    quint64 m_activeRun = 0;  // 0: no diagnostic runs
    EventStream<SpeedtestResult>::Subscription m_download;
    quint64 m_downloadSerial = 0;
    quint64 m_activeDownload = 0;
    std::optional<DownloadOutcome> m_downloadOutcome;
    std::exception_ptr m_downloadFailure;  // the last failed download's failure
};
