// Time from VpnCubit::connect() to the tunnel core running (the state turns connected as soon as
// the core process has started), through the real app logic against the local backend on
// loopback and the stand-in core.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

namespace {

void waitFor(VpnCubit& vpn, VpnStatus status) {
    while (vpn.state().status != status) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_ConnectToCoreRunning(benchmark::State& state) {
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    testsupport::awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
    const QList<ServerModel> servers =
        testsupport::awaitTask(sl.get<ServerRepository>().getServers());
    for (const ServerModel& server : servers)
        if (server.isAvailable && !server.isWhiteList()) {
            testsupport::awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(server));
            break;
        }
    VpnCubit& vpn = sl.get<VpnCubit>();

    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        runDetached(vpn.connect(), QStringLiteral("bench connect"));
        waitFor(vpn, VpnStatus::connected);
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);

        runDetached(vpn.disconnect(), QStringLiteral("bench disconnect"));
        waitFor(vpn, VpnStatus::disconnected);
    }
}
BENCHMARK(BM_ConnectToCoreRunning)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
