#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/server/server_state.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/bloc/vpn/vpn_state.h"

class AdaptiveScreenCubit;
class AppCubit;
class AppLogger;
class AppRouter;
class ChatCubit;
class ClockTimer;
class DeeplinkCubit;
class DiscountTimerCubit;
class DnsCubit;
class PurchaseCubit;
class RatingCubit;
class ServerCubit;
class SpeedtestCubit;
class StartPopupSequence;
class SubaccountCubit;
class SubscriptionInfoCubit;
class VpnCubit;

// The home screen's own work: the start-up in three awaited stages followed by the conflicting
// VPN notice, the start popups, the discount countdown and the system notifications; and the
// reactions to the holders' transitions (the white-list switch, the rating check after a
// connection, the error popups of a refused or failed connection, the plan popup of an
// unavailable server, the ended subscription). A reaction runs only on a change seen while the
// flow listens, never on the state found when it began to; work that ends after the flow is
// gone opens nothing.
//
// The home page is rebuilt whenever the navigation comes back to it, but its state belongs to
// the app's shell: one flow per app run, the locator's, started when "/home" is first built
// (see HomeScreenStarter) and kept while other pages show, so its reactions never miss a
// transition.
class HomeScreenFlow : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kRatingDelay{40};

    // What the screen reads and drives. The popups and the system notifications go through the
    // platform services.
    struct Holders {
        VpnCubit& vpn;
        ServerCubit& servers;
        SubscriptionInfoCubit& subscription;
        RatingCubit& rating;
        SpeedtestCubit& speedtest;
        AppCubit& app;
        PurchaseCubit& purchase;
        DeeplinkCubit& deeplink;
        ChatCubit& chat;
        SubaccountCubit& subaccounts;
        DnsCubit& dns;
        StartPopupSequence& startPopups;
        DiscountTimerCubit& discountTimer;
        AdaptiveScreenCubit& adaptiveScreen;
        // Where the error popups stand: one whose failure is over is taken out.
        AppRouter& router;
    };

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
        diskFull,
        trafficLimitPopup,
        whiteListLimitPane
    };
    // The full disk's popup, in English or Russian, and the line sent in front of its logs.
    static QString diskFullTitle(bool russian);
    static QString diskFullMessage(bool russian);
    static inline const QString kDiskFullLogText = QStringLiteral("DISK FULL");
    static VpnErrorAction vpnErrorAction(const VpnState& vpn,
                                         const std::optional<ServerModel>& selectedServer,
                                         const SubscriptionInfoState& subscription,
                                         int speedtestProgress);

    // Idle until start() or listen(): the locator may build it before any home page exists.
    HomeScreenFlow(AppLogger& logger, Holders holders, QObject* parent = nullptr);
    ~HomeScreenFlow() override;

    // Listens and runs the start-up sequence, the first time only.
    void start();
    // Reacts to the holders' changes from now on, without the start-up (once; start() does it).
    void listen();
    // The start-up sequence. Never throws.
    QCoro::Task<> initialize();
    // Whether the start-up sequence has ended (startUpFinished tells when).
    bool hasFinishedStartUp() const { return m_startUpFinished; }

Q_SIGNALS:
    void startUpFinished();

private:
    void onVpnChanged();
    void onServersChanged();
    void onSubscriptionChanged();
    void onRatingChanged();

    QCoro::Task<> runMainStages();
    QCoro::Task<> runAdditionalSteps();
    QCoro::Task<> checkDiscountTimer();
    QCoro::Task<> initializeNotifications();
    void checkHaveOtherActiveVpn();
    // On top of whatever opens next, not awaited.
    static void showPopup(const QString& name, const QVariantMap& arguments);

    QCoro::Task<> trySwitchToWhiteListServer();
    QCoro::Task<> showExtendedServerPopup();
    QCoro::Task<> showRatingPopup();
    QCoro::Task<> showVpnError();
    QCoro::Task<> showServerError();
    void showConnectionError();
    void showDiskFullError();
    // The connection is up again: the popups that report its failure say something untrue.
    void closeConnectionFailurePopups();
    QCoro::Task<> showEndSubscriptionPopup();
    void scheduleRatingCheck();

    AppLogger& m_logger;
    Holders m_holders;
    bool m_listening = false;
    bool m_started = false;
    VpnState m_lastVpn;
    std::optional<ServerModel> m_lastUnavailable;
    bool m_lastNoSubscription = false;
    bool m_lastRating = false;
    std::vector<std::unique_ptr<ClockTimer>> m_ratingTimers;
    bool m_startUpFinished = false;
};

// The home page's handle on the flow of this app run: the page declares `HomeScreenStarter {}`,
// which starts the locator's flow the first time any home page is built.
class HomeScreenStarter : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HomeScreenStarter(QObject* parent = nullptr);
};
