#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "core/utils/services/debounce_service.h"

class NetworkErrorCubit;
class ServerCubit;
class SubaccountCubit;
class SubscriptionInfoCubit;
class VpnCubit;

// The connect button's own work: one press connects, disconnects, or after a network failure
// reloads the main data and connects; a connect press goes through the button's own debounce.
// What the app does on its own when the connection changes is ConnectionReactions' (the
// locator's, for the whole run), made here with the first button if it is not there yet.
//
// The view creates it as `ConnectButtonFlow {}` and calls press() and firstFrameShown().
class ConnectButtonFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    struct Holders {
        VpnCubit& vpn;
        NetworkErrorCubit& network;
        ServerCubit& servers;
        SubscriptionInfoCubit& subscription;
        SubaccountCubit& subaccounts;
    };

    // From the locator.
    explicit ConnectButtonFlow(QObject* parent = nullptr);
    explicit ConnectButtonFlow(Holders holders, QObject* parent = nullptr);
    ~ConnectButtonFlow() override;

    // A press of the button (the view enables it only while servers are listed).
    Q_INVOKABLE void press();
    // Once, after the button's first frame: a connection already up continues its time.
    Q_INVOKABLE void firstFrameShown();

    QCoro::Task<> onDisconnect();
    QCoro::Task<> getMainDataAndRestoreVpn();

private:
    void onConnect();

    Holders m_holders;
    DebounceService m_debounce;
};
