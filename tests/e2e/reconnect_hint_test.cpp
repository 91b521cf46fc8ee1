// The split-tunnel screen's restart notice against the real engine: rules changed while the
// tunnel is up ask for a reconnect, and the engine's next status change clears the request.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTest>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/exceptions/need_reconnect_hint.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "pump_until.h"

using testsupport::awaitTask;

namespace {

// Checks the reconnect hint in two ways. The first test runs a connect and disconnect on the
// harness and reads shouldReconnect after each kind of change; the second hands pairs of
// hand-built states straight to the static comparison, with no harness or tunnel. Both make their
// app rules with this helper, which goes through fromJson instead of setting fields.
AppExceptionModel app(const QString& name, const QString& identifier) {
    return AppExceptionModel::fromJson(QJsonObject{{QStringLiteral("name"), name},
                                                   {QStringLiteral("app_identifier"), identifier},
                                                   {QStringLiteral("icon"), QString()}});
}

TEST(ReconnectHintTest, RuleChangesWhileConnectedAskForAReconnectUntilTheNextStatusChange) {
    AppHarness harness(QStringLiteral(FAKE_CORE_PATH));
    awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
    for (const ServerModel& server : awaitTask(sl.get<ServerRepository>().getServers())) {
        if (server.isAvailable && !server.isWhiteList()) {
            awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(server));
            break;
        }
    }
    VpnCubit& vpn = sl.get<VpnCubit>();
    ExceptionsCubit& exceptions = sl.get<ExceptionsCubit>();
    // Built before the first rule change, or the check while disconnected would pass without the
    // hint having seen anything. Declared after the harness, so it is destroyed before it.
    NeedReconnectHint hint(exceptions, vpn);

    // Disconnected: a change needs no restart.
    awaitTask(exceptions.addApps(app(QStringLiteral("Browser"), QStringLiteral("browser.exe"))));
    EXPECT_FALSE(vpn.state().shouldReconnect);

    awaitTask(vpn.connect());
    // The finished connect task is not taken as proof of a tunnel. The checks below mean nothing
    // without the connected status, so the test stops here if it does not come.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }));

    // Switching the outbound or reloading the running applications changes no rule.
    exceptions.changeOutboundType(ExceptionOutboundType::proxy);
    awaitTask(exceptions.getPlatformApps());
    EXPECT_FALSE(vpn.state().shouldReconnect);

    awaitTask(exceptions.addApps(app(QStringLiteral("Game"), QStringLiteral("game.exe"))));
    EXPECT_TRUE(vpn.state().shouldReconnect);

    awaitTask(vpn.disconnect());
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
    // The flag was true just before the disconnect and no rule changed since, so the status change
    // is what cleared it.
    EXPECT_FALSE(vpn.state().shouldReconnect);
}

TEST(ReconnectHintTest, OnlyTheLengthsOfTheRuleListsCount) {
    ExceptionsState before;
    ExceptionsState after = before;
    // Three fields differ at once, and defaultAppList and addedApps even grow, yet the answer must
    // stay false.
    after.selectedOutbound = ExceptionOutboundType::proxy;
    after.defaultAppList << app(QStringLiteral("Browser"), QStringLiteral("browser.exe"));
    after.addedApps = after.defaultAppList;
    EXPECT_FALSE(NeedReconnectHint::isExceptionListChanged(before, after));

    DomainExceptionModel rule;
    rule.name = QStringLiteral("bank.example");
    ExceptionsState withDomain = before;
    // One entry more than in before is enough; the same holds for directAppList below.
    withDomain.proxyDomainList << rule;
    EXPECT_TRUE(NeedReconnectHint::isExceptionListChanged(before, withDomain));
    ExceptionsState withApp = before;
    withApp.directAppList << app(QStringLiteral("Game"), QStringLiteral("game.exe"));
    EXPECT_TRUE(NeedReconnectHint::isExceptionListChanged(before, withApp));
}

}  // namespace
