// The preference file at start and at a toggle: opening the store on a file of the program's
// own values, on one padded to 1 MB (just under the store's bound) and on one padded to 50 MB,
// each by a value under a key the program does not know (BM_OpenTheStore/<bytes>), then one
// change of a setting on the store so opened, written to the disk with its sync
// (BM_Toggle/<bytes>). Every change rewrites the whole file, so its size is what a toggle costs.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "data/datasource/local/prefs/json_file_preference_store.h"

namespace {

// What a program that has started before keeps, in the store's own layout.
QByteArray ownValues() {
    return R"({
    "format": 1,
    "values": {
        "current_language": {"type": "string", "value": "ru"},
        "device_id": {"type": "string", "value": "6a0f3b1c-2d4e-4f60-8a9b-0c1d2e3f4a5b_desktop"},
        "dns_value": {"type": "string", "value": "{\"server_list\":[\"94.140.14.14\",\"94.140.15.15\"],\"title\":\"base\",\"type\":\"adFree\"}"},
        "is_kill_switch_enabled": {"type": "bool", "value": false},
        "launch_count": {"type": "int", "value": "41"},
        "selectedServer": {"type": "string", "value": "{\"name\":\"Germany\",\"location\":\"de\",\"speed\":90,\"type\":\"simple\"}"})";
}

// The program's values and, past them, one string under an unknown key making `total` bytes.
QByteArray fileOf(qint64 total) {
    const QByteArray head = ownValues() + R"(,
        "zz_unknown": {"type": "string", "value": ")";
    const QByteArray end = "\"}\n    }\n}\n";
    if (total <= head.size() + end.size()) return ownValues() + "\n    }\n}\n";
    return head + QByteArray(total - head.size() - end.size(), 'x') + end;
}

class StoreFolder {
public:
    explicit StoreFolder(qint64 size) : m_bytes(fileOf(size)) {}
    QString path() const { return m_dir.filePath(QStringLiteral("preferences.json")); }
    // The file as the start finds it; whatever the last run left beside it goes.
    void lay() const {
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
            QFile::remove(m_dir.filePath(name));
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(m_bytes);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_bytes;
};

// The usual file, one just under the store's bound and one of 50 MB, each timed five times.
void fileSizes(benchmark::internal::Benchmark* run) {
    run->Arg(0)
        ->Arg(1'000'000)
        ->Arg(50'000'000)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
}

void BM_OpenTheStore(benchmark::State& state) {
    StoreFolder folder(state.range(0));
    for (auto _ : state) {
        folder.lay();
        QElapsedTimer timer;
        timer.start();
        JsonFilePreferenceStore store(folder.path());
        benchmark::DoNotOptimize(store.getInt(QStringLiteral("launch_count")));
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_OpenTheStore)->Apply(fileSizes);

void BM_Toggle(benchmark::State& state) {
    StoreFolder folder(state.range(0));
    folder.lay();
    JsonFilePreferenceStore store(folder.path());
    bool enabled = false;
    for (auto _ : state) {
        enabled = !enabled;
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(store.setBool(QStringLiteral("is_kill_switch_enabled"), enabled));
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_Toggle)->Apply(fileSizes);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
