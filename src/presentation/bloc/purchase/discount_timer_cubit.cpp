/*
 * Runs a one-second countdown whose only record of the time left is the emitted state: initTimer
 * seeds it, tick lowers it, stopAndReset clears it.
 */
#include "presentation/bloc/purchase/discount_timer_cubit.h"

#include "core/utils/time/clock.h"

using std::chrono::seconds;

QVariant DiscountTimerState::remainingSecondsValue() const {
    return remaining ? QVariant(qint64(remaining->count())) : QVariant();
}

DiscountTimerCubit::DiscountTimerCubit(QObject* parent)
    : Cubit(QStringLiteral("DiscountTimerCubit"), DiscountTimerState{}, parent) {}

DiscountTimerCubit::~DiscountTimerCubit() = default;

void DiscountTimerCubit::initTimer(seconds elapsed) {
    if (elapsed <= seconds(0)) {
        stopAndReset();
        return;
    }
    // An hour gone gives 86400 - 3600 = 82800 seconds left.
    const seconds remaining = kOfferLength - elapsed;
    if (remaining <= seconds(0)) {
        stopAndReset();
        return;
    }
    emit(DiscountTimerState{remaining});
    // A running timer is kept, because tick reads the state and so carries on from the value just
    // emitted.
    if (m_running || remaining < seconds(1)) return;
    m_running = true;
    m_timer = Clock::instance().startTimer(seconds(1), true, [this] { tick(); });
}

void DiscountTimerCubit::tick() {
    const std::optional<seconds> remaining = state().remaining;
    // One second left still emits zero; the tick after that finds zero and clears the state.
    if (!isClosed() && remaining && *remaining >= seconds(1)) {
        emit(DiscountTimerState{*remaining - seconds(1)});
        return;
    }
    stopAndReset();
}

void DiscountTimerCubit::stopAndReset() {
    // Only cancelled: this may run inside the timer's own tick.
    if (m_timer) m_timer->cancel();
    m_running = false;
    emit(DiscountTimerState{});
}

void DiscountTimerCubit::onClose() {
    if (m_timer) m_timer->cancel();
    m_running = false;
}

#include "moc_discount_timer_cubit.cpp"
