#pragma once

#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <exception>
#include <optional>

// Drives a task to its end in a test and hands back its result, rethrowing what it threw.
// (QCoro::waitFor keeps waiting for ever when the task throws.)
namespace testsupport {
namespace detail {

struct Completion {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;

    void finish() {
        done = true;
        loop.quit();
    }
    void wait() {
        if (!done) loop.exec();
        if (error) std::rethrow_exception(error);
    }
};

inline QCoro::Task<> drive(QCoro::Task<> task, Completion* completion) {
    try {
        co_await std::move(task);
    } catch (...) {
        completion->error = std::current_exception();
    }
    completion->finish();
}

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::optional<T>* result, Completion* completion) {
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        completion->error = std::current_exception();
    }
    completion->finish();
}

}  // namespace detail

inline void awaitTask(QCoro::Task<> task) {
    detail::Completion completion;
    detail::drive(std::move(task), &completion);
    completion.wait();
}

template <typename T>
T awaitTask(QCoro::Task<T> task) {
    detail::Completion completion;
    std::optional<T> result;
    detail::drive(std::move(task), &result, &completion);
    completion.wait();
    return std::move(*result);
}

}  // namespace testsupport
