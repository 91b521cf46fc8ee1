#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/purchase/purchase_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;

// A platform's app store. On the desktop there is none: it is never available and lists nothing.
class PlatformStore {
public:
    virtual ~PlatformStore() = default;
    virtual QCoro::Task<bool> isAvailable() = 0;
    // The store's product ids.
    virtual QList<QString> productIds() const = 0;
    virtual QCoro::Task<> buy(QString productId, bool consumable) = 0;
};

class UnavailableStore : public PlatformStore {
public:
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QList<QString> productIds() const override { return {}; }
    QCoro::Task<> buy(QString, bool) override { co_return; }
};

struct GooglePlayPurchaseStateChanges {
    std::optional<bool> purchasePending;
    std::optional<QString> purchaseError;
    std::optional<QString> planCallback;
};

struct GooglePlayPurchaseState {
    Q_GADGET
    QML_VALUE_TYPE(googlePlayPurchaseState)
    Q_PROPERTY(bool purchasePending MEMBER purchasePending)
    Q_PROPERTY(QVariant purchaseError READ purchaseErrorValue)
    Q_PROPERTY(QVariant planCallback READ planCallbackValue)

public:
    bool purchasePending = false;
    std::optional<QString> purchaseError;
    std::optional<QString> planCallback;  // the product being bought

    GooglePlayPurchaseState copyWith(const GooglePlayPurchaseStateChanges& changes) const;
    QVariant purchaseErrorValue() const;
    QVariant planCallbackValue() const;
    bool operator==(const GooglePlayPurchaseState&) const = default;
};

// The store purchase of other platforms; on the desktop it can only report that the store is
// unavailable.
class GooglePlayPurchaseCubit : public CUBIT_BASE(GooglePlayPurchaseState),
                                public LocatorSingleton<GooglePlayPurchaseCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(GooglePlayPurchaseState state READ state NOTIFY stateChanged)

public:
    explicit GooglePlayPurchaseCubit(AppLogger& logger,
                                     std::unique_ptr<PlatformStore> store = nullptr,
                                     QObject* parent = nullptr);
    ~GooglePlayPurchaseCubit() override;

    QCoro::Task<> buySubscription(PurchasedProduct product);
    Q_INVOKABLE void resetError();

    // `product` is a SubscriptionPlanModel or a WhitelistPackageModel; anything else does nothing.
    Q_INVOKABLE QCoro::QmlTask startBuySubscription(QVariant product);

private:
    QCoro::Task<> buyInStore(PurchasedProduct product);

    AppLogger& m_logger;
    std::unique_ptr<PlatformStore> m_store;
};
