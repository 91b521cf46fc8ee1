#pragma once

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "data/models/model_enums.h"
#include "data/models/subscription_info_model.h"
#include "presentation/bloc/cubit.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/bloc/vpn/vpn_holder_ports.h"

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
class SubscriptionInfoCubit : public Cubit<SubscriptionInfoState>, public VpnSubscriptionNotice {
    Q_OBJECT
    Q_PROPERTY(SubscriptionInfoState state READ state NOTIFY stateChanged)

public:
    static constexpr std::chrono::seconds kStatusCheckInterval{60};
    static constexpr std::chrono::seconds kTrafficInterval{60};
    static inline const QString kTosPopup = QStringLiteral("TosPopup");
    static inline const QString kPaymentMethodPopup = QStringLiteral("SelectPaymentMethodPopup");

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
    // The terms popup until they are accepted, then the payment-method choice.
    Q_INVOKABLE void startPurchase();
    // True only when the backend took the acceptance.
    QCoro::Task<bool> acceptTos();
    QCoro::Task<bool> cancelSubscription();
    QCoro::Task<> restoreSubscription();
    Q_INVOKABLE void setHaveDiscount();
    // A developer's server time; none removes it.
    void saveTestServerTime(std::optional<qint64> seconds);

    Q_INVOKABLE void setIsRollAvailable(bool value);
    Q_INVOKABLE void incrementDaysSeries();
    Q_INVOKABLE void resetDaysSeries();
    Q_INVOKABLE void markQuestChallengeIsCompleted(ModelEnums::QuestChallenge challenge);

    bool isStatusCheckRunning() const;
    bool isTrafficTimerRunning() const;

protected:
    void onClose() override;

private:
    QCoro::Task<bool> load(bool isAccountChanged, bool isAppStart);
    QCoro::Task<> saveSubscriptionData(SubscriptionInfoModel record, bool isAccountChanged);
    QCoro::Task<> startStatusCheckTimer();
    QCoro::Task<> statusCheckTick();
    QCoro::Task<> checkDeviceStatus();
    QCoro::Task<> trafficTick();
    void onUpdateQuestsInfo(QuestsInfoModel quests);
    void reportFailure(const QString& operation, const QString& failure);

    AppLogger& m_logger;
    SubscriptionRepository& m_subscriptions;
    PaymentRepository& m_payments;
    AuthRepository& m_auth;
    SubaccountRepository& m_subaccounts;
    PopupRepository& m_popups;
    std::unique_ptr<ClockTimer> m_statusTimer;
    std::unique_ptr<ClockTimer> m_trafficTimer;
};
