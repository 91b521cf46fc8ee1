/*
 * Moves a strip of repeating prize cards and ties it to the daily roll. The free functions turn
 * card numbers into offsets and back and give the speed for a moment of the spin; the spinner flow
 * feeds them clock time. A draw begins at the start offset, follows the speed curve while the
 * prize is being fetched, then swaps that timer for a deceleration aimed at the won card, so the
 * two timers do not move the strip together. The wheel flow compares a new holder state with the
 * one it remembered and acts on the change.
 */
#include "presentation/screens/quests/quests_wheel.h"

#include <QEasingCurve>
#include <QPointF>
#include <cmath>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/time/clock.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/screens/quests/quests_rewards.h"

namespace quests_spinner {

namespace {

using namespace std::chrono_literals;

// Movement is worked out from clock time, so a late tick makes a longer step instead of slowing
// the strip.
constexpr auto kFrame = 16ms;

// The standard ease-in: a cubic Bézier through (0.42, 0) and (1, 1).
double easeIn(double t) {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(1.0, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(t);
}

}  // namespace

namespace {

// The offset that puts card j's middle in the middle of the window.
double centredOn(double card, double windowWidth) {
    return kPadding + card * kPitch + kCardWidth / 2 - windowWidth / 2;
}

// The card whose middle is nearest the middle of the window at `offset`.
double cardNearestMiddle(double offset, double windowWidth) {
    return std::round((offset + windowWidth / 2 - kPadding - kCardWidth / 2) / kPitch);
}

}  // namespace

double startOffset(double windowWidth) {
    // For a window 400 wide, three whole cards fit, giving 3 * 132 + 16 = 412. The card nearest
    // the middle there is round(532 / 132) = 4, and centring it gives 16 + 528 + 64 - 200 = 408.
    const double pastTheFirstCards = std::floor(windowWidth / kCardWidth) * kPitch + kPadding;
    return centredOn(cardNearestMiddle(pastTheFirstCards, windowWidth), windowWidth);
}

double restingOffset(int count, int index, double windowWidth) {
    const double start = startOffset(windowWidth);
    // An unknown prize arrives here as index -1. The count check also keeps zero away from the
    // modulo below.
    if (count <= 0 || index < 0 || index >= count) return start;
    const int first = int(cardNearestMiddle(start, windowWidth));
    // Counts forward to the next card that shows the item. With first = 4, count = 5 and index = 1
    // this is (1 - 4 + 5) % 5 = 2, so card 6 is centred, and 6 % 5 = 1. Adding count keeps a
    // negative difference out of the last modulo.
    const int ahead = ((index - first % count) + count) % count;
    return centredOn(first + ahead, windowWidth);
}

// The three equal parts join without a jump: the first ends at 2000, the second holds it, and the
// third falls from 2000 to 1000 at t = 1.
double speedAt(double t) {
    t = std::clamp(t, 0.0, 1.0);
    const double segment = t * 3;
    if (segment < 1) return kTopSpeed * easeIn(segment);
    if (segment < 2) return kTopSpeed;
    const double u = std::min(1.0, segment - 2);
    return kTopSpeed + (kTopSpeed / 2 - kTopSpeed) * decelerate(u);
}

double decelerate(double u) {
    const double rest = 1.0 - std::clamp(u, 0.0, 1.0);
    return 1.0 - rest * rest;
}

double targetOffset(int count, int index, double currentOffset, double windowWidth) {
    if (count <= 0) return currentOffset;
    const double round = count * kPitch;
    // Rounding up and then adding one leaves a further round to slow down in. With 5 items, index
    // 1, offset 7000 and a window of 400, a round is 660, k is 11, and the target is 12 * 660 +
    // 132 + 16 - 200 + 66 - 2 = 7932, the middle of card 61.
    const double k = std::ceil(currentOffset / round);
    // Half a pitch less the half gap: the card's own middle.
    return round * (k + 1) + index * kPitch + kPadding - windowWidth / 2 + kPitch / 2 - kGap / 2;
}

int indexOf(const QList<QuestsItemModel>& items, const QuestsItemModel& prize) {
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].callback == prize.callback) return int(i);
    return -1;
}

qint64 countdownSeconds(qint64 serverTime, qint64 rollTime) {
    // Both times are in seconds: an hour after the last roll, 86400 - 3600 leaves 82800.
    return 86400 - (serverTime - rollTime);
}

}  // namespace quests_spinner

using namespace quests_spinner;
using namespace std::chrono_literals;

QuestsSpinnerFlow::QuestsSpinnerFlow(QObject* parent) : QObject(parent) {
    try {
        // If the lookup throws, the pointer stays null; reset then uses the start offset and draw
        // returns at once.
        m_quests = &sl.get<QuestsCubit>();
    } catch (...) {
    }
}

QuestsSpinnerFlow::QuestsSpinnerFlow(QuestsCubit& quests, bool openPopup, QObject* parent)
    : QObject(parent), m_quests(&quests), m_openPopup(openPopup) {}

QuestsSpinnerFlow::~QuestsSpinnerFlow() {
    // A page left mid-draw (another branch of the shell) must not stay locked.
    releaseLock();
}

void QuestsSpinnerFlow::reset(double windowWidth) {
    if (m_spinning) return;
    const QuestsState* state = m_quests ? &m_quests->state() : nullptr;
    if (!state || !state->dailyPrize) {
        setOffset(startOffset(windowWidth));
        return;
    }
    setOffset(restingOffset(int(state->itemList.size()),
                            indexOf(state->itemList, *state->dailyPrize), windowWidth));
}

void QuestsSpinnerFlow::spin(double windowWidth) {
    if (m_spinning) return;
    runDetached(draw(windowWidth), QStringLiteral("quests_spinner _startSpinning"));
}

void QuestsSpinnerFlow::setOffset(double value) {
    if (value == m_offset) return;
    m_offset = value;
    Q_EMIT offsetChanged();
}

void QuestsSpinnerFlow::setSpinning(bool value) {
    if (value == m_spinning) return;
    m_spinning = value;
    Q_EMIT spinningChanged();
}

void QuestsSpinnerFlow::onSpinTick() {
    const qint64 now = Clock::instance().nowMs();
    // Capping the time keeps a late last tick from overshooting the curve: after a tick at 3990
    // ms, one at 4006 ms counts as 4000 and adds 10 ms at speed 1000, which is 10 pixels.
    const qint64 elapsed = std::min<qint64>(now - m_spinStartMs, kSpinMs);
    const double speed = speedAt(double(elapsed) / kSpinMs);
    setOffset(m_offset + speed * double(elapsed - m_lastTickMs) / 1000.0);
    m_lastTickMs = elapsed;
    // At the end of the curve the strip stands still until the prize is known.
    if (elapsed >= kSpinMs && m_spinTimer) m_spinTimer->cancel();
}

QCoro::Task<> QuestsSpinnerFlow::draw(double windowWidth) {
    if (m_spinning || !m_quests) co_return;
    // The flow can be destroyed during any wait below, so self is checked after each one before a
    // member is touched.
    QPointer<QuestsSpinnerFlow> self(this);
    QPointer<QuestsCubit> quests = m_quests;
    setOffset(startOffset(windowWidth));
    setSpinning(true);
    m_holdsLock = true;
    m_spinStartMs = Clock::instance().nowMs();
    m_lastTickMs = 0;
    m_spinTimer = Clock::instance().startTimer(kFrame, true, [this] { onSpinTick(); });

    co_await quests->getDailyPrizeValue();
    if (!self) co_return;
    // With the holder gone there is nothing left to unlock, so the claim is dropped without a
    // call.
    if (!quests) {
        m_spinTimer.reset();
        setSpinning(false);
        m_holdsLock = false;
        co_return;
    }
    // Copied, because it is used again after two more waits, when the holder's state may have
    // changed.
    const std::optional<QuestsItemModel> prize = quests->state().dailyPrize;
    if (prize) {
        const double target =
            targetOffset(int(quests->state().itemList.size()),
                         indexOf(quests->state().itemList, *prize), m_offset, windowWidth);
        co_await decelerateTo(target);
        if (!self) co_return;
    }
    // Without a prize (the holder closed meanwhile) the strip stops where it is.
    m_spinTimer.reset();
    // Spinning ends before the settle time, while the page lock is kept until after it.
    setSpinning(false);
    co_await Clock::instance().delay(std::chrono::milliseconds(kSettleMs));
    if (!self) co_return;
    releaseLock();
    Q_EMIT finished();
    if (prize && m_openPopup)
        runDetached(quests_rewards::openWheelPrize(*prize),
                    QStringLiteral("quests_spinner _openWinPopup"));
}

QCoro::Task<> QuestsSpinnerFlow::decelerateTo(double target) {
    // From here on the deceleration alone moves the strip.
    m_spinTimer.reset();
    const double start = m_offset;
    const qint64 begin = Clock::instance().nowMs();
    ClockWake done;
    // The callback uses this coroutine's locals by reference, so it cancels the timer before
    // waking the coroutine, whose end destroys them. The last step sets the target itself, leaving
    // no rounding error.
    m_decelerationTimer = Clock::instance().startTimer(kFrame, true, [&, this] {
        const double u = std::min(1.0, double(Clock::instance().nowMs() - begin) / kDecelerationMs);
        setOffset(u >= 1.0 ? target : start + (target - start) * decelerate(u));
        if (u >= 1.0) {
            m_decelerationTimer->cancel();
            Q_EMIT done.fired();
        }
    });
    // The timer stays (cancelled) until the next draw: this resumes inside its callback.
    co_await qCoro(&done, &ClockWake::fired);
}

// Does nothing unless a draw of this flow claimed the lock, so destroying an idle flow leaves the
// holder's flag alone.
void QuestsSpinnerFlow::releaseLock() {
    if (!m_holdsLock) return;
    m_holdsLock = false;
    if (m_quests) m_quests->setIsSpinning(false);
}

WheelOfFortuneFlow::WheelOfFortuneFlow(QObject* parent) : QObject(parent) {
    try {
        m_quests = &sl.get<QuestsCubit>();
        m_subscription = &sl.get<SubscriptionInfoCubit>();
    } catch (...) {
    }
    attach();
}

WheelOfFortuneFlow::WheelOfFortuneFlow(QuestsCubit& quests, SubscriptionInfoCubit& subscription,
                                       QObject* parent)
    : QObject(parent), m_quests(&quests), m_subscription(&subscription) {
    attach();
}

void WheelOfFortuneFlow::attach() {
    // Both holders are required, as the locator may have supplied the first and thrown on the
    // second.
    if (!m_quests || !m_subscription) return;
    // The present values are the baseline, so a state already there at creation does not count as
    // a change.
    m_timerWasActive = m_quests->state().isTimerActive;
    if (m_subscription->state().questsInfo)
        m_rollWasAvailable = m_subscription->state().questsInfo->isRollAvailable;
    connect(m_quests, &QuestsCubit::stateChanged, this, &WheelOfFortuneFlow::onQuestsChanged);
    connect(m_subscription, &SubscriptionInfoCubit::stateChanged, this,
            &WheelOfFortuneFlow::onSubscriptionChanged);
}

void WheelOfFortuneFlow::activateTimer() {
    if (!m_quests || !m_subscription) return;
    const SubscriptionInfoState& info = m_subscription->state();
    if (!info.questsInfo || info.questsInfo->isRollAvailable || !info.questsInfo->rollTime) return;
    const qint64 seconds = countdownSeconds(info.serverTime, *info.questsInfo->rollTime);
    m_quests->activateTimer(std::chrono::milliseconds(seconds * 1000));
}

void WheelOfFortuneFlow::onQuestsChanged() {
    const bool active = m_quests->state().isTimerActive;
    const bool ended = m_timerWasActive && !active;
    // Stored before the call below, so a state change raised from inside it is compared with the
    // new value.
    m_timerWasActive = active;
    if (ended && m_subscription) m_subscription->setIsRollAvailable(true);
}

void WheelOfFortuneFlow::onSubscriptionChanged() {
    const std::optional<QuestsInfoModel>& info = m_subscription->state().questsInfo;
    const std::optional<bool> available =
        info ? std::optional<bool>(info->isRollAvailable) : std::nullopt;
    // Missing info counts as not available, so info that first arrives with the roll available is
    // a rise too.
    const bool rose = available.value_or(false) && !m_rollWasAvailable.value_or(false);
    m_rollWasAvailable = available;
    // A running draw keeps its prize; the rise is already recorded and is not acted on later.
    if (rose && m_quests && !m_quests->state().isWheelSpinning) m_quests->clearDailyPrize();
}

#include "moc_quests_wheel.cpp"
