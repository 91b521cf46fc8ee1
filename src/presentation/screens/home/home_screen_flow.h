#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "core/utils/services/platform_service.h"
#include "data/models/config_model.h"
#include "presentation/bloc/server/server_state.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/bloc/vpn/vpn_state.h"

class AppLogger;
class ClockTimer;

// What the home screen reads and does, answered by the holders and services that own it. The
// signals say that the named holder has a new state.
class HomeScreenPorts : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual VpnState vpn() const = 0;
    virtual ServerState servers() const = 0;
    virtual SubscriptionInfoState subscription() const = 0;
    virtual bool ratingShouldShowPopup() const = 0;
    // Above 0 while a speed test or a configuration check drives the connection.
    virtual int speedtestProgress() const = 0;

    // Start-up.
    virtual QCoro::Task<> initializeSubscription() = 0;
    virtual QCoro::Task<> getServers(bool allowWhiteListSelection) = 0;
    virtual QCoro::Task<> getWebsiteMirror() = 0;
    virtual QCoro::Task<> initializeSubscriptionPlan() = 0;
    virtual QCoro::Task<> applyPromocode(QObject* view) = 0;
    virtual QCoro::Task<> initTrafficInfo() = 0;
    virtual void checkUnreadMessages() = 0;
    virtual QCoro::Task<> checkNotificationsAllowed() = 0;
    virtual QCoro::Task<> loadDevices() = 0;
    virtual QCoro::Task<> initDnsValue(bool isSubscriptionActive) = 0;
    virtual QCoro::Task<> showStartPopups(QObject* view) = 0;
    virtual void stopDiscountTimer() = 0;
    virtual void initDiscountTimer(std::chrono::seconds elapsed) = 0;
    virtual QCoro::Task<> initializeNotifications() = 0;

    // Popups: awaited until closed, or shown on top of whatever opens next.
    virtual QCoro::Task<> openPopup(QString name, QVariantMap arguments, PopupOptions options) = 0;
    virtual void showPopup(const QString& name, const QVariantMap& arguments,
                           const PopupOptions& options) = 0;

    // Reactions.
    virtual QCoro::Task<> selectWhiteListServer() = 0;
    virtual void connect(bool isSwitchToWhiteList) = 0;
    virtual void disconnect() = 0;
    virtual void resetShouldSwitchToWhiteListServer() = 0;
    virtual void checkRating() = 0;
    virtual void resetRating() = 0;
    virtual void clearUnavailableServerForPopup() = 0;
    virtual void clearCheckCanConnectError() = 0;
    virtual void clearServerError() = 0;
    virtual void saveConfigResults() = 0;
    virtual QCoro::Task<ConfigModel> getBestConfig() = 0;
    virtual void showWhiteListLimitPane() = 0;
    virtual void clearNoSubscriptionPopup() = 0;
    virtual QCoro::Task<bool> isEndSubscriptionPopupShown() = 0;
    virtual QCoro::Task<> saveEndSubscriptionPopupShown() = 0;

Q_SIGNALS:
    void vpnChanged();
    void serversChanged();
    void subscriptionChanged();
    void ratingChanged();
};

// The locator's holders and services.
class LocatorHomeScreenPorts : public HomeScreenPorts {
    Q_OBJECT

public:
    explicit LocatorHomeScreenPorts(QObject* parent = nullptr);

    VpnState vpn() const override;
    ServerState servers() const override;
    SubscriptionInfoState subscription() const override;
    bool ratingShouldShowPopup() const override;
    int speedtestProgress() const override;

    QCoro::Task<> initializeSubscription() override;
    QCoro::Task<> getServers(bool allowWhiteListSelection) override;
    QCoro::Task<> getWebsiteMirror() override;
    QCoro::Task<> initializeSubscriptionPlan() override;
    QCoro::Task<> applyPromocode(QObject* view) override;
    QCoro::Task<> initTrafficInfo() override;
    void checkUnreadMessages() override;
    QCoro::Task<> checkNotificationsAllowed() override;
    QCoro::Task<> loadDevices() override;
    QCoro::Task<> initDnsValue(bool isSubscriptionActive) override;
    QCoro::Task<> showStartPopups(QObject* view) override;
    void stopDiscountTimer() override;
    void initDiscountTimer(std::chrono::seconds elapsed) override;
    QCoro::Task<> initializeNotifications() override;

    QCoro::Task<> openPopup(QString name, QVariantMap arguments, PopupOptions options) override;
    void showPopup(const QString& name, const QVariantMap& arguments,
                   const PopupOptions& options) override;

    QCoro::Task<> selectWhiteListServer() override;
    void connect(bool isSwitchToWhiteList) override;
    void disconnect() override;
    void resetShouldSwitchToWhiteListServer() override;
    void checkRating() override;
    void resetRating() override;
    void clearUnavailableServerForPopup() override;
    void clearCheckCanConnectError() override;
    void clearServerError() override;
    void saveConfigResults() override;
    QCoro::Task<ConfigModel> getBestConfig() override;
    void showWhiteListLimitPane() override;
    void clearNoSubscriptionPopup() override;
    QCoro::Task<bool> isEndSubscriptionPopupShown() override;
    QCoro::Task<> saveEndSubscriptionPopupShown() override;
};

// The home screen's own work: the start-up in three awaited stages followed by the conflicting
// VPN notice, the start popups, the discount countdown and the system notifications; and the
// reactions to the holders' transitions (the white-list switch, the rating check after a
// connection, the error popups of a refused or failed connection, the plan popup of an
// unavailable server, the ended subscription). A reaction runs only on a change seen while the
// screen exists, never on the state found when it appears; work that ends after the screen is
// gone opens nothing.
//
// The home page is rebuilt whenever the navigation comes back to it, but its state belongs to
// the app's shell: one flow per app run (see HomeScreenState), started when "/home" is first
// built and kept while other pages show, so its reactions never miss a transition.
class HomeScreenFlow : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kRatingDelay{40};

    // What one change of the connection state asks of the screen.
    struct VpnReaction {
        bool switchToWhiteList = false;
        bool showVpnError = false;
        bool checkRatingLater = false;
        bool operator==(const VpnReaction&) const = default;
    };
    static VpnReaction vpnReaction(const VpnState& previous, const VpnState& next);

    // What the error reaction shows for a refused or failed connection.
    enum class VpnErrorAction {
        none,
        serverError,
        connectionError,
        trafficLimitPopup,
        whiteListLimitPane
    };
    static VpnErrorAction vpnErrorAction(const VpnState& vpn,
                                         const std::optional<ServerModel>& selectedServer,
                                         const SubscriptionInfoState& subscription,
                                         int speedtestProgress);

    // The flow of this app run over the locator's holders, created and started on the first
    // call; it ends with the app's router.
    static HomeScreenFlow& forApp();

    // Over `ports` (not owned); `autoStart` false leaves start-up to initialize().
    HomeScreenFlow(AppLogger& logger, HomeScreenPorts& ports, bool autoStart,
                   QObject* parent = nullptr);
    ~HomeScreenFlow() override;

    // The start-up sequence. Never throws.
    QCoro::Task<> initialize();
    // Whether the start-up sequence has ended (startUpFinished tells when).
    bool hasFinishedStartUp() const { return m_startUpFinished; }

Q_SIGNALS:
    void startUpFinished();

private:
    void attach();
    void onVpnChanged();
    void onServersChanged();
    void onSubscriptionChanged();
    void onRatingChanged();

    QCoro::Task<> runMainStages();
    QCoro::Task<> runAdditionalSteps();
    QCoro::Task<> checkDiscountTimer();
    QCoro::Task<> initializeNotifications();
    void checkHaveOtherActiveVpn();

    QCoro::Task<> trySwitchToWhiteListServer();
    QCoro::Task<> showExtendedServerPopup();
    QCoro::Task<> showRatingPopup();
    QCoro::Task<> showVpnError();
    QCoro::Task<> showServerError();
    void showConnectionError();
    QCoro::Task<> showEndSubscriptionPopup();
    void scheduleRatingCheck();

    HomeScreenFlow(AppLogger& logger, std::unique_ptr<HomeScreenPorts> ports, QObject* parent);

    AppLogger& m_logger;
    std::unique_ptr<HomeScreenPorts> m_ownedPorts;
    HomeScreenPorts& m_ports;
    VpnState m_lastVpn;
    std::optional<ServerModel> m_lastUnavailable;
    bool m_lastNoSubscription = false;
    bool m_lastRating = false;
    std::vector<std::unique_ptr<ClockTimer>> m_ratingTimers;
    bool m_startUpFinished = false;
};

// The home page's handle on the flow of this app run: the page declares `HomeScreenState {}`,
// which starts the flow the first time any home page is built.
class HomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HomeScreenState(QObject* parent = nullptr);
};
