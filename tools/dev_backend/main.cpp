// The local backend as a process: `dev_backend --port 18080 [--extra-ports 18081-18092]`.

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStringList>
#include <csignal>
#include <cstdio>

#include "dev_backend.h"

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// The development settings put the main API domain on 18080 and the other domains
// (blocked, mirrors, downloads, dev) on the twelve ports after it.
constexpr quint16 kDefaultPort = 18080;
const char* const kDefaultExtraPorts = "18081-18092";

// Parses "18081-18092", "18081,18085" or a mix; an empty text or "none" means no ports.
bool parsePorts(const QString& text, QList<quint16>* ports) {
    // Returning true without adding a port is a valid result, distinct from the false that reports
    // a malformed list.
    if (text.isEmpty() || text == u"none") return true;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        // "18081" gives one bound and "18081-18092" two; "18081-" gives an empty second bound,
        // which fails to parse.
        const QStringList bounds = part.trimmed().split(u'-');
        bool okFirst = false;
        bool okLast = true;
        const uint first = bounds.value(0).toUInt(&okFirst);
        const uint last = bounds.size() > 1 ? bounds.value(1).toUInt(&okLast) : first;
        // Port 0 is refused here, although the main port may be 0. Ports from earlier parts stay
        // in the list on failure, so a caller must not use it after false.
        if (!okFirst || !okLast || bounds.size() > 2 || first == 0 || last > 65535 || last < first)
            return false;
        // The counter is a uint so that a range ending at 65535 can finish; a quint16 would wrap
        // to 0 and loop forever.
        for (uint port = first; port <= last; ++port) *ports << quint16(port);
    }
    return true;
}

#ifdef Q_OS_UNIX
// Global because a signal handler receives nothing but the signal number. The handler writes to
// [0] and the event loop watches [1].
int g_signalFds[2] = {-1, -1};

// Runs in signal context, where Qt calls are not allowed; write() is async-signal-safe, so the
// real work is left to the notifier.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalFds[0], &byte, 1);
}

// SIGTERM/SIGINT end the event loop through a socket pair, so the servers close cleanly.
void installQuitOnSignals(QCoreApplication* app) {
    // On failure no handler is installed, so the signals keep their default action and end the
    // process at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [notifier] {
        // The byte is never read, so the socket stays readable and the notifier would keep firing
        // until the loop ends.
        notifier->setEnabled(false);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, when the sockets and the notifier that the handler depends on already exist.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dev_backend"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local backend for development and tests"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Main port (0 picks a free one)."),
                                        QStringLiteral("port"), QString::number(kDefaultPort));
    const QCommandLineOption extraOption(
        QStringLiteral("extra-ports"),
        QStringLiteral(
            "More ports to answer on, e.g. 18081-18092 or 18081,18083; \"none\" for none."),
        QStringLiteral("ports"), QString::fromLatin1(kDefaultExtraPorts));
    parser.addOptions({portOption, extraOption});
    // Prints and exits the process itself for --help or an unknown option, so the code below sees
    // parsed options.
    parser.process(app);

    bool portOk = false;
    const uint mainPort = parser.value(portOption).toUInt(&portOk);
    QList<quint16> extraPorts;
    if (!portOk || mainPort > 65535 || !parsePorts(parser.value(extraOption), &extraPorts)) {
        std::fprintf(stderr, "dev_backend: bad port list\n");
        return 2;
    }

    devbackend::DevBackend backend;
    QStringList listening;
    // The main port goes first, which makes it the one baseUrl() reports by default.
    QList<quint16> wanted{quint16(mainPort)};
    wanted += extraPorts;
    for (quint16 port : wanted) {
        const quint16 bound = backend.listen(port);
        // One port that cannot be opened ends the whole start with code 1; bad arguments give code
        // 2.
        if (bound == 0) {
            std::fprintf(stderr, "dev_backend: cannot listen on 127.0.0.1:%u\n", unsigned(port));
            return 1;
        }
        // Records the bound port rather than the requested one, so "--port 0" prints the port that
        // was picked.
        listening << QString::number(bound);
    }

#ifdef Q_OS_UNIX
    installQuitOnSignals(&app);
#endif

    std::printf("dev_backend listening on %s\n", qPrintable(listening.join(QStringLiteral(", "))));
    // Stdout is usually block-buffered when piped, so without the flush a parent process waiting
    // for this line might not see it.
    std::fflush(stdout);
    const int code = app.exec();
    std::printf("dev_backend stopped\n");
    std::fflush(stdout);
    return code;
}
