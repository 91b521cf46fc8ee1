// The start-up fetch of the user's notifications with 10,000 unread ones that must be clicked,
// each with a picture on the local backend: the holder's fetch end to end, until its state holds
// the few shown at this start (counters: "median_ms" of the fetches, "pictures" requested per
// fetch); then only reading the reply's elements and picking the ones to show, without the network.
#include <QGuiApplication>
#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "presentation/bloc/notifications/notifications_cubit.h"

namespace {

constexpr int kNotifications = 10000;
constexpr qint64 kServerNow = 1773144000;
const QString kPicturePath = QStringLiteral("/pictures/");

// A notification's picture of the usual size: a plain PNG drawn here.
QByteArray picture() {
    QImage image(320, 160, QImage::Format_ARGB32);
    image.fill(QColor(0x1e, 0x88, 0xe5));
    QPainter painter(&image);
    painter.fillRect(20, 20, 280, 120, QColor(0xff, 0xc1, 0x07));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Unread and click-mandatory, half of them ending in a month; ids and creation times in
// different orders, as a backend's reply may have them.
QJsonArray manyNotifications(const QString& pictureBase) {
    const QDateTime base = QDateTime::fromSecsSinceEpoch(kServerNow - 30 * 86400);
    QJsonArray notifications;
    for (int i = 0; i < kNotifications; ++i) {
        const qint64 id = (i * 7919) % kNotifications + 1;
        notifications.append(QJsonObject{
            {"id", id},
            {"message_ru", QStringLiteral("Сообщение %1").arg(id)},
            {"message_en", QStringLiteral("Message %1").arg(id)},
            {"image_url", QStringLiteral("%1%2.png").arg(pictureBase).arg(id)},
            {"type", "info"},
            {"is_read", false},
            {"created", base.addSecs(i * 60).toString(Qt::ISODate)},
            {"start_time", QJsonValue()},
            {"end_time", i % 2 ? QJsonValue() : QJsonValue(base.addDays(60).toString(Qt::ISODate))},
            {"is_click_mandatory", true},
            {"button_text_ru", "Понятно"},
            {"button_text_en", "Got it"},
        });
    }
    return notifications;
}

// The whole app logic, with pictures from the local backend allowed.
class Harness : public AppHarness {
public:
    Harness() : AppHarness(QStringLiteral(FAKE_CORE_PATH)) { seams.allowLoopbackImages(); }
};

qsizetype pictureRequests(const devbackend::DevBackend& backend) {
    qsizetype count = 0;
    for (const devbackend::Request& request : backend.requests())
        if (request.path.startsWith(kPicturePath)) ++count;
    return count;
}

void BM_FetchUntilShown(benchmark::State& state) {
    Harness app;
    app.backend.setReply(
        "GET", "/notifications/{user}",
        devbackend::Reply::json(manyNotifications(app.backend.baseUrl() + kPicturePath)));
    app.backend.setReply("GET", kPicturePath + QStringLiteral("{name}"),
                         devbackend::Reply::text(picture(), 200, "image/png"));
    NotificationsCubit& cubit = sl.get<NotificationsCubit>();

    double pictures = 0;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        cubit.seed(NotificationsState{});
        app.backend.clearRequests();
        QElapsedTimer elapsed;
        elapsed.start();
        testsupport::awaitTask(cubit.getNotifications(kServerNow));
        const qint64 nanoseconds = elapsed.nsecsElapsed();
        const QList<NotificationModel>& shown = cubit.state().notifications;
        if (shown.size() != NotificationsCubit::kMaxShownAtStart ||
            !std::all_of(shown.begin(), shown.end(),
                         [](const NotificationModel& n) { return n.hasImage(); })) {
            state.SkipWithError("the holder does not show the newest ones with their pictures");
            return;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
        milliseconds.push_back(static_cast<double>(nanoseconds) / 1e6);
        pictures += static_cast<double>(pictureRequests(app.backend));
    }
    // The first fetch also opens the connections: the median leaves it out.
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["pictures"] = benchmark::Counter(pictures, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FetchUntilShown)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// What the fetch does with the reply before any picture: read every element, pick the shown.
void BM_ReadAndPick(benchmark::State& state) {
    const QJsonArray elements = manyNotifications(QStringLiteral("http://127.0.0.1:1/pictures/"));
    for (auto _ : state) {
        QList<NotificationModel> read;
        read.reserve(elements.size());
        QString imageUrl;
        for (const QJsonValue& element : elements)
            read << NotificationModel::read(element.toObject(), &imageUrl);
        const QList<qsizetype> shown = NotificationsCubit::pickShown(read, kServerNow);
        if (shown.size() != NotificationsCubit::kMaxShownAtStart) {
            state.SkipWithError("the wrong number was picked");
            return;
        }
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_ReadAndPick)->Repetitions(5)->ReportAggregatesOnly()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
