/*
 * Lets a plain test function wait for a coroutine while the Qt event loop keeps running. A wrapper
 * coroutine stores the result or exception in locals, which the loop below polls.
 */
#pragma once

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QTest>
#include <exception>
#include <optional>

// Drives a task to its end and rethrows its failure. (QCoro's waitFor never returns when the
// task throws.)
template <typename T>
T waitTask(QCoro::Task<T> task) {
    bool done = false;
    std::exception_ptr error;
    // optional<void> is not valid, so a void task gets an unused bool.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    // Everything is passed as a parameter, because parameters are kept in the coroutine frame
    // while captures stay in the lambda object.
    auto runner = [](QCoro::Task<T> running, bool* doneFlag, std::exception_ptr* failure,
                     decltype(value)* out) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(running);
            } else {
                *out = co_await std::move(running);
            }
        } catch (...) {
            *failure = std::current_exception();
        }
        *doneFlag = true;
    };
    auto wrapper = runner(std::move(task), &done, &error, &value);
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000) QTest::qWait(2);
    // A stored failure comes first. Past this and the 10 second check, value is set.
    if (error) std::rethrow_exception(error);
    if (!done) throw std::runtime_error("task did not finish");
    if constexpr (!std::is_void_v<T>) return std::move(*value);
}
