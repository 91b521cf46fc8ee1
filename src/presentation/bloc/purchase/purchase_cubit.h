#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <QtQml/qqmlregistration.h>

#include "data/repositories/payment_repository.h"
#include "presentation/bloc/cubit.h"
#include "presentation/bloc/purchase/purchase_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class ClockTimer;
class DeviceInfoRepository;
class SubscriptionRepository;

// Plans grouped by period, the plan or packet the user picked, and one web payment: the link for
// the chosen provider and, once the payment page is closed, the poll of its status.
class PurchaseCubit : public CUBIT_BASE(PurchaseState), public LocatorSingleton<PurchaseCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PurchaseState state READ state NOTIFY stateChanged)

public:
    static constexpr std::chrono::seconds kPollInterval{2};
    static constexpr std::chrono::seconds kPollLimit{180};
    static constexpr std::chrono::seconds kSuccessShown{2};
    static constexpr std::chrono::milliseconds kResetDelay{300};
    static inline const QString kDefaultPlanCode = QStringLiteral("premium365days");

    PurchaseCubit(AppLogger& logger, PaymentRepository& payments,
                  SubscriptionRepository& subscriptions, DeviceInfoRepository& deviceInfo,
                  QObject* parent = nullptr);
    ~PurchaseCubit() override;

    // Reloads the app's subscription picture; used when a poll gives up, since the payment may
    // still have gone through after it.
    void setSubscriptionReload(std::function<QCoro::Task<>()> reload);

    QCoro::Task<> initializeSubscriptionPlan();
    // A subscription loaded anew: when it is another account's or on another plan than the
    // plans were loaded for, they are loaded again for it (the current plan follows sign-ins,
    // payments and codes). Nothing before the plans' first load.
    void followSubscription(qint64 subscriptionId, std::optional<QString> planCallback);
    Q_INVOKABLE void setInitialSelectedPlan();
    // Takes its own copy: a view hands in an element of the state's plans.
    Q_INVOKABLE void selectPlan(SubscriptionPlanModel plan);
    // The period's second dearest plan (its only one when it has one).
    Q_INVOKABLE void setPlanCategory(qint64 period);
    QCoro::Task<> resetState();
    QCoro::Task<> loadWhiteListPackages();
    Q_INVOKABLE void selectPackage(WhitelistPackageModel package);
    QCoro::Task<> setPurchasedProduct(PurchasedProduct product);
    Q_INVOKABLE void showAllPaymentMethods();
    QCoro::Task<> getPaymentLink(PaymentService service);
    // Polls the current payment every 2 s for at most 180 s.
    Q_INVOKABLE void startCheckPaymentTimer();
    Q_INVOKABLE void resetPaymentLink();
    Q_INVOKABLE void resetError();

    Q_INVOKABLE QCoro::QmlTask startResetState() { return startOperation(resetState()); }
    Q_INVOKABLE QCoro::QmlTask startLoadWhiteListPackages() {
        return startOperation(loadWhiteListPackages());
    }
    Q_INVOKABLE QCoro::QmlTask startGetPaymentLink(PaymentServices::PaymentService service) {
        return startOperation(getPaymentLink(service));
    }

    bool isPolling() const { return m_polling; }

protected:
    void onClose() override;

private:
    QCoro::Task<> loadPlans(QString currentCallback);
    // The plan code the plans mark as current for a subscription's plan code (none: no plan).
    static QString currentCodeOf(const std::optional<QString>& planCallback);
    QCoro::Task<> pollTick(quint64 poll);
    QCoro::Task<> checkPurchaseStatus(quint64 poll);
    void stopPoll();
    QCoro::Task<> fetchPaymentLink(QString callback, PaymentService service);
    QCoro::Task<> fetchWhiteListPackages();

    AppLogger& m_logger;
    PaymentRepository& m_payments;
    SubscriptionRepository& m_subscriptions;
    DeviceInfoRepository& m_deviceInfo;
    std::function<QCoro::Task<>()> m_reloadSubscription;
    std::unique_ptr<ClockTimer> m_pollTimer;
    bool m_polling = false;
    QDateTime m_pollStarted;
    // Names the running poll; answers that arrive for an earlier one are dropped.
    quint64 m_poll = 0;
    // The subscription (its id and plan code) the plans were last loaded for.
    std::optional<std::pair<qint64, QString>> m_plansFor;
};
