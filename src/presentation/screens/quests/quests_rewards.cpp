/*
 * Runs the reward side of the quests: prize popups, the check of a share, the claim of a task and
 * the texts around them. Views call small invokable methods that start detached coroutines, and
 * these wait for popups, links, delays or the backend. Since a view's object can go during such a
 * wait, the coroutines hold QPointers and test them before touching it again. Wheel and series
 * rewards and the share task all pass through verifyShare(), while ShareVerification holds the
 * modes behind such a check. Results end up in the shared cubits, which other screens read too.
 */
#include "presentation/screens/quests/quests_rewards.h"

#include <QDate>
#include <QLocale>
#include <functional>

#include "core/config/di/service_locator.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/async/detached.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "core/utils/time/clock.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/router/popup_names.h"

namespace {

using namespace std::chrono_literals;

// Gives null when the lookup throws, so each caller can leave out the part that needs the missing
// object.
template <typename T>
T* located() {
    try {
        return &sl.get<T>();
    } catch (...) {
        return nullptr;
    }
}

void reportShareFailure(const QString& error) {
    if (AppLogger* logger = sl.find<AppLogger>())
        logger->error(QStringLiteral("quests_share_verification _onShare error: ") + error);
}

// The language chosen in the app comes first; the platform's is the fallback when no language
// cubit can be had.
QString languageCode() {
    LanguageCubit* language = located<LanguageCubit>();
    return language ? language->state().languageCode : PlatformService::currentLanguage();
}

// Opens the prize popup and answers whether it closed on a share whose link opened.
QCoro::Task<bool> openWinPopup(QVariantMap arguments) {
    const QVariant result =
        co_await PlatformService::openPopup(PopupNames::kQuestsWinPopup, arguments);
    // Any other result, including none from a plain close, counts as not shared.
    co_return result.toString() == quests_rewards::kShared;
}

}  // namespace

namespace quests_rewards {

QVariantMap winPopupArguments(const QuestsItemModel& prize, const QString& languageCode) {
    return {{QStringLiteral("type"), enumName(prize.type)},
            {QStringLiteral("title"), prize.getLocalizedType(languageCode).toUpper()},
            {QStringLiteral("value"), prize.getLocalizedValue(languageCode)},
            {QStringLiteral("picture"), prize.picture()},
            {QStringLiteral("shadowPicture"), prize.shadowPicture()}};
}

QCoro::Task<bool> verifyShare() {
    PopupRequester* requester = PopupRequester::current();
    // With no requester there is nowhere to show the popup, so the share counts as unverified.
    if (!requester) co_return false;
    const PopupOptions options{.isDismissible = false, .isFullScreen = true};
    const QVariant result = co_await requester->requestAndWait(
        PopupNames::kShareVerificationPopup, QVariantMap(), options.toVariantMap());
    // An empty result converts to false, so a popup that ends without an answer does not grant
    // anything.
    co_return result.toBool();
}

// Runs once when the prize popup closes and again after a verified share. With countDraw false the
// second run repeats the reloads and timers but leaves the series alone, so one draw adds one day.
void onCloseWheelPrize(QuestsItemType type, bool countDraw) {
    SubscriptionInfoCubit* subscription = located<SubscriptionInfoCubit>();
    // A draw without a prize changes neither subscription nor plan, so both reloads are left out;
    // the countdown and the end of the roll below still apply.
    if (type != QuestsItemType::nothing) {
        if (subscription)
            runDetached(subscription->initializeActualSubscriptionInfo(),
                        QStringLiteral("quests_wheel _onCloseWinPopup"));
        if (PurchaseCubit* purchase = located<PurchaseCubit>())
            runDetached(purchase->initializeSubscriptionPlan(),
                        QStringLiteral("quests_wheel _onCloseWinPopup"));
    }
    if (type == QuestsItemType::discount)
        if (DiscountTimerCubit* discount = located<DiscountTimerCubit>())
            discount->initTimer(DiscountTimerCubit::kOfferLength);
    if (QuestsCubit* quests = located<QuestsCubit>()) quests->activateTimer(std::nullopt);
    if (subscription) {
        if (countDraw) subscription->incrementDaysSeries();
        subscription->setIsRollAvailable(false);
    }
}

// The prize is taken by value because the coroutine's frame must own it across the waits; a
// reference could outlive the caller's object.
QCoro::Task<> openWheelPrize(QuestsItemModel prize) {
    const QuestsItemType type = prize.type;
    const bool shared = co_await openWinPopup(winPopupArguments(prize, languageCode()));
    // Before the share is looked at, so closing the popup without sharing still books the draw.
    onCloseWheelPrize(type);
    if (!shared) co_return;
    // The popup's close has counted this draw already.
    if (co_await verifyShare()) onCloseWheelPrize(type, false);
}

// Fixed at one free day: "FREE" and "1 DAY" in English. The map has the same keys as
// winPopupArguments(), since both feed the same popup.
QVariantMap seriesRewardArguments(bool russian) {
    return {{QStringLiteral("type"), enumName(QuestsItemType::extension)},
            {QStringLiteral("title"), QuestsTexts::freeWord(1, russian).toUpper()},
            {QStringLiteral("value"), QStringLiteral("1 ") + QuestsTexts::dayWord(1, russian)},
            {QStringLiteral("picture"), QStringLiteral("assets/images/svg/gift_second.svg")},
            {QStringLiteral("shadowPicture"),
             QStringLiteral("assets/images/svg/gift_second_shadow.svg")}};
}

QCoro::Task<> openSeriesReward() {
    const QVariantMap arguments = seriesRewardArguments(languageCode() == u"ru");
    const bool shared = co_await openWinPopup(arguments);
    if (!shared) co_return;
    // Either early return leaves the series as it was; it is reset after a verified share alone.
    if (!co_await verifyShare()) co_return;
    if (SubscriptionInfoCubit* subscription = located<SubscriptionInfoCubit>())
        subscription->resetDaysSeries();
}

}  // namespace quests_rewards

void QuestsRewards::openSeriesReward() {
    // The qualified name is needed: inside this class the bare one would find this method and not
    // the coroutine.
    runDetached(quests_rewards::openSeriesReward(),
                QStringLiteral("quests_days_series _onPressed"));
}

// Russian picks the form by the last digit, with 11 to 14 as exceptions: 1 and 21 give "день", 2
// and 22 "дня", 5, 11 and 12 "дней". English compares the count itself with 1.
QString QuestsTexts::dayWord(qint64 count, bool russian) {
    if (!russian) return count == 1 ? QStringLiteral("DAY") : QStringLiteral("DAYS");
    const qint64 n = std::abs(count);
    const qint64 lastTwo = n % 100, last = n % 10;
    if (last == 1 && lastTwo != 11) return QStringLiteral("день");
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) return QStringLiteral("дня");
    return QStringLiteral("дней");
}

QString QuestsTexts::freeWord(qint64 count, bool russian) {
    if (!russian) return QStringLiteral("Free");
    const qint64 n = std::abs(count);
    // Same singular rule as dayWord(), so the two words agree: 21 takes the singular, 11 the
    // plural.
    return n % 10 == 1 && n % 100 != 11 ? QStringLiteral("Бесплатный")
                                        : QStringLiteral("Бесплатные");
}

// These four texts also stand in OnboardingScreenFlow::slideList(); a change of wording has to be
// made in both places.
QString QuestsTexts::storyText(const QString& id, bool russian) {
    static const QHash<QString, std::pair<const char*, const char*>> texts = {
        {QStringLiteral("1"),
         {"Pull the list up to see all available servers.",
          "Потяните список вверх, чтобы увидеть все доступные серверы."}},
        {QStringLiteral("2"),
         {"The fastest - automatically selects the fastest server available.",
          "Самый быстрый - автоматический выбор самого быстрого сервера из доступных."}},
        {QStringLiteral("3"),
         {"If something doesn't work, change the server country. Choose countries that are "
          "closer to you.",
          "Если у вас что-то не работает - смените страну сервера. Выбирайте страны, которые "
          "находятся ближе к вам."}},
        {QStringLiteral("4"),
         {"To use the subscription on other devices, log in via e-mail.",
          "Для использования подписки на других устройствах авторизуйтесь через e-mail."}},
    };
    const auto found = texts.constFind(id);
    // An unknown id gives an empty string, not an error.
    if (found == texts.cend()) return QString();
    return QString::fromUtf8(russian ? found->second : found->first);
}

QString QuestsTexts::storyDate(const QDate& date) {
    return QLocale(QLocale::Russian, QLocale::Russia).toString(date, QStringLiteral("d MMMM yyyy"));
}

QString QuestsTexts::itemTypeName(const QuestsItemModel& item) {
    return enumName(item.type);
}

QString QuestsTexts::storyToday() {
    // Converted to local time before the date is taken, so the day changes at the user's midnight.
    return storyDate(Clock::instance().now().toLocalTime().date());
}

// Either pointer may be null here; claim() tests both before use.
QuestTaskAction::QuestTaskAction(QObject* parent)
    : QObject(parent),
      m_quests(located<QuestsCubit>()),
      m_subscription(located<SubscriptionInfoCubit>()) {}

QuestTaskAction::QuestTaskAction(QuestsCubit& quests, SubscriptionInfoCubit& subscription,
                                 QObject* parent)
    : QObject(parent), m_quests(&quests), m_subscription(&subscription) {}

void QuestTaskAction::setChallenge(QuestChallenge value) {
    if (value == m_challenge) return;
    m_challenge = value;
    Q_EMIT challengeChanged();
}

QString QuestTaskAction::challengeName() const {
    return enumName(m_challenge);
}

void QuestTaskAction::setChallengeName(const QString& name) {
    bool ok = false;
    const int value =
        QMetaEnum::fromType<QuestChallenge>().keyToValue(name.toLatin1().constData(), &ok);
    // A name that is no key of the enum is ignored and the earlier challenge stays.
    if (ok) setChallenge(QuestChallenge(value));
}

void QuestTaskAction::setBusy(bool value) {
    if (value == m_busy) return;
    m_busy = value;
    Q_EMIT busyChanged();
}

void QuestTaskAction::complete() {
    runDetached(completeTask(), QStringLiteral("quests_task complete"));
}

// Has no default branch, so a compiler can warn when a new challenge is not handled here.
QString QuestTaskAction::linkFor(QuestChallenge challenge) {
    switch (challenge) {
        case QuestChallenge::likes:
            return ApiConstant::googlePlay();
        case QuestChallenge::subscribeTg:
            return ApiConstant::telegramChannel();
        case QuestChallenge::rateGoogleMaps:
            return ApiConstant::googleMapsUrl();
        case QuestChallenge::rateYandexMaps:
            return ApiConstant::yandexMapsUrl();
        case QuestChallenge::feedback:
        case QuestChallenge::share:
            break;
    }
    return QString();
}

void QuestTaskAction::openLinkAndComplete() {
    runDetached(openLinkTask(linkFor(m_challenge)), QStringLiteral("quests_task openLink"));
}

void QuestTaskAction::verifyShareAndComplete(bool opened) {
    // Tested again in completeTask(), because another completion may have started while the
    // verification popup was open.
    if (!opened || m_busy) return;
    QPointer<QuestTaskAction> self(this);
    // The pointer is passed as a parameter and not captured: parameters are copied into the
    // coroutine's frame, while captures live in the lambda object, which is gone once this
    // function returns.
    auto task = [](QPointer<QuestTaskAction> self) -> QCoro::Task<> {
        // The order matters: self is tested after the wait, when the block may have been
        // destroyed.
        if (!co_await quests_rewards::verifyShare() || !self) co_return;
        co_await self->completeTask();
    };
    runDetached(task(self), QStringLiteral("quests_task share"));
}

QCoro::Task<> QuestTaskAction::claim(QuestChallenge challenge) {
    // Local copies, because this object can be destroyed during the wait below; from there on no
    // member may be touched.
    QPointer<QuestsCubit> quests = m_quests;
    QPointer<SubscriptionInfoCubit> subscription = m_subscription;
    // The holders outlive the block: the claim finishes even when the page has gone.
    bool claimed = false;
    // Without a quests cubit claimed stays false, and the local flag is not set either.
    if (quests) claimed = co_await quests->setChallengeIsCompleted(challenge);
    // A claim the backend did not take leaves the task open to be tried again: the local flags
    // outlast reloads, so closing it here would hide a task whose reward was never granted.
    if (claimed && subscription) subscription->markQuestChallengeIsCompleted(challenge);
}

QCoro::Task<> QuestTaskAction::completeTask() {
    // Nothing suspends between this test and setBusy(true), so a second press finds the flag
    // already set.
    if (m_busy) co_return;
    QPointer<QuestTaskAction> self(this);
    setBusy(true);
    co_await claim(m_challenge);
    if (self) setBusy(false);
}

// Calls claim() directly: busy is already set here, so completeTask() would return at once without
// claiming.
QCoro::Task<> QuestTaskAction::openLinkTask(QString url) {
    if (m_busy) co_return;
    QPointer<QuestTaskAction> self(this);
    // Kept from the start, so the claim is for the task whose link was opened even if the
    // challenge property changes during the waits.
    const QuestChallenge challenge = m_challenge;
    setBusy(true);
    co_await LinkService::openLink(url);
    co_await Clock::instance().delay(1s);
    // A block that has gone (the page was left) leaves its task open.
    if (!self) co_return;
    co_await claim(challenge);
    if (self) setBusy(false);
}

void ShareVerification::setMode(Mode value) {
    if (value == m_mode) return;
    m_mode = value;
    Q_EMIT modeChanged();
}

// Any other text leaves the mode as it is.
void ShareVerification::stage(const QString& mode) {
    if (mode == u"error") setMode(Mode::Error);
    if (mode == u"success") setMode(Mode::Success);
}

void ShareVerification::start() {
    runDetached(check(), QStringLiteral("quests_share_verification _startVerification"));
}

// Reads m_shared after the wait. It starts as false, so the check run on opening ends in Error
// after 5 s; a share from there that opened a link leads through Processing to Success.
QCoro::Task<> ShareVerification::check() {
    QPointer<ShareVerification> self(this);
    co_await Clock::instance().delay(std::chrono::milliseconds(kCheckMs));
    if (!self) co_return;
    setMode(m_shared ? Mode::Success : Mode::Error);
}

void ShareVerification::share() {
    // shareTask() moves to Processing before its first wait, so a second press during a share is
    // ignored.
    if (m_mode != Mode::Error) return;
    runDetached(shareTask(), QStringLiteral("quests_share_verification _onShare"));
}

void ShareVerification::onShared(bool opened) {
    m_shared = opened;
    start();
}

QCoro::Task<> ShareVerification::shareTask() {
    QPointer<ShareVerification> self(this);
    setMode(Mode::Processing);
    // Shared between the callback and this coroutine, so the callback can still write to it if it
    // runs after the coroutine has ended.
    auto reported = std::make_shared<bool>(false);
    // Notes the report even when the popup has gone, but passes it on only while the popup lives.
    std::function<void(bool)> after = [self, reported](bool opened) {
        *reported = true;
        if (self) self->onShared(opened);
    };
    try {
        const QString text = PlatformService::defaultShareText(languageCode());
        co_await PlatformService::share(after, text);
    } catch (...) {
        // Must stay inside the catch block, where the exception being described is still current.
        // After logging, the flow goes on below, so a share that threw before any report also
        // counts as not shared.
        if (self) reportShareFailure(describeCurrentException());
    }
    // A chooser closed without a choice (or none shown) counts as not shared, so the check
    // still ends and the popup never stays in processing.
    if (!*reported && self) onShared(false);
}

#include "moc_quests_rewards.cpp"
