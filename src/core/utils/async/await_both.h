#pragma once

#include <exception>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

// Awaits two tasks that already run side by side (a task starts when it is made) and answers
// both results. Both always end before the first failure is raised, so nothing keeps running
// behind the caller's back.
template <typename A, typename B>
QCoro::Task<std::pair<A, B>> awaitBoth(QCoro::Task<A> first, QCoro::Task<B> second) {
    std::exception_ptr failure;
    std::optional<A> a;
    std::optional<B> b;
    try {
        a.emplace(co_await std::move(first));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        b.emplace(co_await std::move(second));
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
    co_return std::pair<A, B>(std::move(*a), std::move(*b));
}
