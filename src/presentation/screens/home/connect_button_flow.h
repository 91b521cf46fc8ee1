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

// The texts inside the connect button, chosen from the states they show.
class ConnectButtonTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The status pill: empty with the network-error flag (the pill shows its icon only).
    Q_INVOKABLE static QString statusText(int status, bool networkError, bool russian);
    // The action word under the pill.
    Q_INVOKABLE static QString actionText(int status, bool networkError, bool serversEmpty,
                                          bool russian);
    // Hours (not limited to 24), minutes and seconds, two digits at least, joined by ":".
    Q_INVOKABLE static QString remainingTime(qint64 seconds);
    // Whole seconds left until `expirationSec`, never below zero.
    Q_INVOKABLE static qint64 remainingSeconds(qint64 expirationSec, qint64 nowSec);
    // "1 DAY", "3 DAYS"; "1 ДЕНЬ", "2 ДНЯ", "5 ДНЕЙ".
    Q_INVOKABLE static QString daysText(qint64 days, bool russian);
    // What the plan row shows beside the plan's name; `countdown` says the 1 s timer should run.
    enum LeftKind { Nothing, Countdown, Traffic, Days };
    Q_ENUM(LeftKind)
    Q_INVOKABLE static int leftKind(qint64 daysRemaining, bool isFreePlan, bool trafficLimited);
    Q_INVOKABLE static QString trafficText(const QString& used, const QString& limit, bool russian);
    // The seconds of "now" on the app's clock.
    Q_INVOKABLE static qint64 nowSeconds();
};
