#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"
#include "data/models/subscription_info_model.h"
#include "presentation/bloc/cubit.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/bloc/vpn/vpn_engine_notices.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class AuthRepository;
class ClockTimer;
class PaymentRepository;
class PopupRepository;
class SubaccountRepository;
class SubscriptionRepository;

// The only writer of SubscriptionInfoState: loads the subscription record (cached, then fresh),
// derives what the screens and the purchase flow read, keeps the device-membership and traffic
// timers, answers the expiring/ended popup rules and starts the purchase flow. It is also the
// connection engine's subscription notice.
class SubscriptionInfoCubit : public CUBIT_BASE(SubscriptionInfoState),
                              public VpnSubscriptionNotice,
                              public LocatorSingleton<SubscriptionInfoCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(SubscriptionInfoState state READ state NOTIFY stateChanged)

public:
    static constexpr std::chrono::seconds kStatusCheckInterval{60};
    static constexpr std::chrono::seconds kTrafficInterval{60};
    // A load still running after this long is told to the user (isLoadOverdue): the time one
    // request may wait for its answer, after which the client tries other ways on its own.
    static constexpr std::chrono::seconds kLoadOverdue{15};

    SubscriptionInfoCubit(AppLogger& logger, SubscriptionRepository& subscriptions,
                          PaymentRepository& payments, AuthRepository& auth,
                          SubaccountRepository& subaccounts, PopupRepository& popups,
                          QObject* parent = nullptr);
    ~SubscriptionInfoCubit() override;

    // Loads and applies the record: at app start the cached one first, then a fresh one. Quest
    // flags are taken only on an account change or at app start. Never throws.
    QCoro::Task<> initializeActualSubscriptionInfo(bool isAccountChanged = false,
                                                   bool isAppStart = false);
    // The same load for callers that must know its outcome (sign-in): true once loaded.
    QCoro::Task<bool> loadSubscription(bool isAccountChanged);

    QCoro::Task<> initTrafficInfo();
    QCoro::Task<> updateTrafficInfo();

    // True when the expiring popup is due: not a demo plan, 0 to 2 days left and not yet shown
    // on today's server day.
    QCoro::Task<bool> checkIsSubscriptionExpiring();
    // True when the ended popup is due: not active, not a demo, and not shown since the last
    // active record.
    QCoro::Task<bool> checkIsSubscriptionEnded();
    QCoro::Task<> saveExpiringSubscriptionLastShownDay();
    QCoro::Task<std::optional<QString>> getExpiringSubscriptionLastShownDay();
    QCoro::Task<> saveIsEndSubscriptionPopupShown(bool value);
    QCoro::Task<bool> getIsEndSubscriptionPopupShown();

    Q_INVOKABLE void setShouldShowNoSubscriptionPopup(bool value) override;
    // The terms popup until they are accepted, then the payment-method choice; resolves to the
    // popup's result once it is closed.
    Q_INVOKABLE QCoro::QmlTask startPurchase() { return startOperation(openPurchasePopup()); }
    // True only when the backend took the acceptance.
    QCoro::Task<bool> acceptTos();
    // True once the backend stopped the recurring payment; a failure is logged and answers false.
    QCoro::Task<bool> cancelSubscription();
    // True once the backend renewed the recurring payment; a failure is logged and answers false.
    QCoro::Task<bool> restoreSubscription();
    // The same two, answering the failure's text (none on success) for the view to show.
    QCoro::Task<std::optional<QString>> cancelSubscriptionFailure();
    QCoro::Task<std::optional<QString>> restoreSubscriptionFailure();
    Q_INVOKABLE void setHaveDiscount();
    // A developer's server time; none removes it.
    void saveTestServerTime(std::optional<qint64> seconds);

    Q_INVOKABLE void setIsRollAvailable(bool value);
    Q_INVOKABLE void incrementDaysSeries();
    Q_INVOKABLE void resetDaysSeries();
    Q_INVOKABLE void markQuestChallengeIsCompleted(ModelEnums::QuestChallenge challenge);

    Q_INVOKABLE QCoro::QmlTask startInitializeActualSubscriptionInfo(bool isAccountChanged = false,
                                                                     bool isAppStart = false) {
        return startOperation(initializeActualSubscriptionInfo(isAccountChanged, isAppStart));
    }
    Q_INVOKABLE QCoro::QmlTask startInitTrafficInfo() { return startOperation(initTrafficInfo()); }
    Q_INVOKABLE QCoro::QmlTask startUpdateTrafficInfo() {
        return startOperation(updateTrafficInfo());
    }
    // Resolve to whether the backend took the request.
    Q_INVOKABLE QCoro::QmlTask startAcceptTos() { return startOperation(acceptTos()); }
    // Resolve to null once the backend took the request, else to the failure's text.
    Q_INVOKABLE QCoro::QmlTask startCancelSubscription() {
        return startOperation(cancelSubscriptionFailure());
    }
    Q_INVOKABLE QCoro::QmlTask startRestoreSubscription() {
        return startOperation(restoreSubscriptionFailure());
    }

    bool isStatusCheckRunning() const;
    bool isTrafficTimerRunning() const;

    // While nobody can see the app and no connection runs, the minute polls (device membership,
    // traffic) wait instead of waking the process: their timers stop. On resume a poll that came
    // due meanwhile runs at once, and the timers start again.
    void setPollsPaused(bool paused);
    bool arePollsPaused() const { return m_pollsPaused; }

protected:
    void onClose() override;

private:
    QCoro::Task<bool> load(bool isAccountChanged, bool isAppStart);
    QCoro::Task<> loadRecords(bool isAccountChanged, bool isAppStart, bool* loaded);
    // Runs `operation`, setting `*diskFull` when it fails for want of disk space; the failure
    // goes on to the caller.
    static QCoro::Task<> noteDiskFull(QCoro::Task<> operation, bool* diskFull);
    QCoro::Task<> saveSubscriptionData(SubscriptionInfoModel record, bool isAccountChanged);
    QCoro::Task<> startStatusCheckTimer();
    QCoro::Task<> statusCheckTick();
    QCoro::Task<> checkDeviceStatus();
    QCoro::Task<> checkDeviceMembership(bool* signedOut);
    QCoro::Task<> loadTrafficInfo();
    QCoro::Task<> refreshTrafficInfo();
    QCoro::Task<> sendTosAcceptance(bool* accepted);
    QCoro::Task<QVariant> openPurchasePopup();
    QCoro::Task<> trafficTick();
    void startTrafficTimer();
    void startStatusTimer();
    void onUpdateQuestsInfo(QuestsInfoModel quests);
    // "subscription_info_cubit <operation> error: ".
    static QString logTextOf(const QString& operation);

    AppLogger& m_logger;
    SubscriptionRepository& m_subscriptions;
    PaymentRepository& m_payments;
    AuthRepository& m_auth;
    SubaccountRepository& m_subaccounts;
    PopupRepository& m_popups;
    std::unique_ptr<ClockTimer> m_statusTimer;
    std::unique_ptr<ClockTimer> m_trafficTimer;
    std::unique_ptr<ClockTimer> m_overdueTimer;
    // Names the latest load; only its own end clears the overdue flag.
    quint64 m_load = 0;
    bool m_pollsPaused = false;
    // A timer that should run but waits for the resume.
    bool m_statusWaiting = false;
    bool m_trafficWaiting = false;
    // When each poll last ran or its timer started (ms since the epoch, the app's clock).
    qint64 m_lastStatusPoll = 0;
    qint64 m_lastTrafficPoll = 0;
};
