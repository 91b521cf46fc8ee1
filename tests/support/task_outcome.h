#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <qcoro/qcorotask.h>

#include "pump_until.h"

// Tasks started in a test and left running, with their outcome once they are done (await it
// with pumpUntil).
namespace testsupport {

struct OutcomeBase {
    bool done = false;
    std::exception_ptr error;

    // The task's failure as E; none when it did not fail or failed otherwise.
    template <typename E>
    std::optional<E> errorAs() const {
        if (!error) return std::nullopt;
        try {
            std::rethrow_exception(error);
        } catch (const E& e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
};

template <typename T>
struct Outcome : OutcomeBase {
    std::optional<T> value;
};

template <>
struct Outcome<void> : OutcomeBase {};

template <typename T>
std::shared_ptr<Outcome<T>> startTask(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    // Parameters, not captures: they live in the coroutine frame.
    [](QCoro::Task<T> running, std::shared_ptr<Outcome<T>> out) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>)
                co_await std::move(running);
            else
                out->value.emplace(co_await std::move(running));
        } catch (...) {
            out->error = std::current_exception();
        }
        out->done = true;
    }(std::move(task), outcome);
    return outcome;
}

}  // namespace testsupport
