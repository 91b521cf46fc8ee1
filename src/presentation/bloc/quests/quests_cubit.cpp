/*
 * Drives the quests page by turning repository answers, a one-second timer and the outcome of a
 * support message into successive QuestsState values. Most changes are emitted as a copy of the
 * current state with a few fields replaced. A coroutine that touches the cubit after a wait holds
 * a QPointer and tests it first, because the cubit may be destroyed while the coroutine is
 * suspended. Failures are logged, and the roll and the blog-link form also show them in the state.
 */
#include "presentation/bloc/quests/quests_cubit.h"

#include <QPointer>

#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/time/clock.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/quests_repository.h"

namespace {

using namespace std::chrono_literals;

// The roll's answer, or the text of its failure.
struct RollOutcome {
    // Set whenever the backend answered, even with a status other than success.
    std::optional<QuestsPrizeModel> prize;
    // Empty when `prize` is set.
    QString error;
};

// Turns an exception into a value, so awaiting the roll does not throw and the caller can still
// settle the wheel on a prize. It takes the repository rather than the cubit, so it does not
// depend on the cubit staying alive.
QCoro::Task<RollOutcome> fetchRoll(QuestsRepository& quests) {
    try {
        const QuestsPrizeModel prize = co_await quests.getDailyPrizeValue();
        co_return RollOutcome{prize, QString()};
    } catch (...) {
        co_return RollOutcome{std::nullopt, describeCurrentException()};
    }
}

}  // namespace

QuestsCubit::QuestsCubit(AppLogger& logger, QuestsRepository& quests, ChatRepository& chat,
                         QObject* parent)
    : Cubit(QStringLiteral("QuestsCubit"), QuestsState{}, parent),
      m_logger(logger),
      m_quests(quests),
      m_chat(chat) {}

// Defined here because the header only declares ClockTimer, and the unique_ptr needs the complete
// type to delete it.
QuestsCubit::~QuestsCubit() = default;

QCoro::Task<> QuestsCubit::init() {
    co_await guarded(m_logger, loadList(), QStringLiteral("quests_cubit init "));
}

// Emits only once the whole list has arrived, so a failed request leaves the previous items in
// place.
QCoro::Task<> QuestsCubit::loadList() {
    QPointer<QuestsCubit> self(this);
    const QList<QuestsItemModel> items = co_await m_quests.getQuestList();
    if (!self || isClosed()) co_return;
    emit(state().copyWith({.itemList = items}));
}

// Returns a copy, so the result stays valid after the next emit replaces the list.
QuestsItemModel QuestsCubit::nothingItem() const {
    for (const QuestsItemModel& item : state().itemList)
        if (item.callback == kNothingCallback) return item;
    QuestsItemModel nothing;
    nothing.type = QuestsItemType::nothing;
    nothing.callback = kNothingCallback;
    return nothing;
}

QCoro::Task<> QuestsCubit::getDailyPrizeValue() {
    QPointer<QuestsCubit> self(this);
    emit(state().copyWith({.isWheelSpinning = true}));
    // Both run at once: the wheel spins for at least the minimum, however fast the answer.
    QCoro::Task<RollOutcome> roll = fetchRoll(m_quests);
    // An answer after 1 second is shown at 3 seconds, and one after 5 seconds at 5, because the
    // roll is awaited only after this delay.
    const std::chrono::milliseconds spin = kMinimumSpin;
    co_await Clock::instance().delay(spin);
    const RollOutcome outcome = co_await std::move(roll);
    if (!self || isClosed()) co_return;

    // `isWheelSpinning` stays true when the prize arrives; setIsSpinning(false) is what ends it.
    if (outcome.prize && outcome.prize->status == QuestsPrizeStatusType::success) {
        emit(state().copyWith({.dailyPrize = outcome.prize->prize}));
        co_return;
    }
    if (outcome.prize) {
        m_logger.error(QStringLiteral("quests_cubit getDailyPrizeValue requestStatus: ") +
                       enumText(outcome.prize->status));
    } else {
        reportFailure(m_logger, QStringLiteral("quests_cubit getDailyPrizeValue error: "),
                      outcome.error);
    }
    // Reached by a refused roll and a failed request alike, so both end with a prize in the state.
    emit(state().copyWith({.dailyPrize = nothingItem()}));
}

void QuestsCubit::setIsSpinning(bool value) {
    emit(state().copyWith({.isWheelSpinning = value}));
}

// Resets the field on a full copy because copyWith reads an empty `dailyPrize` as "keep the
// current one".
void QuestsCubit::clearDailyPrize() {
    if (!state().dailyPrize) return;
    QuestsState next = state();
    next.dailyPrize.reset();
    emit(next);
}

// A call while a countdown runs is ignored, including its duration, so the remaining time is not
// restarted.
void QuestsCubit::activateTimer(std::optional<std::chrono::milliseconds> duration) {
    if (isClosed() || (m_timer && m_timer->isActive())) return;
    const std::chrono::milliseconds value =
        duration ? *duration : std::chrono::milliseconds(kDefaultCountdown);
    emit(state().copyWith({.isTimerActive = true, .timerValue = value}));
    m_timer = Clock::instance().startTimer(1s, true, [this] { onTick(); });
}

void QuestsCubit::onTick() {
    if (isClosed()) {
        if (m_timer) m_timer->cancel();
        return;
    }
    // From 2500 ms the ticks give 1500 and 500, and the third one sets 0 and ends the countdown.
    if (state().timerValue >= 1s) {
        emit(state().copyWith({.timerValue = state().timerValue - 1s}));
        return;
    }
    emit(state().copyWith({.isTimerActive = false, .timerValue = std::chrono::milliseconds(0)}));
    if (m_timer) m_timer->cancel();
}

// The text is taken by value so that it lives in the coroutine's frame across the wait. The three
// outcome flags are cleared first, so whichever is set afterwards belongs to this submission.
QCoro::Task<bool> QuestsCubit::sendBlogLinks(QString text) {
    QPointer<QuestsCubit> self(this);
    emit(state().copyWith(
        {.isBlogLinksError = false, .isBlogLinksSent = false, .isBlogLinksSendError = false}));
    const QString links = text.trimmed();
    // Characters as the user sees them: a pair of surrogates is one.
    if (links.toUcs4().size() < kMinBlogLinksLength) {
        // Fourteen characters after trimming end here without a request; fifteen go on to support.
        emit(state().copyWith({.isBlogLinksError = true}));
        co_return false;
    }
    ChatRepository::SendOptions options{
        .inboxId = ApiConstant::chatwootQuestBlogLinkInboxId(),
        .message = QStringLiteral("Ссылки на блог/пост:\n") + links};
    const std::optional<QString> failure =
        co_await guarded(m_logger, m_chat.sendMessage(std::move(options)),
                         QStringLiteral("quests_cubit sendBlogLinks "));
    if (!self) co_return false;
    if (failure) {
        // The form says so and keeps the links: a silent failure would look like a success.
        emit(state().copyWith({.isBlogLinksSendError = true}));
        co_return false;
    }
    emit(state().copyWith({.isBlogLinksSent = true}));
    co_return true;
}

void QuestsCubit::clearErrors() {
    emit(state().copyWith(
        {.isBlogLinksError = false, .isBlogLinksSent = false, .isBlogLinksSendError = false}));
}

// Emits nothing: the caller learns the outcome from the result alone, which is also false when the
// cubit was destroyed during the request.
QCoro::Task<bool> QuestsCubit::setChallengeIsCompleted(QuestChallenge challenge) {
    QPointer<QuestsCubit> self(this);
    const std::optional<QString> failure =
        co_await guarded(m_logger, m_quests.markChallengeAsCompleted(challenge),
                         QStringLiteral("quests_cubit setChallengeIsCompleted "));
    co_return self && !failure;
}

void QuestsCubit::onClose() {
    if (m_timer) m_timer->cancel();
    m_timer.reset();
}

#include "moc_quests_cubit.cpp"
