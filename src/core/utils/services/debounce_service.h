#pragma once

#include <QDateTime>
#include <functional>
#include <optional>

// Drops repeated presses: an action runs when none ran yet or at least 2 s passed since the
// last one that ran. One instance per use; time comes from the app's Clock.
class DebounceService {
public:
    static constexpr qint64 kIntervalMs = 2000;

    void call(const std::function<void()>& action);

private:
    std::optional<QDateTime> m_lastAccepted;
};
