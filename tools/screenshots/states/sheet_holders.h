#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"

// SheetHolders: what a component sheet needs the holders to say while it is photographed. Cards
// read the account, the devices and the purchase selection from the app's holders; a sheet
// declares the state it shows and the holders are put back as they were once the sheet leaves
// the window (before the next shot is staged, so a following sheet keeps its own state).
//
//     import VoveZazShots
//     SheetHolders {
//         id: holders
//         subscription: ({isRegisteredUser: true, isDemo: false, isFreePlan: false,
//                         plan: {callback: "premium365days", name: {en: "Premium"}, ...}})
//         deviceId: "a1_b2"
//         devices: [{device_name: "This PC", mac: "a1"}]
//         purchase: ({plans: [...], selectedPlan: "premium365days", packages: [...],
//                     selectedPackage: 2})
//     }
//     PlanCard { plan: holders.plan({callback: "legend365days", ...}) }
//
// Plans, packages and devices are written as the backend sends them and read by the models'
// own parsers; traffic is given as the app shows it (texts in GiB).
class SheetHolders : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The account the cards describe; every field the cards read is set (absent: false, 0 or
    // none).
    Q_PROPERTY(QVariantMap subscription MEMBER m_subscription)
    // This device's stored id and the account's devices; the device whose mac is the id's part
    // before "_" is this one.
    Q_PROPERTY(QString deviceId MEMBER m_deviceId)
    Q_PROPERTY(QVariantList devices MEMBER m_devices)
    // plans (grouped by period, dearest first), selectedPlan (a callback), packages,
    // selectedPackage (an id).
    Q_PROPERTY(QVariantMap purchase MEMBER m_purchase)

public:
    using QObject::QObject;
    ~SheetHolders() override { restore(); }

    Q_INVOKABLE QVariant plan(const QVariantMap& json);
    Q_INVOKABLE QVariant whitelistPackage(const QVariantMap& json);

    void classBegin() override {}
    void componentComplete() override;

private:
    void stage();
    void restore();

    QVariantMap m_subscription;
    QString m_deviceId;
    QVariantList m_devices;
    QVariantMap m_purchase;
    bool m_shown = false;

    QPointer<SubscriptionInfoCubit> m_info;
    SubscriptionInfoState m_savedInfo;
    QPointer<SubaccountCubit> m_subaccounts;
    SubaccountState m_savedSubaccounts;
    QPointer<PurchaseCubit> m_purchaseCubit;
    PurchaseState m_savedPurchase;
};
