#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <optional>

#include "data/models/dns_models.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/bloc/vpn/vpn_state.h"

class DnsCubit;
class SpeedtestCubit;
class SubscriptionInfoCubit;
class VpnCubit;
class WindowControl;

// What the app does on its own when the connection's holders change, for the whole run (the
// home page is rebuilt when the navigation returns to it, and a DNS choice made on the settings
// page must still reconnect): the session time follows the status, a new connection lifts the
// traffic-blocked flag, a drop raises a system notification while the window is in the
// background, the traffic allowance running out disconnects, and another DNS choice while
// connected reconnects. Reactions act on transitions only, never on the state found when it
// is made. The locator owns the one instance of a run.
class ConnectionReactions : public QObject {
    Q_OBJECT

public:
    struct Holders {
        VpnCubit& vpn;
        SubscriptionInfoCubit& subscription;
        DnsCubit& dns;
        SpeedtestCubit& speedtest;
    };

    // `window` (may be null: then nobody could see the app, so a drop is always notified).
    ConnectionReactions(Holders holders, WindowControl* window, QObject* parent = nullptr);

    // The notification raised when the connection drops.
    static QString connectionLostTitle(bool russian);
    static QString connectionLostBody(bool russian);

private:
    void onVpnChanged();
    void onSubscriptionChanged();
    void onDnsChanged();
    // The subscription's minute polls wait while the window is hidden and no connection runs.
    void updatePolls();
    QCoro::Task<> showConnectionLostNotification();

    Holders m_holders;
    WindowControl* m_window;
    VpnState m_lastVpn;
    SubscriptionInfoState m_lastSubscription;
    std::optional<DnsInfoModel> m_lastDns;
};
