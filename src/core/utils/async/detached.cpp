/*
 * Runs a task nobody awaits and turns an exception that escapes it into one log line, on stderr
 * while no logger exists. The wrapper coroutine takes its arguments by value, so they live in its
 * frame across suspensions.
 */
#include "core/utils/async/detached.h"

#include <cstdio>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"

namespace {

QCoro::Task<> guard(QCoro::Task<> task, QString context,
                    std::function<void(const QString&)> onFailure) {
    QString failure;
    try {
        co_await std::move(task);
        co_return;
    } catch (...) {
        // Made into text inside the catch block, because describeCurrentException() rethrows the
        // exception being handled.
        failure = describeCurrentException();
    }
    if (auto* logger = AppLogger::current())
        logger->error(context + QStringLiteral(" error: ") + failure);
    else
        std::fprintf(stderr, "%s error: %s\n", qPrintable(context), qPrintable(failure));
    if (onFailure) onFailure(failure);
}

}  // namespace

void runDetached(QCoro::Task<> task, QString context,
                 std::function<void(const QString& error)> onFailure) {
    // The guard coroutine owns the task; QCoro keeps a started, unawaited task alive until
    // it finishes.
    guard(std::move(task), std::move(context), std::move(onFailure));
}
