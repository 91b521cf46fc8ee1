/*
 * Measures the interval from the last accepted call, so a refused press does not prolong the wait.
 */
#include "core/utils/services/debounce_service.h"

#include "core/utils/time/clock.h"

void DebounceService::call(const std::function<void()>& action) {
    const QDateTime now = Clock::instance().now();
    if (m_lastAccepted && m_lastAccepted->msecsTo(now) < kIntervalMs) return;
    m_lastAccepted = now;
    if (action) action();
}
