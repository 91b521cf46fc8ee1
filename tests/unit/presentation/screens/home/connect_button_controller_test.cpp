/*
 * Drives the connect button's controller through a fake of everything it depends on, and checks
 * the button's texts as plain functions. A test writes state into FakePorts, emits the matching
 * signal or presses the button, then compares the ordered log with the calls it expects. The
 * signals carry no values, so the state has to be in place before one is emitted. A manual clock
 * makes the two-second press window exact to the millisecond. The table-driven tests build fresh
 * ports and a fresh controller for each row, so no log entry or press time leaks into the next
 * one.
 */
#include "presentation/screens/home/connect_button_controller.h"

#include <gtest/gtest.h>

#include "manual_clock.h"
#include "pump_until.h"

using namespace std::chrono_literals;
using testsupport::runUntilIdle;

namespace {

// The holders as the button sees them, recording every operation in order.
class FakePorts : public ConnectButtonPorts {
public:
    // What the getters below hand out. Writing one of these fields emits nothing: a test that
    // wants a reaction emits the signal itself or goes through setVpn.
    VpnState vpnState;
    bool updateData = false;
    SubscriptionInfoState subscriptionState;
    std::optional<DnsInfoModel> dns;
    int progress = 0;
    bool focused = false;
    bool russian = false;
    QStringList log;

    VpnState vpn() const override { return vpnState; }
    bool shouldUpdateData() const override { return updateData; }
    SubscriptionInfoState subscription() const override { return subscriptionState; }
    std::optional<DnsInfoModel> selectedDns() const override { return dns; }
    int speedtestProgress() const override { return progress; }
    bool windowFocused() const override { return focused; }
    bool isRussian() const override { return russian; }

    // QCoro tasks start eagerly, so the name is in the log before the caller gets the task back.
    // The log order is therefore the order of the calls.
    QCoro::Task<> step(QString name) {
        log << name;
        co_return;
    }
    void connect() override { log << QStringLiteral("connect"); }
    QCoro::Task<> connectAndWait() override { return step(QStringLiteral("connect and wait")); }
    QCoro::Task<> disconnect() override { return step(QStringLiteral("disconnect")); }
    QCoro::Task<> incrementDisconnectCount() override {
        return step(QStringLiteral("count disconnect"));
    }
    void setIsTrafficBlocked(bool value) override {
        // The bool is formatted as a number, which is why the expected lists say "blocked=0" and
        // not "blocked=false".
        log << QStringLiteral("blocked=%1").arg(value);
    }
    QCoro::Task<> startSessionTimer() override { return step(QStringLiteral("session start")); }
    QCoro::Task<> stopSessionTimer() override { return step(QStringLiteral("session stop")); }
    QCoro::Task<> startReconnectionSessionTimer() override {
        return step(QStringLiteral("session continue"));
    }
    void checkHasNetworkAndShowPopup() override { log << QStringLiteral("network check"); }
    QCoro::Task<> getServers() override { return step(QStringLiteral("servers")); }
    QCoro::Task<> initTrafficInfo() override { return step(QStringLiteral("traffic")); }
    QCoro::Task<> initializeSubscription() override { return step(QStringLiteral("subscription")); }
    QCoro::Task<> loadDevices() override { return step(QStringLiteral("devices")); }
    // The log puts the title before the body, the reverse of the parameter order.
    QCoro::Task<> showNotification(QString body, QString title) override {
        return step(QStringLiteral("toast ") + title + QStringLiteral(" | ") + body);
    }

    // Stores the new state before emitting, because a listener can only learn it by calling vpn()
    // from its slot.
    void setVpn(const VpnStateChanges& changes) {
        vpnState = vpnState.copyWith(changes);
        Q_EMIT vpnChanged();
    }
};

class ConnectButtonControllerTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the clock is in force before the
    // controller exists, and the controller goes before the ports it refers to.
    ScopedManualClock time;
    FakePorts ports;
    ConnectButtonController button{ports};
};

TEST_F(ConnectButtonControllerTest, ConnectPressesWithinTwoSecondsOfTheLastAcceptedOneDoNothing) {
    button.press();
    button.press();
    EXPECT_EQ(ports.log, (QStringList{"connect"}));
    time.clock.advance(1999ms);
    button.press();
    // The refused press at 1999 ms must not restart the window. If it did, the press one
    // millisecond later would be refused as well.
    EXPECT_EQ(ports.log.size(), 1);
    // Exactly two seconds after the accepted press is accepted.
    time.clock.advance(1ms);
    button.press();
    EXPECT_EQ(ports.log, (QStringList{"connect", "connect"}));
}

TEST_F(ConnectButtonControllerTest, APressFollowsTheStatusAndTheNetworkErrorFlag) {
    struct Case {
        const char* name;
        VpnStatus status;
        bool updateData;
        QStringList expected;
    };
    // The last row is connected too, yet reloads instead of disconnecting: the network error flag
    // outranks the status. Its order matters: servers come before the reconnect, and the traffic,
    // subscription and devices wait until the connection attempt has ended.
    const QList<Case> cases = {
        {"disconnected", VpnStatus::disconnected, false, {"connect"}},
        {"connecting",
         VpnStatus::connecting,
         false,
         {"count disconnect", "blocked=0", "disconnect"}},
        {"connected", VpnStatus::connected, false, {"count disconnect", "blocked=0", "disconnect"}},
        {"network error",
         VpnStatus::connected,
         true,
         {"network check", "servers", "connect and wait", "traffic", "subscription", "devices"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With shared ports and one controller the log would pile up, and the two-second window
        // could swallow a later row's press.
        FakePorts fresh;
        fresh.vpnState.status = c.status;
        fresh.updateData = c.updateData;
        ConnectButtonController controller(fresh);
        controller.press();
        runUntilIdle();
        EXPECT_EQ(fresh.log, c.expected);
    }
}

TEST_F(ConnectButtonControllerTest, StatusChangesDriveTheSessionTimeAndTheDropNotice) {
    struct Case {
        const char* name;
        VpnStateChanges to;
        bool focused;
        int progress;
        QStringList expected;
    };
    const QString toast = QStringLiteral(
        "toast VPN connection lost | Your secure connection has been interrupted. Your internet "
        "traffic is no longer encrypted and may be visible to others.");
    // A drop is announced only when the window is unfocused, no speed test is running and traffic
    // is not blocked. Each of the three rows after the plain drop breaks one of these conditions
    // and loses the toast, but still stops the session time. A connection made for a configuration
    // check lifts the block without starting a session.
    const QList<Case> cases = {
        {"connected", {.status = VpnStatus::connected}, false, 0, {"blocked=0", "session start"}},
        {"connecting", {.status = VpnStatus::connecting}, false, 0, {"session stop"}},
        {"dropped in the background",
         {.status = VpnStatus::disconnected},
         false,
         0,
         {toast, "session stop"}},
        {"dropped while focused", {.status = VpnStatus::disconnected}, true, 0, {"session stop"}},
        {"dropped during a speed test",
         {.status = VpnStatus::disconnected},
         false,
         30,
         {"session stop"}},
        {"blocked by the kill switch",
         {.status = VpnStatus::disconnected, .isTrafficBlocked = true},
         false,
         0,
         {"session stop"}},
        {"a configuration check connects",
         {.status = VpnStatus::connected, .isConnectionCheck = true},
         false,
         0,
         {"blocked=0"}},
        {"no status change", {.isServerError = true}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePorts fresh;
        // Starts from a status other than the target, so that the row is a real change: a drop
        // starts from connected, while connected and connecting start from disconnected.
        fresh.vpnState.status = c.to.status && *c.to.status == VpnStatus::disconnected
                                    ? VpnStatus::connected
                                    : VpnStatus::disconnected;
        // A row without a status starts connected, to show that another flag changing over a live
        // connection triggers nothing.
        if (!c.to.status) fresh.vpnState.status = VpnStatus::connected;
        fresh.focused = c.focused;
        fresh.progress = c.progress;
        ConnectButtonController controller(fresh);
        fresh.setVpn(c.to);
        runUntilIdle();
        EXPECT_EQ(fresh.log, c.expected);
    }
}

TEST_F(ConnectButtonControllerTest, TheAllowanceRunningOutDisconnectsOnceOnTheTransition) {
    ports.setVpn({.status = VpnStatus::connected});
    // Connecting has already logged its own steps. They are dropped so that the checks below see
    // only what the allowance causes.
    ports.log.clear();
    TrafficInfoModel traffic;
    traffic.isLimited = true;
    const auto setExceeded = [&](bool exceeded) {
        traffic.isLimitExceeded = exceeded;
        // The whole traffic record is replaced before the signal, so the first call also turns a
        // missing record into an existing one.
        ports.subscriptionState.trafficInfo = traffic;
        Q_EMIT ports.subscriptionChanged();
        runUntilIdle();
    };
    // No information before: no transition.
    setExceeded(true);
    EXPECT_TRUE(ports.log.isEmpty());
    // Only false to true counts. The sequence is none, true, false, true, true, and just the
    // fourth value disconnects.
    setExceeded(false);
    setExceeded(true);
    EXPECT_EQ(ports.log, (QStringList{"disconnect"}));
    setExceeded(true);
    EXPECT_EQ(ports.log.size(), 1);
    // Not connected: nothing to end.
    ports.setVpn({.status = VpnStatus::disconnected});
    ports.log.clear();
    setExceeded(false);
    setExceeded(true);
    // Looks for one entry rather than an empty log, since only a second disconnect is ruled out
    // here.
    EXPECT_FALSE(ports.log.contains("disconnect"));
}

TEST_F(ConnectButtonControllerTest, AnotherDnsWhileConnectedReconnects) {
    const DnsInfoModel google{.title = QStringLiteral("Google"),
                              .type = DnsServerType::popular,
                              .serverList = {QStringLiteral("8.8.8.8")}};
    // Differs from the first choice in its title alone. The servers are equal, so choosing it must
    // not interrupt the connection.
    DnsInfoModel renamed = google;
    renamed.title = QStringLiteral("Same servers");
    const DnsInfoModel cloudflare{.title = QStringLiteral("Cloudflare"),
                                  .type = DnsServerType::popular,
                                  .serverList = {QStringLiteral("1.1.1.1")}};
    const auto choose = [&](std::optional<DnsInfoModel> dns) {
        ports.dns = std::move(dns);
        Q_EMIT ports.dnsChanged();
    };
    ports.setVpn({.status = VpnStatus::connected});
    ports.log.clear();
    choose(google);  // the first value: nothing to compare with
    choose(renamed);
    EXPECT_TRUE(ports.log.isEmpty());
    choose(cloudflare);
    // Checked without pumping the event loop: the reconnect is requested directly from the signal.
    EXPECT_EQ(ports.log, (QStringList{"connect"}));
    ports.setVpn({.status = VpnStatus::disconnected});
    ports.log.clear();
    choose(google);
    EXPECT_FALSE(ports.log.contains("connect"));
}

TEST(ConnectButtonTexts, RemainingTimeAndDays) {
    // Negative time is shown as zero, and hours do not wrap at a day: 25 * 3600 + 61 s is 25
    // hours, 1 minute and 1 second. Beyond 99 hours the field grows to three digits.
    const QList<std::pair<qint64, const char*>> times = {{0, "00:00:00"},
                                                         {-5, "00:00:00"},
                                                         {59, "00:00:59"},
                                                         {3661, "01:01:01"},
                                                         {25 * 3600 + 61, "25:01:01"},
                                                         {100 * 3600, "100:00:00"}};
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(ConnectButtonTexts::remainingTime(seconds), QString::fromLatin1(text)) << seconds;
    EXPECT_EQ(ConnectButtonTexts::remainingSeconds(1000, 400), 600);
    EXPECT_EQ(ConnectButtonTexts::remainingSeconds(400, 1000), 0);

    // Russian picks the form by the last digit, except for 11 to 14. So 21 takes the form of 1 and
    // 22 that of 2, while 11, 12 and 111 take that of 5. English has a singular for 1 only.
    const QList<std::tuple<qint64, const char*, const char*>> days = {
        {1, "1 DAY", "1 ДЕНЬ"},     {2, "2 DAYS", "2 ДНЯ"},     {4, "4 DAYS", "4 ДНЯ"},
        {5, "5 DAYS", "5 ДНЕЙ"},    {11, "11 DAYS", "11 ДНЕЙ"}, {12, "12 DAYS", "12 ДНЕЙ"},
        {21, "21 DAYS", "21 ДЕНЬ"}, {22, "22 DAYS", "22 ДНЯ"},  {111, "111 DAYS", "111 ДНЕЙ"},
        {0, "0 DAYS", "0 ДНЕЙ"}};
    for (const auto& [n, en, ru] : days) {
        EXPECT_EQ(ConnectButtonTexts::daysText(n, false), QString::fromUtf8(en));
        EXPECT_EQ(ConnectButtonTexts::daysText(n, true), QString::fromUtf8(ru));
    }
}

TEST(ConnectButtonTexts, WhatThePlanRowAndTheLabelsShow) {
    using T = ConnectButtonTexts;
    // With the second argument false, the number decides in these rows: 0 gives the countdown and
    // 1 gives days. With it true the third argument decides, and the number 5 no longer leads to
    // days.
    EXPECT_EQ(T::leftKind(0, false, false), T::Countdown);
    EXPECT_EQ(T::leftKind(0, true, true), T::Traffic);
    EXPECT_EQ(T::leftKind(5, true, false), T::Nothing);
    EXPECT_EQ(T::leftKind(1, false, true), T::Days);
    EXPECT_EQ(T::trafficText("1.5", "10", true), QStringLiteral("1.5/10 ГБ"));

    const int off = int(VpnStatus::disconnected), on = int(VpnStatus::connected),
              busy = int(VpnStatus::connecting);
    // Loading wins over the update label, as both flags are set here. The next row drops only the
    // loading flag and shows the update text, in Russian because of the last argument.
    EXPECT_EQ(T::actionText(on, true, true, false), "LOADING");
    EXPECT_EQ(T::actionText(on, true, false, true), QStringLiteral("ОБНОВИТЬ"));
    EXPECT_EQ(T::actionText(off, false, false, false), "CONNECT");
    EXPECT_EQ(T::actionText(busy, false, false, false), "DISCONNECT");
    EXPECT_EQ(T::statusText(busy, false, true), QStringLiteral("ПОДКЛЮЧЕНИЕ"));
    EXPECT_EQ(T::statusText(on, false, false), "PROTECTED");
    EXPECT_EQ(T::statusText(off, false, false), "UNPROTECTED");
    // With the second argument set the status line is blank, although the connection is up.
    EXPECT_EQ(T::statusText(on, true, false), "");
}

}  // namespace
