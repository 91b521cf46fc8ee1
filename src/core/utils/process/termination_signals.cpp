/*
 * Carries SIGTERM and SIGINT out of the signal handler over a socket pair that a notifier watches.
 * The handler writes one byte per signal, and readPending passes each byte to the callback. The
 * pair and the saved handlers are globals shared by the process, so g_pipe[0] also tells whether
 * an object is already watching.
 */
#include "core/utils/process/termination_signals.h"

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#endif

#include "core/utils/logger/app_logger.h"

#ifndef Q_OS_WIN
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};
// [0] is written by the handler, [1] read on the event loop.
int g_pipe[2] = {-1, -1};
struct sigaction g_saved[std::size(kSignals)];

void onSignalArrived(int signal) {
    // The handler can interrupt code between a failed call and its look at errno, so the value is
    // put back afterwards.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe drops the byte: the earlier ones already ask for the same thing.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = savedErrno;
}

}  // namespace
#endif

TerminationSignals::TerminationSignals(std::function<void(int signal)> onSignal, QObject* parent)
    : QObject(parent), m_onSignal(std::move(onSignal)) {
#ifndef Q_OS_WIN
    // This second object gets no notifier, so its destructor leaves the first one's handlers and
    // descriptors alone.
    if (g_pipe[0] != -1) return;  // another one watches already
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        if (auto* logger = AppLogger::current())
            logger->warning(QStringLiteral("termination signals: no pipe, signals end at once"));
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = onSignalArrived;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(kSignals[i], &action, &g_saved[i]);
    }
#endif
}

TerminationSignals::~TerminationSignals() {
#ifndef Q_OS_WIN
    if (!m_notifier) return;
    // Handlers go back before the descriptors close; otherwise a late signal could write into a
    // closed or reused descriptor.
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_saved[i], nullptr);
    m_notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
#endif
}

void TerminationSignals::readPending() {
#ifndef Q_OS_WIN
    unsigned char numbers[16];
    ssize_t count = 0;
    // The socket does not block, so the loop ends with -1 once it is drained.
    while ((count = ::read(g_pipe[1], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            if (m_onSignal) m_onSignal(numbers[i]);
    }
#endif
}

#include "moc_termination_signals.cpp"
