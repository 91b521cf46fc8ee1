// Time from VpnCubit::connect() (what the connect button's press calls) to the tunnel core
// running (the state turns connected as soon as the core process has started), through the real
// app logic against the local backend on loopback and the stand-in core. The counters split it:
// "network_ms" is the time some request was on the network (loopback), "local_ms" the rest.
// Then the same beside its floor, alternating: plain Qt making the same requests to the same
// backend one after the other, writing the same config.json and starting the same core.
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "app_harness.h"
#include "core/config/http/http_client.h"
#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/vpn/corebridge/core_bridge.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "stand_in_core.h"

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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The floor's connect: `requests` one after the other, the configuration written, the core
// started; answers the nanoseconds to the core's start.
qint64 floorConnect(QNetworkAccessManager& network, const QString& baseUrl,
                    const QList<devbackend::Request>& requests, const QByteArray& config,
                    const QString& corePath) {
    const QDir folder = QFileInfo(corePath).dir();
    QElapsedTimer elapsed;
    elapsed.start();
    for (const devbackend::Request& recorded : requests) {
        QUrl url(baseUrl + recorded.path);
        url.setQuery(recorded.query);
        QNetworkRequest request(url);
        for (const auto& [name, value] : recorded.headers) {
            const QByteArray lower = name.toLower();
            if (lower == "host" || lower == "content-length" || lower == "connection") continue;
            request.setRawHeader(name, value);
        }
        QNetworkReply* reply =
            network.sendCustomRequest(request, recorded.method.toLatin1(), recorded.body);
        while (!reply->isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        reply->readAll();
        reply->deleteLater();
    }
    const QString path = folder.filePath(QStringLiteral("config.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) < 0) return -1;
    file.close();
    QProcess core;
    core.setWorkingDirectory(folder.path());
    core.start(corePath, {QStringLiteral("run"), QStringLiteral("-c"), path,
                          QStringLiteral("--disable-color")});
    if (!core.waitForStarted()) return -1;
    const qint64 ns = elapsed.nsecsElapsed();
    core.kill();
    core.waitForFinished();
    return ns;
}

void BM_ConnectBesideTheFloor(benchmark::State& state) {
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    AppHarness::selectPlainServer();
    VpnCubit& vpn = sl.get<VpnCubit>();

    // One connect first: the requests it makes and the configuration it writes are the floor's.
    const qsizetype requestsBefore = app.backend.requests().size();
    runDetached(vpn.connect(), QStringLiteral("bench connect"));
    waitFor(vpn, VpnStatus::connected);
    const QList<devbackend::Request> requests = app.backend.requests().mid(requestsBefore);
    QFile written(app.appDir.file(CoreBridge::kConfigFileName));
    if (!written.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no config.json");
        return;
    }
    const QByteArray config = written.readAll();
    runDetached(vpn.disconnect(), QStringLiteral("bench disconnect"));
    waitFor(vpn, VpnStatus::disconnected);

    QTemporaryDir floorDir;
    const QString floorCore =
        testsupport::installStandInCore(QStringLiteral(FAKE_CORE_PATH), floorDir.path());
    QNetworkAccessManager network;

    std::vector<double> appMs, floorMs;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        runDetached(vpn.connect(), QStringLiteral("bench connect"));
        waitFor(vpn, VpnStatus::connected);
        const qint64 appNs = elapsed.nsecsElapsed();
        runDetached(vpn.disconnect(), QStringLiteral("bench disconnect"));
        waitFor(vpn, VpnStatus::disconnected);

        const qint64 floorNs =
            floorConnect(network, app.backend.baseUrl(), requests, config, floorCore);
        if (floorNs < 0) {
            state.SkipWithError("the floor could not start the core");
            return;
        }
        appMs.push_back(double(appNs) / 1e6);
        floorMs.push_back(double(floorNs) / 1e6);
        state.SetIterationTime(double(appNs) / 1e9);
    }
    state.counters["requests"] = double(requests.size());
    state.counters["app_median_ms"] = median(appMs);
    state.counters["floor_median_ms"] = median(floorMs);
    state.counters["ratio"] = median(appMs) / median(floorMs);
}
BENCHMARK(BM_ConnectBesideTheFloor)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
