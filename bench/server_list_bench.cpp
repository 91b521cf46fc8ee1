// The server list with 10,000 servers: sorting by speed, and one keystroke in the search field
// until the holder's state and the list model show the new matches; then the same keystroke with
// the list view on screen until the window has drawn the change; that keystroke beside the
// floor: a ListView with a row per server over a QStringListModel of their names, filtered by the
// same keystrokes, in a window of the same size, alternating with the app's list. Then the load of
// a list from the local backend (reply, reading, flags, storing, sorting, the holder's state) at
// the bound, just past it and far past it, and on the next start after a long and a short list,
// with the process's resident memory.
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStringListModel>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QTest>
#include <malloc.h>

#include <algorithm>
#include <benchmark/benchmark.h>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/repositories/server_repository.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/theme/tinted_image_provider.h"

namespace {

constexpr int kServers = 10000;

const char* const kCountries[] = {
    "Germany",    "Netherlands", "Finland", "Sweden", "Poland",      "France",  "Spain",  "Italy",
    "Kazakhstan", "Turkey",      "Japan",   "Canada", "Switzerland", "Estonia", "Latvia", "Serbia"};
const char* const kFlags[] = {"de", "nl", "fi", "se", "pl", "fr", "es", "it",
                              "kz", "tr", "jp", "ca", "ch", "ee", "lv", "rs"};
const char* const kCountriesRu[] = {
    "Германия",  "Нидерланды", "Финляндия", "Швеция", "Польша",    "Франция", "Испания", "Италия",
    "Казахстан", "Турция",     "Япония",    "Канада", "Швейцария", "Эстония", "Латвия",  "Сербия"};

QList<ServerModel> manyServers() {
    QRandomGenerator random(19);
    QList<ServerModel> servers;
    servers.reserve(kServers);
    for (int i = 0; i < kServers; ++i) {
        const int country = i % int(std::size(kCountries));
        ServerModel server;
        server.name = QStringLiteral("%1 %2").arg(QString::fromLatin1(kCountries[country])).arg(i);
        server.nameTranslations = {
            {QStringLiteral("en"), server.name},
            {QStringLiteral("ru"),
             QStringLiteral("%1 %2").arg(QString::fromUtf8(kCountriesRu[country])).arg(i)}};
        server.location = QString::fromLatin1(kCountries[country]);
        // A flag's address, as the backend sends; over http, which the app never fetches, so
        // the row draws the bundled flag without the network. (A server without an icon logs an
        // error each time its row is shown.)
        server.icon = QStringLiteral("http://cdn.vovezaz.test/flags/%1.svg")
                          .arg(QString::fromLatin1(kFlags[country]));
        server.speed = random.bounded(1, 1000);
        server.isAvailable = random.bounded(4) != 0;
        server.type = server.isAvailable ? PlanCallbackType::simple : PlanCallbackType::premium;
        servers << server;
    }
    return servers;
}

// The holder with the sorted list shown, as after a load.
void seedServers(ServerCubit& cubit, const QList<ServerModel>& servers) {
    const QList<ServerModel> sorted = ServerCubit::speedOrder(servers);
    ServerMapModel all;
    all.regularServers = sorted;
    cubit.seed(cubit.state().copyWith({.status = ServerStatus::loaded,
                                       .servers = sorted,
                                       .filteredServers = all,
                                       .bestServer = ServerCubit::bestServerOf(sorted)}));
}

// Draws the window's change; then frees what the change let go of (rows a list dropped), as the
// event loop would: processEvents() leaves deferred deletions alone, so without this a list that
// resets keeps every row it ever made, and the heap it grows turns the next copy of a window into
// fresh pages to fault in.
void drawn(QQuickWindow& window) {
    window.grabWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One keystroke: the search text changes and the holder filters; done when the state shows it.
void keystroke(ServerCubit& cubit, const QString& text) {
    cubit.setSearchText(text);
    const QString query = text.trimmed().toLower();
    while (cubit.state().queryText != query)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// A round of keystrokes, each from the one before it (the last leads to the first), covering
// every kind: the whole list narrowed to a third ("" -> "1") and to a sixteenth ("" -> "ge"),
// keystrokes that keep the same matches ("ge" -> "ger" -> "germ" -> "ger"), one narrow list
// for another ("ger" -> "1", 625 rows for 3,439), and back to the whole list ("1" -> "").
const QStringList kKeystrokes = {QStringLiteral("1"),    QString(),
                                 QStringLiteral("ge"),   QStringLiteral("ger"),
                                 QStringLiteral("germ"), QStringLiteral("ger"),
                                 QStringLiteral("1"),    QString()};

// "from->to" of keystroke `key` of the round, the empty text as "empty".
std::string keystrokeName(qsizetype key) {
    const auto shown = [](const QString& text) {
        return text.isEmpty() ? QStringLiteral("empty") : text;
    };
    const QString from = kKeystrokes[(key + kKeystrokes.size() - 1) % kKeystrokes.size()];
    return (shown(from) + QStringLiteral("->") + shown(kKeystrokes[key])).toStdString();
}

void BM_SortServers(benchmark::State& state) {
    const QList<ServerModel> servers = manyServers();
    for (auto _ : state) benchmark::DoNotOptimize(ServerCubit::speedOrder(servers));
}
BENCHMARK(BM_SortServers)->Unit(benchmark::kMillisecond);

void BM_SortAndOneKeystroke(benchmark::State& state) {
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    ServerCubit& cubit = sl.get<ServerCubit>();
    const QList<ServerModel> servers = manyServers();
    seedServers(cubit, servers);
    int next = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        benchmark::DoNotOptimize(ServerCubit::speedOrder(servers));
        keystroke(cubit, kKeystrokes[next++ % kKeystrokes.size()]);
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
    }
    keystroke(cubit, QString());
}
BENCHMARK(BM_SortAndOneKeystroke)->UseManualTime()->Iterations(120)->Unit(benchmark::kMillisecond);

// Shows the server list panel in `view`, in a window of the app's list size; false when the
// window did not show.
bool showTheServerList(QQuickView& view) {
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installTintedImageProvider(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral(
        "qrc:/qt/qml/VoveZaz/presentation/screens/home/server_list/ServerListContainer.qml")));
    view.resize(400, 652);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

// The keystroke with the server list panel shown in a window, until the frame is drawn.
void BM_KeystrokeDrawnInTheList(benchmark::State& state) {
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    ServerCubit& cubit = sl.get<ServerCubit>();
    seedServers(cubit, manyServers());
    QQuickView view;
    if (!showTheServerList(view)) {
        state.SkipWithError("the window did not show");
        return;
    }
    int next = 0;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        keystroke(cubit, kKeystrokes[next++ % kKeystrokes.size()]);
        drawn(view);  // polish, sync and render the changed rows
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
    }
    view.setSource(QUrl());
    keystroke(cubit, QString());
}
BENCHMARK(BM_KeystrokeDrawnInTheList)
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM").
double statusMib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(field)) continue;
        const QByteArray kb = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0);
        return kb.toDouble() / 1024.0;
    }
    return 0;
}

// Which of the backend's servers a generated list cycles through.
enum class Mix {
    ordinary,  // the regular ones only
    backends,  // all six in turn: a third of them special (white-list, gaming)
};

// The backend's own subscription reply for this device with `count` servers in its form, made
// from the backend's servers of `mix` in turn.
QJsonObject subscriptionWithServers(AppHarness& app, qsizetype count, Mix mix = Mix::backends) {
    const QString userId = testsupport::awaitTask(sl.get<DeviceInfoStorage>().getUserId());
    HttpClient client;
    const HttpResponse reply = testsupport::awaitTask(client.get(QUrl(
        app.backend.baseUrl() + QStringLiteral("/subscription/%1?platform=windows").arg(userId))));
    QJsonObject subscription = reply.data.toObject();
    QJsonArray known;
    for (const QJsonValue& server : subscription.value(u"servers").toArray()) {
        const QString name = server.toObject().value(u"name").toString().toLower();
        const bool special = name.contains(u"whitelist") || name.contains(u"gaming");
        if (mix == Mix::backends || !special) known.append(server);
    }
    QJsonArray servers;
    for (qsizetype i = 0; i < count; ++i) {
        QJsonObject server = known.at(i % known.size()).toObject();
        const QString name = server.value(u"name").toString() + QStringLiteral(" %1").arg(i);
        server.insert(QStringLiteral("name"), name);
        server.insert(QStringLiteral("name_translations"),
                      QJsonObject{{QStringLiteral("en"), name}, {QStringLiteral("ru"), name}});
        server.insert(QStringLiteral("location"), QStringLiteral("loc-%1").arg(i));
        server.insert(QStringLiteral("speed"), int(i * 7919 % 1000));
        // The flags of the bench's sixteen countries in turn: a few of them are large drawings,
        // so a row's picture averages some 23 KB of Base64, as with the backend's own list.
        server.insert(QStringLiteral("icon"),
                      QStringLiteral("https://cdn.vovezaz.test/flags/%1.svg")
                          .arg(QString::fromLatin1(kFlags[i % qsizetype(std::size(kFlags))])));
        servers.append(server);
    }
    subscription.insert(QStringLiteral("servers"), servers);
    return subscription;
}

// Gives the heap's free pages back and starts the peak (VmHWM) afresh, so what follows is
// measured as if it ran in a process of its own.
void startPeakAfresh() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// ServerCubit::getServers() (what the home screen's load runs) with a list of `range(0)`
// servers on the local backend, in process: every step of it runs on this (the UI) thread.
// With `range(1)` above 0 it is the next start after one that stored that many servers: the
// list is loaded and stored, the app logic starts again over the same folder (the heap trimmed
// and the peak started afresh), and the load reads the stored list back before the backend's.
// Counters: the reply's size, the servers the holder shows, resident memory before the first
// load, after the last and at its peak (MiB).
void BM_LoadFromTheBackend(benchmark::State& state) {
    const double rssBefore = statusMib("VmRSS:");
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    const qsizetype storedBefore = state.range(1);
    if (storedBefore > 0) {
        app.backend.setReply("GET", QStringLiteral("/subscription/{id}"),
                             devbackend::Reply::json(subscriptionWithServers(app, storedBefore)));
        testsupport::awaitTask(sl.get<ServerCubit>().getServers());
        app.restartApp();
        startPeakAfresh();
    }
    const QJsonObject subscription = subscriptionWithServers(app, state.range(0));
    const devbackend::Reply reply = devbackend::Reply::json(subscription);
    app.backend.setReply("GET", QStringLiteral("/subscription/{id}"), reply);
    ServerCubit& cubit = sl.get<ServerCubit>();
    const double rssReady = statusMib("VmRSS:");
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        testsupport::awaitTask(cubit.getServers());
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
    }
    state.counters["reply_mib"] = double(reply.body.size()) / (1024.0 * 1024.0);
    state.counters["shown"] = double(cubit.state().servers.size());
    state.counters["rss_start_mib"] = rssBefore;
    state.counters["rss_ready_mib"] = rssReady;
    state.counters["rss_after_mib"] = statusMib("VmRSS:");
    state.counters["peak_mib"] = statusMib("VmHWM:");
    const QFileInfo database(app.appDir.file(QStringLiteral("app_database.db")));
    state.counters["database_mib"] = double(database.size()) / (1024.0 * 1024.0);
}
// One process per size (run with --benchmark_filter) keeps each size's peak its own.
BENCHMARK(BM_LoadFromTheBackend)
    ->Args({ServerRepository::kMaxServers, 0})
    ->Args({ServerRepository::kMaxServers + 1, 0})
    ->Args({100000, 0})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
// The next start with the backend's six servers, after a start that stored 10,000 and after
// one that stored six: one load each, since the first reads the stored list back.
BENCHMARK(BM_LoadFromTheBackend)
    ->Args({6, ServerRepository::kMaxServers})
    ->Args({6, 6})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The rows made under `item` that show a special server (the rows' tiles, by their names).
int specialRowsIn(const QQuickItem* item) {
    int rows = 0;
    for (const QQuickItem* child : item->childItems()) {
        const QVariant server = child->property("server");
        const bool row =
            child->objectName() == u"specialTile" || child->objectName() == u"serverListTile";
        if (row && server.metaType() == QMetaType::fromType<ServerModel>()) {
            const ServerModel shown = server.value<ServerModel>();
            if (shown.isWhiteList() || shown.isGameServer()) ++rows;
        }
        rows += specialRowsIn(child);
    }
    return rows;
}

// The next start with the server list drawn, after a start that stored `range(0)` servers of
// the mix `range(1)` (0: regular servers only; 1: the backend's six in turn, a third of them
// special): the app logic starts again over the same folder (the heap trimmed and the peak
// started afresh), the server list panel is shown in a window, and the load reads the stored
// list back, which the window draws, before the backend's six of the same mix, drawn as well.
// Time: from making the panel until the six are drawn. Counters: `stored_drawn_ms` (until the
// stored list was drawn), the rows made for the stored list's special servers
// (`special_rows_made`), resident memory when ready and at the peak (MiB).
void BM_NextStartWithTheListDrawn(benchmark::State& state) {
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    const qsizetype stored = state.range(0);
    const Mix mix = state.range(1) != 0 ? Mix::backends : Mix::ordinary;
    // Both replies made before either is served: each is made from the backend's own list.
    const devbackend::Reply storedReply =
        devbackend::Reply::json(subscriptionWithServers(app, stored, mix));
    const devbackend::Reply nextReply =
        devbackend::Reply::json(subscriptionWithServers(app, 6, mix));
    app.backend.setReply("GET", QStringLiteral("/subscription/{id}"), storedReply);
    testsupport::awaitTask(sl.get<ServerCubit>().getServers());
    app.backend.setReply("GET", QStringLiteral("/subscription/{id}"), nextReply);
    app.restartApp();
    startPeakAfresh();
    const double rssReady = statusMib("VmRSS:");
    ServerCubit& cubit = sl.get<ServerCubit>();

    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        QQuickView view;
        if (!showTheServerList(view)) {
            state.SkipWithError("the window did not show");
            return;
        }
        // The stored list is drawn as soon as the holder shows it, as the event loop would
        // draw it while the backend's reply is awaited.
        double storedDrawnMs = -1;
        int specialRowsMade = 0;
        const QMetaObject::Connection shown =
            QObject::connect(&cubit, &CubitBase::stateChanged, &view, [&] {
                if (storedDrawnMs >= 0 || cubit.state().servers.size() != stored) return;
                storedDrawnMs = 0;
                QMetaObject::invokeMethod(
                    &view,
                    [&] {
                        drawn(view);
                        storedDrawnMs = double(elapsed.nsecsElapsed()) / 1e6;
                        specialRowsMade = specialRowsIn(view.rootObject());
                    },
                    Qt::QueuedConnection);
            });
        testsupport::awaitTask(cubit.getServers());
        drawn(view);
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        QObject::disconnect(shown);
        state.counters["stored_drawn_ms"] = storedDrawnMs;
        state.counters["special_rows_made"] = specialRowsMade;
        state.counters["shown"] = double(cubit.state().servers.size());
    }
    state.counters["rss_ready_mib"] = rssReady;
    state.counters["rss_after_mib"] = statusMib("VmRSS:");
    state.counters["peak_mib"] = statusMib("VmHWM:");
}
// One process per case (run with --benchmark_filter) keeps each case's peak its own.
BENCHMARK(BM_NextStartWithTheListDrawn)
    ->Args({6, 0})
    ->Args({ServerRepository::kMaxServers, 0})
    ->Args({6, 1})
    ->Args({ServerRepository::kMaxServers, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The drawn keystroke in the app's list and in the floor's, one after the other each iteration;
// the counters are the medians of each side and their ratio.
void BM_KeystrokeDrawnBesideTheFloor(benchmark::State& state) {
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));
    ServerCubit& cubit = sl.get<ServerCubit>();
    const QList<ServerModel> servers = manyServers();
    seedServers(cubit, servers);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installTintedImageProvider(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QStringLiteral(
        "qrc:/qt/qml/VoveZaz/presentation/screens/home/server_list/ServerListContainer.qml")));
    view.resize(400, 652);
    view.show();

    // The floor: the same names in the same order, a row of the app's height each.
    QStringList names;
    for (const ServerModel& server : ServerCubit::speedOrder(servers)) names << server.name;
    // Folded once, as the app's search index is.
    QStringList folded;
    for (const QString& name : std::as_const(names)) folded << name.toCaseFolded();
    QStringListModel floorModel(names);
    QQuickView floor;
    floor.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent list(floor.engine());
    list.setData(
        "import QtQuick\n"
        "ListView {\n"
        "  clip: true; cacheBuffer: 400\n"
        "  delegate: Item {\n"
        "    required property string display\n"
        "    width: ListView.view.width; height: 84\n"
        "    Text { x: 16; y: 24; text: parent.display }\n"
        "  }\n"
        "}\n",
        QUrl());
    auto* floorList = qobject_cast<QQuickItem*>(list.create());
    if (!floorList) {
        state.SkipWithError("the floor's list did not load");
        return;
    }
    floorList->setParentItem(floor.contentItem());
    floorList->setSize(QSizeF(400, 652));
    floorList->setProperty("model", QVariant::fromValue(static_cast<QObject*>(&floorModel)));
    floor.resize(400, 652);
    floor.show();
    if (!QTest::qWaitForWindowExposed(&view) || !QTest::qWaitForWindowExposed(&floor)) {
        state.SkipWithError("the windows did not show");
        return;
    }
    const auto floorKeystroke = [&](const QString& text) {
        const QString query = text.trimmed().toCaseFolded();
        QStringList matches;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (folded.at(i).contains(query)) matches << names.at(i);
        floorModel.setStringList(matches);
        drawn(floor);
    };
    // Untimed rounds first: the first ones grow the heap to what a round needs, and a window's
    // copy that lands on new pages pays for faulting them in (up to 3 ms on a keystroke of 1 ms).
    for (int round = 0; round < 20; ++round) {
        for (const QString& text : kKeystrokes) {
            keystroke(cubit, text);
            drawn(view);
            floorKeystroke(text);
        }
    }
    std::vector<double> appMs, floorMs;
    // The same figures for each keystroke of the round, which differ in how many rows change.
    std::vector<std::vector<double>> appByKey(kKeystrokes.size()), floorByKey(kKeystrokes.size()),
        stateByKey(kKeystrokes.size());
    int next = 0;
    for (auto _ : state) {
        const qsizetype key = next++ % kKeystrokes.size();
        const QString text = kKeystrokes[key];
        QElapsedTimer elapsed;
        elapsed.start();
        keystroke(cubit, text);
        const qint64 stateNs = elapsed.nsecsElapsed();
        drawn(view);
        const qint64 appNs = elapsed.nsecsElapsed();
        stateByKey[key].push_back(double(stateNs) / 1e6);

        elapsed.restart();
        floorKeystroke(text);
        const qint64 floorNs = elapsed.nsecsElapsed();

        appMs.push_back(double(appNs) / 1e6);
        floorMs.push_back(double(floorNs) / 1e6);
        appByKey[key].push_back(appMs.back());
        floorByKey[key].push_back(floorMs.back());
        state.SetIterationTime(double(appNs) / 1e9);
    }
    state.counters["app_median_ms"] = median(appMs);
    state.counters["floor_median_ms"] = median(floorMs);
    state.counters["ratio"] = median(appMs) / median(floorMs);
    // Each keystroke of the round on its own ("ratio_ger->1"), and the widest of them, the
    // headline: a median over the round falls between the wide keystrokes and the ones that keep
    // their matches, where the app does next to nothing.
    double widest = 0;
    std::string widestName;
    for (qsizetype key = 0; key < kKeystrokes.size(); ++key) {
        const double ratio = median(appByKey[key]) / median(floorByKey[key]);
        const std::string name = keystrokeName(key);
        // The round has "1" -> "" twice: the second keeps its own figure.
        const std::string counter =
            state.counters.count("ratio_" + name) ? "ratio_" + name + "_2" : "ratio_" + name;
        state.counters[counter] = ratio;
        // Its medians in ms: the app's until its list shows it ("app_"), of which until the
        // holder's state and the models had it ("state_"), and the floor's.
        if (!state.counters.count("app_" + name)) {
            state.counters["app_" + name] = median(appByKey[key]);
            state.counters["state_" + name] = median(stateByKey[key]);
            state.counters["floor_" + name] = median(floorByKey[key]);
        }
        if (ratio > widest) {
            widest = ratio;
            widestName = name;
        }
    }
    state.counters["widest_ratio"] = widest;
    state.SetLabel("widest: " + widestName);
    view.setSource(QUrl());
    keystroke(cubit, QString());
}
BENCHMARK(BM_KeystrokeDrawnBesideTheFloor)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
