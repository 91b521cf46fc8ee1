#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "core/utils/services/debounce_service.h"
#include "data/models/dns_models.h"
#include "presentation/bloc/subscription/subscription_info_state.h"
#include "presentation/bloc/vpn/vpn_state.h"

class WindowControl;

// What the connect button reads and does, answered by the holders and services that own it.
// The signals say that the named holder has a new state.
class ConnectButtonPorts : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual VpnState vpn() const = 0;
    virtual bool shouldUpdateData() const = 0;
    virtual SubscriptionInfoState subscription() const = 0;
    virtual std::optional<DnsInfoModel> selectedDns() const = 0;
    virtual int speedtestProgress() const = 0;
    virtual bool windowFocused() const = 0;
    virtual bool isRussian() const = 0;

    // Started, not awaited: the new status comes back through the state.
    virtual void connect() = 0;
    virtual QCoro::Task<> connectAndWait() = 0;
    virtual QCoro::Task<> disconnect() = 0;
    virtual QCoro::Task<> incrementDisconnectCount() = 0;
    virtual void setIsTrafficBlocked(bool value) = 0;
    virtual QCoro::Task<> startSessionTimer() = 0;
    virtual QCoro::Task<> stopSessionTimer() = 0;
    virtual QCoro::Task<> startReconnectionSessionTimer() = 0;
    virtual void checkHasNetworkAndShowPopup() = 0;
    virtual QCoro::Task<> getServers() = 0;
    virtual QCoro::Task<> initTrafficInfo() = 0;
    virtual QCoro::Task<> initializeSubscription() = 0;
    virtual QCoro::Task<> loadDevices() = 0;
    virtual QCoro::Task<> showNotification(QString body, QString title) = 0;

Q_SIGNALS:
    void vpnChanged();
    void subscriptionChanged();
    void dnsChanged();
};

// The locator's holders and services.
class LocatorConnectButtonPorts : public ConnectButtonPorts {
    Q_OBJECT

public:
    explicit LocatorConnectButtonPorts(QObject* parent = nullptr);

    VpnState vpn() const override;
    bool shouldUpdateData() const override;
    SubscriptionInfoState subscription() const override;
    std::optional<DnsInfoModel> selectedDns() const override;
    int speedtestProgress() const override;
    bool windowFocused() const override;
    bool isRussian() const override;

    void connect() override;
    QCoro::Task<> connectAndWait() override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> incrementDisconnectCount() override;
    void setIsTrafficBlocked(bool value) override;
    QCoro::Task<> startSessionTimer() override;
    QCoro::Task<> stopSessionTimer() override;
    QCoro::Task<> startReconnectionSessionTimer() override;
    void checkHasNetworkAndShowPopup() override;
    QCoro::Task<> getServers() override;
    QCoro::Task<> initTrafficInfo() override;
    QCoro::Task<> initializeSubscription() override;
    QCoro::Task<> loadDevices() override;
    QCoro::Task<> showNotification(QString body, QString title) override;
};

// The connect button's own work: one press connects, disconnects, or after a network failure
// reloads the main data and connects; a connect press goes through the button's own debounce.
// It also reacts to transitions on its own: the session time follows the status, a new
// connection lifts the traffic-blocked flag, a drop raises a system notification while the
// window is in the background, the traffic allowance running out disconnects, and another DNS
// choice while connected reconnects. Reactions never act on the state found when it appears.
//
// The view creates it as `ConnectButtonController {}` and calls press() and firstFrameShown().
// The reactions belong to the app run, not to one button: the home page is rebuilt when the
// navigation returns to it, and a DNS choice made on the settings page must still reconnect. So
// the view's instance only presses; one instance per app run reacts.
class ConnectButtonController : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    // From the locator: presses only; the reacting instance of this app run is made when
    // missing.
    explicit ConnectButtonController(QObject* parent = nullptr);
    // Over `ports` (not owned), pressing and reacting.
    ConnectButtonController(ConnectButtonPorts& ports, QObject* parent = nullptr);
    ~ConnectButtonController() override;

    // A press of the button (the view enables it only while servers are listed).
    Q_INVOKABLE void press();
    // Once, after the button's first frame: a connection already up continues its time.
    Q_INVOKABLE void firstFrameShown();

    // The notification raised when the connection drops.
    static QString connectionLostTitle(bool russian);
    static QString connectionLostBody(bool russian);

    QCoro::Task<> onDisconnect();
    QCoro::Task<> getMainDataAndRestoreVpn();

private:
    ConnectButtonController(std::unique_ptr<ConnectButtonPorts> ports, bool reacts,
                            QObject* parent);
    static void ensureAppReactions();
    void attach();
    void onConnect();
    void onVpnChanged();
    void onSubscriptionChanged();
    void onDnsChanged();
    QCoro::Task<> showConnectionLostNotification();

    std::unique_ptr<ConnectButtonPorts> m_ownedPorts;
    ConnectButtonPorts& m_ports;
    DebounceService m_debounce;
    VpnState m_lastVpn;
    SubscriptionInfoState m_lastSubscription;
    std::optional<DnsInfoModel> m_lastDns;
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
