/*
 * Decides when to ask for a rating and delivers the answer. A check gathers stored facts, passes
 * them to a rule that does no input or output, and then raises `shouldShowPopup` and records that
 * the prompt was shown. Sending takes the grade from the state and the comment from the cubit's
 * own text field, then either opens the review page or writes to support. The outcome goes to the
 * caller and, except for an opened or refused review page, into the state.
 */
#include "presentation/bloc/rating/rating_cubit.h"

#include <QPointer>

#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "core/utils/time/clock.h"
#include "data/repositories/app_launch_repository.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/vpn_repository.h"

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// Grades count from zero, so 4 is the fifth star.
constexpr int kFiveStars = 4;

// Whole days from `since` to `now`, truncated toward zero.
qint64 daysBetween(const QDateTime& since, const QDateTime& now) {
    // 47 hours give 1 and 48 give 2. A `since` that lies 30 hours ahead gives -1, which meets none
    // of the limits below.
    return (now.toMSecsSinceEpoch() - since.toMSecsSinceEpoch()) / kDayMs;
}

}  // namespace

RatingCubit::RatingCubit(AppLogger& logger, AppVersionRepository& appVersion,
                         PopupRepository& popups, AppLaunchRepository& appLaunch,
                         VpnRepository& vpn, ChatRepository& chat, QObject* parent)
    : Cubit(QStringLiteral("RatingCubit"), RatingState{}, parent),
      m_logger(logger),
      m_appVersion(appVersion),
      m_popups(popups),
      m_appLaunch(appLaunch),
      m_vpn(vpn),
      m_chat(chat) {}

// Returning early on equal text avoids a needless signal, which a two-way binding would answer
// with another write.
void RatingCubit::setFeedbackText(const QString& text) {
    if (text == m_feedbackText) return;
    m_feedbackText = text;
    Q_EMIT feedbackTextChanged();
}

// The first matching rule wins: new user, then after an update, then regular. Six days after the
// first start, with five connections and no earlier prompt, both the first and the last rule fit,
// and the result is `newUser`. Without a first-use date there is no prompt.
RatingCubit::Prompt RatingCubit::choosePrompt(const Facts& facts, const QDateTime& now) {
    const QDateTime today = now.toLocalTime();
    // Never on the day of the first start.
    if (!facts.firstUseDate || facts.firstUseDate->toLocalTime().date() == today.date())
        return Prompt::none;
    if (!facts.isNewUserPromptShown && daysBetween(*facts.firstUseDate, today) >= 5 &&
        facts.connectCount >= 3)
        return Prompt::newUser;
    const bool updatePending = !facts.isAfterUpdatePromptShown && facts.updateDate &&
                               daysBetween(*facts.updateDate, today) >= 1;
    if (updatePending) return Prompt::afterUpdate;
    // showPopup saves the date for every kind of prompt, so a new-user or update prompt also holds
    // the regular one back for 14 days. The two rules above do not look at that date.
    if (facts.connectCount >= 5 &&
        (!facts.lastPromptDate || daysBetween(*facts.lastPromptDate, today) >= 14))
        return Prompt::regular;
    return Prompt::none;
}

// The reads run one after another, and an exception in any of them abandons the check, so the rule
// never sees half-read facts.
QCoro::Task<RatingCubit::Facts> RatingCubit::readFacts() {
    Facts facts;
    facts.connectCount = co_await m_vpn.getVpnConnectCount();
    facts.lastPromptDate = co_await m_popups.getLastPopupDate();
    facts.firstUseDate = co_await m_appLaunch.getFirstUseDate();
    facts.updateDate = co_await m_appVersion.getLastUpdateDate();
    facts.isNewUserPromptShown = co_await m_popups.isNewUserPopupShown();
    facts.isAfterUpdatePromptShown = co_await m_popups.getAfterAppUpdatePopupShown();
    co_return facts;
}

QCoro::Task<> RatingCubit::checkAndShowPopup() {
    // Once per process: a prompt already due is not counted again.
    if (state().shouldShowPopup) co_return;
    co_await guarded(m_logger, promptWhenDue(),
                     QStringLiteral("rating_cubit checkAndShowPopup error: "));
}

QCoro::Task<> RatingCubit::promptWhenDue() {
    QPointer<RatingCubit> self(this);
    const Facts facts = co_await readFacts();
    if (!self || isClosed()) co_return;
    const Prompt prompt = choosePrompt(facts, Clock::instance().now());
    if (prompt != Prompt::none) {
        co_await showPopup();
        if (!self) co_return;
    }
    // The marks are written only after showPopup has finished. A regular prompt has no mark, as
    // its saved date alone spaces it out.
    if (prompt == Prompt::newUser) co_await m_popups.markNewUserPopupShown();
    if (prompt == Prompt::afterUpdate) co_await m_popups.setAfterAppUpdatePopupShown(true);
}

QCoro::Task<> RatingCubit::showPopup() {
    // Emitted before the date is saved, so a failed save does not keep the prompt from showing.
    emit(state().copyWith({.shouldShowPopup = true}));
    const QDateTime now = Clock::instance().now().toLocalTime();
    co_await m_popups.saveLastRatingPopupShownDate(now);
}

void RatingCubit::selectGrade(int grade) {
    emit(state().copyWith({.grade = grade}));
}

QCoro::Task<bool> RatingCubit::sendFeedBack() {
    QPointer<RatingCubit> self(this);
    // Text and grade are copied before the wait, so edits made while sending do not change what is
    // sent or reported.
    const QString text = m_feedbackText.trimmed();
    const int grade = state().grade;
    bool delivered = false;
    const std::optional<QString> failure =
        co_await guarded(m_logger, deliverFeedback(grade, text, &delivered),
                         QStringLiteral("rating_cubit sendFeedBack error: "));
    // Without the cubit, or once it is closed, the result is still returned but the state is left
    // alone.
    if (!self || isClosed()) co_return delivered;
    // Five stars leave the state as it is.
    if (grade == kFiveStars && !failure) co_return delivered;
    // Also reached for five stars when opening the link threw; a link that merely did not open
    // returned false above.
    if (failure) {
        emit(state().copyWith({.status = RatingStatus::error, .errorMessage = *failure}));
        setFeedbackText(QString());
        co_return false;
    }
    emit(state().copyWith({.status = RatingStatus::feedbackSent, .message = text}));
    setFeedbackText(QString());
    co_return true;
}

// The result goes through `delivered` because guarded hands back only the failure text. The
// pointer refers to a local of sendFeedBack, which waits for this task and so outlives it.
QCoro::Task<> RatingCubit::deliverFeedback(int grade, QString text, bool* delivered) {
    if (grade == kFiveStars) {
        // Five stars go to the public review page; nothing is sent.
        const QString url = ApiConstant::googleMapsUrl();
        *delivered = co_await LinkService::openLink(url);
        co_return;
    }
    // The number is the star count: grade 2 is sent as 3.
    std::optional<QString> message =
        QStringLiteral("Оценка: ") + QString::number(grade + 1) + QLatin1Char('\n') + text;
    std::optional<ChatAttachmentModel> noFile;
    co_await m_chat.sendLogs(std::move(message), std::move(noFile));
    *delivered = true;
}

// Leaves `shouldShowPopup` as it is, so after a shown prompt checkAndShowPopup still returns at
// once.
void RatingCubit::resetState() {
    setFeedbackText(QString());
    emit(state().copyWith({.grade = -1}));
}

// Clears the member directly, so no feedbackTextChanged is sent while closing.
void RatingCubit::onClose() {
    m_feedbackText.clear();
}

#include "moc_rating_cubit.cpp"
