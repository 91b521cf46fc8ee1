// Time from VpnCubit::connect() (what the connect button's press calls) to the tunnel core
// running (the state turns connected as soon as the core process has started), through the real
// app logic against the local backend on loopback and the stand-in core. The counters split it:
// "network_ms" is the time some request was on the network (loopback), "local_ms" the rest.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>

#include "app_harness.h"
#include "core/config/http/http_client.h"
#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

namespace {

// Waits for `status`; answers the nanoseconds during which a request was on the network.
qint64 waitFor(VpnCubit& vpn, VpnStatus status) {
    qint64 network = 0;
    QElapsedTimer step;
    step.start();
    while (vpn.state().status != status) {
        const bool requesting = HttpClient::activeTransfers() > 0;
        const qint64 elapsed = step.nsecsElapsed();
        step.restart();
        if (requesting) network += elapsed;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return network;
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

    double networkMs = 0, localMs = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        runDetached(vpn.connect(), QStringLiteral("bench connect"));
        const qint64 network = waitFor(vpn, VpnStatus::connected);
        const qint64 total = elapsed.nsecsElapsed();
        state.SetIterationTime(static_cast<double>(total) / 1e9);
        networkMs += static_cast<double>(network) / 1e6;
        localMs += static_cast<double>(total - network) / 1e6;

        runDetached(vpn.disconnect(), QStringLiteral("bench disconnect"));
        waitFor(vpn, VpnStatus::disconnected);
    }
    state.counters["network_ms"] =
        benchmark::Counter(networkMs, benchmark::Counter::kAvgIterations);
    state.counters["local_ms"] = benchmark::Counter(localMs, benchmark::Counter::kAvgIterations);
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
