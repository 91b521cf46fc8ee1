// One support-chat message from the operator shown in a window: from creating its view (the
// chat list's delegate) until the window has drawn it, for texts of 1 KB to 1 MB: Markdown
// markers that expand to the most rich text, ordinary words, one word without a break, and
// texts whose layout costs far more than their length: ideographs none of which the window has
// drawn before (each a new glyph to render), combining marks stacked on one letter (one
// cluster) and on many, and Arabic words (joined and laid out right to left).
// Each size and kind is its own case (Google Benchmark, manual time); the longest stall is the
// largest of them. `worst_ms` is a case's slowest showing: the first one of a script pays for
// its glyphs, which later windows of the same run may find ready.
// A message of Latin words is shown first, untimed, so that the first case does not pay for
// the engine's and the fonts' start; `BM_Floor` is the same view with an empty message, in the
// same run: what a text costs is its time above the floor.
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

#include "app_harness.h"
#include "presentation/theme/tinted_image_provider.h"

namespace {

enum Kind { markers, words, oneWord, ideographs, markCluster, markedWords, arabic };

// The text of `size` UTF-16 units of a kind. Ideographs start at `first` in the unified block
// and go on through it without repeating one (20,902 of them), so a case draws glyphs no
// earlier case of the run has drawn as long as the run lasts.
QString messageText(Kind kind, qsizetype size, int first = 0) {
    switch (kind) {
        case markers:
            return QStringLiteral("*_`[").repeated(size / 4 + 1).left(size);
        case words:
            return QStringLiteral("Please restart the app and try another server. ")
                .repeated(size / 48 + 1)
                .left(size);
        case oneWord:
            break;
        case ideographs: {
            constexpr int kBlock = 0x9FA5 - 0x4E00 + 1;
            QString text(size, Qt::Uninitialized);
            for (qsizetype k = 0; k < size; ++k)
                text[k] = QChar(char16_t(0x4E00 + (first + k) % kBlock));
            return text;
        }
        case markCluster: {
            QString text(size, Qt::Uninitialized);
            text[0] = QLatin1Char('a');
            for (qsizetype k = 1; k < size; ++k) text[k] = QChar(char16_t(0x0300 + k % 0x70));
            return text;
        }
        case markedWords: {
            // Letters each carrying four marks, in words of five letters.
            QString text;
            text.reserve(size + 30);
            for (qsizetype k = 0; text.size() < size; ++k) {
                text += QChar(char16_t(u'a' + k % 26));
                for (int m = 0; m < 4; ++m) text += QChar(char16_t(0x0300 + (k * 4 + m) % 0x70));
                if (k % 5 == 4) text += QLatin1Char(' ');
            }
            return text.left(size);
        }
        case arabic:
            return QString::fromUtf8("يرجى إعادة تشغيل التطبيق وتجربة خادم آخر. ")
                .repeated(size / 40 + 1)
                .left(size);
    }
    return QString(size, QLatin1Char('x'));
}

QVariantMap operatorMessage(const QString& text) {
    return {{QStringLiteral("isUserMessage"), false},
            {QStringLiteral("name"), QStringLiteral("Support")},
            {QStringLiteral("text"), text},
            {QStringLiteral("timeMs"), 1.7e12},
            {QStringLiteral("actions"), QVariantList()},
            {QStringLiteral("sendFailed"), false}};
}

// Shows `message` in a new window; answers the seconds from creating the view until drawn, or
// a negative number when it could not be shown.
double timeShown(const QVariantMap& message) {
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    installTintedImageProvider(*view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(380, 640);
    view.setInitialProperties({{QStringLiteral("message"), message}});
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) return -1;
    QElapsedTimer elapsed;
    elapsed.start();
    view.setSource(QUrl(
        QStringLiteral("qrc:/qt/qml/VoveZaz/presentation/screens/support_chat/ChatMessage.qml")));
    view.grabWindow();  // polish, lay out and render the message
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    return view.rootObject() ? seconds : -1;
}

// Where the next case's ideographs start.
int nextIdeograph = 0;

void showMessages(benchmark::State& state, Kind kind, qsizetype size) {
    double worst = 0;
    qsizetype chars = 0;
    for (auto _ : state) {
        const QString text = messageText(kind, size, nextIdeograph);
        if (kind == ideographs) nextIdeograph += int(size);
        chars = text.size();
        const double seconds = timeShown(operatorMessage(text));
        if (seconds < 0) {
            state.SkipWithError("the message was not shown");
            return;
        }
        state.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    state.counters["chars"] = double(chars);
    state.counters["worst_ms"] = worst * 1000;
}

void BM_Floor(benchmark::State& state) {
    showMessages(state, words, 0);
}
BENCHMARK(BM_Floor)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OperatorMessageShown(benchmark::State& state) {
    showMessages(state, Kind(state.range(0)), state.range(1));
}
BENCHMARK(BM_OperatorMessageShown)
    ->ArgsProduct({{markers, words, oneWord, ideographs, markCluster, markedWords, arabic},
                   {1000, 5000, 20000, 60000, 200000, 1000000}})
    ->ArgNames({"kind", "chars"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    AppHarness app(QStringLiteral(FAKE_CORE_PATH));  // the views' singletons and holders
    benchmark::Initialize(&argc, argv);
    // Warm-up: what any first window pays (the engine, the views' types, the Latin fonts).
    if (timeShown(operatorMessage(messageText(words, 1000))) < 0) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
