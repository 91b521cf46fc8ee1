// The log's masker with few and many values learned from replies: masking one HTTP log line
// (counter "learned": the values kept when the line was masked), learning one more value and
// masking the next line, and learning every credential of a 14 MB reply of 700,000
// {"code": ...} members, then masking a line.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

#include "core/config/http/http_types.h"
#include "core/utils/interceptor/http_log_masker.h"
#include "core/utils/logger/app_logger.h"

namespace {

QString code(int i) {
    return QStringLiteral("code-%1-x").arg(i, 7, 10, QLatin1Char('0'));
}

// A response line as the HTTP log writes it, about 1 KB, with a learned value in it.
QString logLine(int learned) {
    QString line = QStringLiteral(
        "[Response] [GET] https://api.example/app/servers\nStatus: 200\nMessage: OK\nData: [\n");
    for (int i = 0; i < 12; ++i)
        line +=
            QStringLiteral("  {\"name\": \"Server %1\", \"location\": \"de-fra-%1\"},\n").arg(i);
    line += QStringLiteral("  {\"note\": \"%1\"}\n]").arg(learned > 0 ? code(learned - 1) : "x");
    return line;
}

void BM_MaskLine(benchmark::State& state) {
    const int learned = int(state.range(0));
    SecretMasker masker;
    for (int i = 0; i < 20; ++i) masker.addSecret(QStringLiteral("own-secret-%1").arg(i));
    for (int i = 0; i < learned; ++i) masker.learnSecret(code(i));
    const QString line = logLine(learned);
    (void)masker.mask(line);  // the matcher is built on the first line after a change
    for (auto _ : state) benchmark::DoNotOptimize(masker.mask(line));
    state.counters["learned"] = double(masker.learnedCount());
}
BENCHMARK(BM_MaskLine)
    ->Arg(0)
    ->Arg(64)
    ->Arg(512)
    ->Arg(100000)
    ->Arg(700000)
    ->Unit(benchmark::kMicrosecond);

// A value of `length` characters, distinct for each `i`.
QString sized(int i, int length) {
    const QString head = code(i);
    return head + QString(length - head.size(), QLatin1Char('v'));
}

// Learning one value when the learned values are full (the oldest goes), then masking the next
// line, which holds the new value: what a reply teaching one credential costs the UI thread.
// Arg: the length of each value; 14 is 512 short values, 127 fills the 64 K characters the
// learned values may hold. Counters: the median, the 90th percentile and the largest time of
// one learning and line, in microseconds.
void BM_LearnOneValueThenMaskTheNextLine(benchmark::State& state) {
    const int length = int(state.range(0));
    SecretMasker masker;
    for (int i = 0; i < 20; ++i) masker.addSecret(QStringLiteral("own-secret-%1").arg(i));
    int next = 0;
    for (; next < SecretMasker::kMaxLearnedSecrets; ++next) masker.learnSecret(sized(next, length));
    (void)masker.mask(logLine(0));
    std::vector<double> times;
    for (auto _ : state) {
        const QString value = sized(next++, length);
        const QString line = logLine(0) + value;
        const auto start = std::chrono::steady_clock::now();
        masker.learnSecret(value);
        const QString masked = masker.mask(line);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1e6);
        if (!masked.endsWith(SecretMasker::kMask)) state.SkipWithError("the new value was shown");
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) { return times[size_t(share * double(times.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p90_us"] = at(0.9);
    state.counters["max_us"] = times.back();
    state.counters["learned"] = double(masker.learnedCount());
}
BENCHMARK(BM_LearnOneValueThenMaskTheNextLine)
    ->Arg(14)
    ->Arg(127)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// The reply of the report: too long to be written, its credentials still learned.
void BM_LearnAHugeReplyThenMaskALine(benchmark::State& state) {
    QJsonArray members;
    for (int i = 0; i < 700000; ++i) members.append(QJsonObject{{QStringLiteral("code"), code(i)}});
    HttpResponse response;
    response.statusCode = 200;
    response.body = QJsonDocument(members).toJson(QJsonDocument::Compact);
    response.data = members;
    const QString line = logLine(700000);
    for (auto _ : state) {
        AppLogger logger(AppLogger::Settings{.useConsole = false});
        HttpLogMasker(&logger).responseData(response);
        benchmark::DoNotOptimize(logger.mask(line));
    }
    state.counters["reply_mb"] = double(response.body.size()) / 1e6;
}
BENCHMARK(BM_LearnAHugeReplyThenMaskALine)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
