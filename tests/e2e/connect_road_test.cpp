// The road of one connect request through the real app logic: start-up, the local backend, the
// configuration request and edits, the core bridge and the stand-in core.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>
#include <signal.h>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "pump_until.h"

using testsupport::awaitTask;

namespace {

bool processAlive(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

TEST(ConnectRoadTest, ConnectStartsTheCoreWithTheServersConfigurationAndDisconnectEndsIt) {
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));

    // What the home screen loads first: the subscription (cached) and the servers.
    awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
    const QList<ServerModel> servers = awaitTask(sl.get<ServerRepository>().getServers());
    ASSERT_FALSE(servers.isEmpty());
    ServerModel chosen;
    for (const ServerModel& server : servers)
        if (server.isAvailable && !server.isWhiteList()) {
            chosen = server;
            break;
        }
    ASSERT_FALSE(chosen.name.isEmpty());
    awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(chosen));

    VpnCubit& vpn = sl.get<VpnCubit>();
    awaitTask(vpn.connect());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }))
        << vpn.state().errorMessage.value_or("").toStdString();

    // The backend was asked for this server's configuration.
    bool asked = false;
    for (const auto& request : app.backend.requests())
        asked = asked || (request.path.startsWith("/credentials/") &&
                          request.path.endsWith("/" + chosen.location));
    EXPECT_TRUE(asked);

    // config.json beside the executable, with the core's log file set; the pid of a live core.
    QFile config(app.appDir.file("config.json"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(config.readAll()).object();
    EXPECT_TRUE(written.value("log").toObject().value("output").toString().endsWith("xray.log"));
    EXPECT_TRUE(written.contains("outbounds"));
    QFile pidFile(app.appDir.file("xray.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    EXPECT_TRUE(processAlive(pid));

    awaitTask(vpn.disconnect());
    ASSERT_TRUE(
        testsupport::pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !processAlive(pid); }));
    EXPECT_FALSE(vpn.state().isServerError);
}

}  // namespace
