#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "core/utils/qml/qml_singleton.h"

class ClockTimer;
class NetworkConnectivity;
class SubscriptionInfoCubit;

// While the home screen says the account could not be loaded, tries again by itself: after 5 s,
// then twice as long each time up to a minute, and at once when the network comes back or the
// window is shown again. A load that succeeds ends the tries and starts the next series afresh.
class LoadRetryWatch : public QObject, public LocatorSingleton<LoadRetryWatch> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr std::chrono::seconds kFirstDelay{5};
    static constexpr std::chrono::seconds kLongestDelay{60};
    // How often the network is looked at while the failure shows.
    static constexpr std::chrono::seconds kNetworkPoll{3};

    using Reload = std::function<QCoro::Task<>()>;
    LoadRetryWatch(SubscriptionInfoCubit& subscription, NetworkConnectivity& connectivity,
                   Reload reload, QObject* parent = nullptr);
    ~LoadRetryWatch() override;

    // The wait before try number `attempt` (0 the first).
    static std::chrono::seconds delayOf(int attempt);
    // The window was shown again: a failed account is tried at once.
    Q_INVOKABLE void windowShown();
    // A try is waiting for its time; one of ours runs.
    bool isWaiting() const { return m_retryTimer != nullptr; }
    bool isTrying() const { return m_trying; }

private:
    void onSubscriptionChanged();
    void schedule();
    void stopWaiting();
    void retryNow();
    QCoro::Task<> retry();
    QCoro::Task<> lookAtNetwork();

    SubscriptionInfoCubit& m_subscription;
    NetworkConnectivity& m_connectivity;
    Reload m_reload;
    bool m_failed = false;
    bool m_trying = false;
    bool m_lookingAtNetwork = false;
    int m_attempt = 0;
    std::optional<bool> m_online;
    std::unique_ptr<ClockTimer> m_retryTimer;
    std::unique_ptr<ClockTimer> m_networkTimer;
};
