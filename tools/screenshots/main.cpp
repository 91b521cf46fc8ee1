// vove_screenshots: a PNG of every route, popup and side pane of the app in both themes and both
// languages, taken from the real app root against the local backend and the stand-in core.
// Exits non-zero and lists every QML warning or error, failed grab, wrong page and time-out.
#include <QGuiApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <cstdio>

#include "presentation/router/view_table.h"
#include "presentation/screens/webview/web_view_runtime.h"
#include "screenshot_runner.h"

// Turns the command line into one Options value, hands it to screenshots::run and maps the outcome
// to an exit code: 0 when it is ok, 1 when it is not, 2 for a command line that is turned down.
// The platform variable has to be set before the application object is built, because Qt chooses
// its platform plugin during that construction.
int main(int argc, char** argv) {
    // No window on the desktop unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The payment page's engine; a run as root (CI) starts it without its sandbox.
    web_view_runtime::prepareBeforeApplication(/*allowUnsandboxedAsRoot=*/true);
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vove_screenshots"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes <output>/<name>_<theme>_<language>.png for every route, popup and side pane."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("output"),
                                 QStringLiteral("The folder for the PNG files (made if missing)."));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral("Only this shot name, route pattern or view name (repeatable)."),
        QStringLiteral("name"));
    const QCommandLineOption core(
        QStringLiteral("core"),
        QStringLiteral("The stand-in core to run (default: xray beside this program)."),
        QStringLiteral("path"));
    const QCommandLineOption timeout(
        QStringLiteral("timeout"),
        QStringLiteral("Milliseconds a shot may keep loading (default: 10000)."),
        QStringLiteral("ms"), QStringLiteral("10000"));
    const QCommandLineOption kind(
        QStringLiteral("kind"),
        QStringLiteral("Only shots of this kind: page, popup, pane or sheet (repeatable)."),
        QStringLiteral("kind"));
    const QCommandLineOption shard(
        QStringLiteral("shard"),
        QStringLiteral("Only every N-th shot, starting from the K-th (0-based), as K/N."),
        QStringLiteral("K/N"));
    parser.addOptions({only, core, timeout, kind, shard});
    // process() ends the program by itself for --help and for unknown options, so the code below
    // sees known options only.
    parser.process(application);

    const QStringList positional = parser.positionalArguments();
    bool timeoutOk = false;
    // Without --timeout the value is the default text 10000, so one conversion serves both cases.
    // Text such as "10s" fails the conversion, while zero and negative numbers pass it and are
    // turned down by the check below.
    const int timeoutMs = parser.value(timeout).toInt(&timeoutOk);
    if (positional.size() != 1 || !timeoutOk || timeoutMs <= 0) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }

    // Stays empty when --kind is not given, which run() takes as no restriction.
    QList<screenshots::ShotKind> kinds;
    for (const QString& word : parser.values(kind)) {
        const std::optional<screenshots::ShotKind> named = screenshots::shotKindNamed(word);
        if (!named) {
            std::fprintf(stderr, "unknown --kind %s\n%s\n", qPrintable(word),
                         qPrintable(parser.helpText()));
            return 2;
        }
        kinds.append(*named);
    }

    // The defaults describe shard 0 of 1, the whole list.
    int shardIndex = 0, shardCount = 1;
    if (parser.isSet(shard)) {
        const QStringList parts = parser.value(shard).split(u'/');
        bool indexOk = false, countOk = false;
        if (parts.size() == 2) {
            shardIndex = parts[0].toInt(&indexOk);
            shardCount = parts[1].toInt(&countOk);
        }
        // The index has to lie below the count: 2/3 passes and takes the shots at positions 2, 5,
        // 8 and so on, while 3/3 is turned down. A value without exactly one slash leaves both
        // flags false and ends here too.
        if (!indexOk || !countOk || shardCount < 1 || shardIndex < 0 || shardIndex >= shardCount) {
            std::fprintf(stderr, "bad --shard %s\n%s\n", qPrintable(parser.value(shard)),
                         qPrintable(parser.helpText()));
            return 2;
        }
    }

    screenshots::Options options;
    options.kinds = kinds;
    options.shard = shardIndex;
    options.shards = shardCount;
    options.outputDir = positional.first();
    options.only = parser.values(only);
    // The default path is built from the application's folder, not from the working directory.
    // Whether the file can be run is checked in run(), which reports it as a problem.
    options.corePath = parser.isSet(core)
                           ? parser.value(core)
                           : QCoreApplication::applicationDirPath() + QStringLiteral("/xray");
    options.settleTimeoutMs = timeoutMs;

    QElapsedTimer clock;
    clock.start();
    const screenshots::Outcome outcome = screenshots::run(options, view_table::entries());
    // Counts the files that were saved. It can be above zero in a failed run, since a shot with a
    // problem is still written.
    std::printf("%lld screenshots in %s (%lld ms)\n", static_cast<long long>(outcome.shots.size()),
                qPrintable(options.outputDir), static_cast<long long>(clock.elapsed()));
    if (outcome.ok()) return 0;
    std::fprintf(stderr, "%lld problems:\n", static_cast<long long>(outcome.problems.size()));
    for (const QString& problem : outcome.problems)
        std::fprintf(stderr, "  %s\n", qPrintable(problem));
    return 1;
}
