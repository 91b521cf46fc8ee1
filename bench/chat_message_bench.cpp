// One support-chat message from the operator shown in a window: from creating its view (the
// chat list's delegate) until the window has drawn it, for texts of 1 KB to 1 MB: Markdown
// markers that expand to the most rich text, ordinary words, and one word without a break.
// Each size and kind is its own case (Google Benchmark, manual time); the longest stall is the
// largest of them.
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <benchmark/benchmark.h>

#include "app_harness.h"
#include "presentation/theme/tinted_image_provider.h"

namespace {

enum Kind { markers, words, oneWord };

QString messageText(Kind kind, qsizetype size) {
    switch (kind) {
        case markers:
            return QStringLiteral("*_`[").repeated(size / 4 + 1).left(size);
        case words:
            return QStringLiteral("Please restart the app and try another server. ")
                .repeated(size / 48 + 1)
                .left(size);
        case oneWord:
            break;
    }
    return QString(size, QLatin1Char('x'));
}

void BM_OperatorMessageShown(benchmark::State& state) {
    const QString text = messageText(Kind(state.range(0)), state.range(1));
    const QVariantMap message{{QStringLiteral("isUserMessage"), false},
                              {QStringLiteral("name"), QStringLiteral("Support")},
                              {QStringLiteral("text"), text},
                              {QStringLiteral("timeMs"), 1.7e12},
                              {QStringLiteral("actions"), QVariantList()},
                              {QStringLiteral("sendFailed"), false}};
    for (auto _ : state) {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installTintedImageProvider(*view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(380, 640);
        view.setInitialProperties({{QStringLiteral("message"), message}});
        view.show();
        if (!QTest::qWaitForWindowExposed(&view)) {
            state.SkipWithError("the window did not show");
            return;
        }
        QElapsedTimer elapsed;
        elapsed.start();
        view.setSource(QUrl(QStringLiteral(
            "qrc:/qt/qml/VoveZaz/presentation/screens/support_chat/ChatMessage.qml")));
        view.grabWindow();  // polish, lay out and render the message
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        if (!view.rootObject()) {
            state.SkipWithError("the message did not load");
            return;
        }
    }
    state.counters["chars"] = double(text.size());
}
BENCHMARK(BM_OperatorMessageShown)
    ->ArgsProduct({{markers, words, oneWord}, {1000, 20000, 60000, 200000, 1000000}})
    ->ArgNames({"kind", "chars"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));  // the views' singletons and holders
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
