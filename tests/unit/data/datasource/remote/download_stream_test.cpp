#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "manual_clock.h"
#include "operation_table.h"
#include "raw_http_server.h"

using namespace remotetest;
using namespace std::chrono_literals;

namespace {

// Everything a stream delivered.
template <typename T>
struct Collected {
    QList<T> values;
    std::exception_ptr error;
    bool done = false;
    typename EventStream<T>::Subscription subscription;
};

template <typename T>
std::shared_ptr<Collected<T>> collect(EventStream<T> stream,
                                      std::function<void(const T&)> onValue = {}) {
    auto out = std::make_shared<Collected<T>>();
    out->subscription = stream.listen(
        [out, onValue](const T& value) {
            out->values << value;
            if (onValue) onValue(value);
        },
        [out](std::exception_ptr error) { out->error = error; }, [out] { out->done = true; });
    return out;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class Downloads : public RemoteTest {
protected:
    QString target(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(Downloads, SpeedTestReportsPercentagesThenOneFinalResultOnceTheFileIsComplete) {
    ScopedManualClock time;
    constexpr qint64 size = 10485760;
    const QString url =
        backend.baseUrl() + QStringLiteral("/files/speedtest.bin?size=%1").arg(size);
    // The download takes two seconds of (virtual) time: they pass while the backend answers.
    // (On a fast machine the whole body can arrive in one piece, so no progress event is
    // guaranteed before the end.)
    bool advanced = false;
    QObject::connect(&backend, &devbackend::DevBackend::requestReceived, &backend, [&] {
        if (!advanced) time.clock.advance(2000ms);
        advanced = true;
    });
    auto result =
        collect(clients.app.runSpeedtest(url, target("speedtest")),
                std::function<void(const SpeedtestResult&)>([](const SpeedtestResult&) {}));
    ASSERT_TRUE(pumpUntil([&] { return result->done; }));

    ASSERT_FALSE(result->error);
    ASSERT_GE(result->values.size(), 1);
    const SpeedtestResult final = result->values.last();
    EXPECT_EQ(final.percent, 100);
    EXPECT_EQ(final.elapsedMs, 2000);
    ASSERT_TRUE(final.speedMbps);
    EXPECT_DOUBLE_EQ(*final.speedMbps, 40.0);
    qint64 previous = -1;
    for (qsizetype i = 0; i + 1 < result->values.size(); ++i) {
        const SpeedtestResult& step = result->values[i];
        EXPECT_LT(step.percent, 100);
        EXPECT_GE(step.percent, previous);
        EXPECT_FALSE(step.elapsedMs || step.speedMbps);
        previous = step.percent;
    }
    EXPECT_EQ(fileBytes(target("speedtest")), devbackend::fake::speedtestBytes(size));
}

TEST_F(Downloads, UpdateDownloadEndsWithOneHundredAfterTheInstallerIsWritten) {
    const QString url = backend.baseUrl() + QStringLiteral("/downloads/VoveZAZ-Setup-") +
                        devbackend::fake::kLatestVersion + QStringLiteral(".exe");
    const QString path = target("installer.exe");
    QString fileAtHundred;
    auto result = collect(clients.app.downloadUpdate(path, url),
                          std::function<void(const int&)>([&](const int& percent) {
                              if (percent == 100)
                                  fileAtHundred = QString::number(fileBytes(path).size());
                          }));
    ASSERT_TRUE(pumpUntil([&] { return result->done; }));

    ASSERT_FALSE(result->error);
    ASSERT_FALSE(result->values.isEmpty());
    EXPECT_EQ(result->values.last(), 100);
    EXPECT_EQ(result->values.count(100), 1);
    EXPECT_TRUE(std::is_sorted(result->values.begin(), result->values.end()));
    // When 100 arrives the whole file is already in place.
    EXPECT_EQ(fileAtHundred, QString::number(devbackend::fake::kInstallerBytes));
}

// A reply that announces no length still ends both streams, and a download that took no
// measurable time gives a finite speed.
TEST_F(Downloads, ReplyWithoutALengthEndsTheStreams) {
    ScopedManualClock time;  // no time passes
    RawHttpServer server;
    const QByteArray body(300000, 'z');
    server.setReply("Content-Type: application/octet-stream\r\n", body);

    auto speed = collect(clients.app.runSpeedtest(server.url("/file"), target("speedtest")));
    ASSERT_TRUE(pumpUntil([&] { return speed->done; }));
    ASSERT_FALSE(speed->error);
    ASSERT_EQ(speed->values.size(), 1);
    EXPECT_EQ(speed->values[0].percent, 100);
    EXPECT_EQ(speed->values[0].elapsedMs, 0);
    ASSERT_TRUE(speed->values[0].speedMbps);
    EXPECT_TRUE(std::isfinite(*speed->values[0].speedMbps));
    EXPECT_GT(*speed->values[0].speedMbps, 0);
    EXPECT_EQ(fileBytes(target("speedtest")), body);

    auto update =
        collect(clients.app.downloadUpdate(target("installer.exe"), server.url("/setup.exe")));
    ASSERT_TRUE(pumpUntil([&] { return update->done; }));
    ASSERT_FALSE(update->error);
    EXPECT_EQ(update->values, QList<int>{100});
    EXPECT_EQ(fileBytes(target("installer.exe")), body);
}

// A connection cut before the announced length fails the streams: no final result, no 100,
// and no file that looks complete.
TEST_F(Downloads, CutConnectionFailsTheStreams) {
    RawHttpServer server;
    server.setReply("Content-Type: application/octet-stream\r\nContent-Length: 100000\r\n",
                    QByteArray(40000, 'c'));

    auto speed = collect(clients.app.runSpeedtest(server.url("/file"), target("speedtest")));
    ASSERT_TRUE(pumpUntil([&] { return speed->done; }));
    EXPECT_TRUE(speed->error);
    for (const SpeedtestResult& step : speed->values) EXPECT_LT(step.percent, 100);

    auto update =
        collect(clients.app.downloadUpdate(target("installer.exe"), server.url("/setup.exe")));
    ASSERT_TRUE(pumpUntil([&] { return update->done; }));
    EXPECT_TRUE(update->error);
    EXPECT_FALSE(update->values.contains(100));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList());

    // An error status fails the stream as well.
    auto missing = collect(clients.app.downloadUpdate(
        target("installer.exe"), backend.baseUrl() + QStringLiteral("/downloads/nothing.txt")));
    ASSERT_TRUE(pumpUntil([&] { return missing->done; }));
    EXPECT_TRUE(missing->error);
}

// Cancelling the subscription stops the download itself: nothing more is delivered and no
// file appears later.
TEST_F(Downloads, CancellingStopsTheDownload) {
    backend.setStall(QStringLiteral("/files/speedtest.bin"));
    auto speed = collect(clients.app.runSpeedtest(
        backend.baseUrl() + QStringLiteral("/files/speedtest.bin?size=1000"), target("speedtest")));
    ASSERT_TRUE(pumpUntil([&] { return backend.stalledCount() == 1; }));

    speed->subscription.cancel();
    ASSERT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
    backend.setStall(QStringLiteral("/files/speedtest.bin"), false);
    testsupport::runUntilIdle();

    EXPECT_FALSE(speed->done);
    EXPECT_FALSE(speed->error);
    EXPECT_TRUE(speed->values.isEmpty());
    EXPECT_FALSE(QFile::exists(target("speedtest")));
}

// Events that arrive before anyone listens are kept for the listener.
TEST(EventStreamTest, KeepsEarlyEventsAndEndsOnceAfterAnError) {
    EventSink<int> sink;
    sink.add(1);
    sink.add(2);
    sink.addError(std::make_exception_ptr(std::runtime_error("broken")));
    sink.add(3);  // after the end: dropped
    sink.close();

    auto result = collect(sink.stream());
    EXPECT_TRUE(result->values.isEmpty());  // delivered from the event loop, not inside listen()
    ASSERT_TRUE(pumpUntil([&] { return result->done; }));
    EXPECT_EQ(result->values, QList<int>({1, 2}));
    EXPECT_EQ(failureText(result->error), QStringLiteral("broken"));
    EXPECT_THROW(sink.stream().listen([](const int&) {}), std::logic_error);
}

}  // namespace
