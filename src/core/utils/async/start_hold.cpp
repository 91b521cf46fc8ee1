#include "core/utils/async/start_hold.h"

#include <qcoro/qcorosignal.h>

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <utility>

namespace {
bool g_held = false;
// The holds that have work waiting, and the jobs for the end, in the order they came.
QList<QPointer<StartHold>> g_waiting;
QList<std::function<void()>> g_jobs;
}  // namespace

void StartHold::begin() {
    g_held = true;
}

void StartHold::end() {
    if (!g_held) return;
    g_held = false;
    // On the next turn of the event loop: the hold ends inside a frame's report.
    for (const QPointer<StartHold>& hold : std::exchange(g_waiting, {}))
        if (hold) QMetaObject::invokeMethod(hold, &StartHold::ended, Qt::QueuedConnection);
    for (std::function<void()>& job : std::exchange(g_jobs, {}))
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(job),
                                  Qt::QueuedConnection);
}

bool StartHold::held() {
    return g_held;
}

void StartHold::afterwards(std::function<void()> job) {
    if (!g_held) {
        job();
        return;
    }
    g_jobs.append(std::move(job));
}

QCoro::Task<> StartHold::passed() {
    if (!g_held) co_return;
    if (!g_waiting.contains(this)) g_waiting.append(this);
    co_await qCoro(this, &StartHold::ended);
}

#include "moc_start_hold.cpp"
