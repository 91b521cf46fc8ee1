#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/purchase/google_play_purchase_cubit.h"
#include "presentation/bloc/purchase/purchase_state.h"
#include "presentation/bloc/subaccount/subaccount_state.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/bloc/vpn/vpn_state.h"

class AdaptiveScreenCubit;
class AppRouter;
class GooglePlayPurchaseCubit;
class LanguageCubit;
class PurchaseCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class VpnCubit;
class WindowControl;

// What the root screen does whatever branch is shown: it reacts to four transitions of the
// holders (a device joined the account, the kill switch blocked the traffic, a store purchase
// failed, a web payment moved on) and switches branches for the top row. Reactions run only on a
// change seen while the screen exists, never on the state found when it appears, and stop
// silently once the screen is gone.
//
// The view creates it as `RootScreenFlow {}`; the holders come from the locator then.
class RootScreenFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    struct Holders {
        SubaccountCubit& subaccounts;
        VpnCubit& vpn;
        GooglePlayPurchaseCubit& storePurchase;
        PurchaseCubit& purchase;
        SubscriptionInfoCubit& subscription;
        AdaptiveScreenCubit& adaptiveScreen;
        AppRouter& router;
        LanguageCubit& language;
    };

    // From the locator; the window (for the focus question) when one is registered.
    explicit RootScreenFlow(QObject* parent = nullptr);
    RootScreenFlow(Holders holders, WindowControl* window, QObject* parent = nullptr);

    // The top row: side panes back to their defaults, then the branch as it was left, or its
    // initial page when it is the branch already shown.
    Q_INVOKABLE void onTap(int index);

    // What the kill-switch failure notice is opened with: the kind ("lift" or "block") and what
    // stays in the firewall.
    static QVariantMap liftNoticeArguments(const KillSwitchFailure& failure);

    // Toast texts of the traffic-blocked reaction.
    static QString killSwitchToastTitle(bool russian);
    static QString killSwitchToastBody(bool russian);

private:
    void attach();
    void onSubaccountChanged();
    void onVpnChanged();
    void onStorePurchaseChanged();
    void onPurchaseChanged();
    void onLiftFailed();
    void closeKillSwitchPopups();

    QCoro::Task<> showNewDeviceAddedPopup();
    QCoro::Task<> showKillSwitchNotification();
    QCoro::Task<> showLiftFailure(KillSwitchFailure failure);
    QCoro::Task<> handlePaymentError();
    QCoro::Task<> handlePaymentSuccess();
    QCoro::Task<> openPaymentLink();

    std::optional<Holders> m_holders;
    WindowControl* m_window = nullptr;
    SubaccountState m_lastSubaccount;
    VpnState m_lastVpn;
    GooglePlayPurchaseState m_lastStorePurchase;
    PurchaseState m_lastPurchase;
    bool m_liftNoticeOpen = false;
};
