// The quests page (the wheel before, during and after a draw, the countdown, the series at 0,
// 3 and 7 days, the tasks with and without quest information), the prize popup for each kind
// of prize, the share verification in its three modes, the award rules and the blog-link
// popup, and the story viewer.
#include <QJsonDocument>
#include <optional>
#include <QJsonObject>
#include <QQmlProperty>
#include <QQuickItem>
#include <QVariant>

#include "core/config/di/service_locator.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "dev_backend.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/screens/quests/quests_rewards.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

using namespace std::chrono_literals;

QuestsItemModel prizeItem(QuestsItemType type, const QString& callback, const QString& en,
                          const QString& ru) {
    QuestsItemModel item;
    item.type = type;
    item.callback = callback;
    item.description = {{QStringLiteral("en"), en}, {QStringLiteral("ru"), ru}};
    return item;
}

QList<QuestsItemModel> prizes() {
    return {prizeItem(QuestsItemType::discount, QStringLiteral("discount10"),
                      QStringLiteral("Discount 10%"), QStringLiteral("Скидка 10%")),
            prizeItem(QuestsItemType::extension, QStringLiteral("extension3"),
                      QStringLiteral("Extension 3 days"), QStringLiteral("Продление 3 дня")),
            prizeItem(QuestsItemType::nothing, QStringLiteral("nothing"), QStringLiteral("Nothing"),
                      QStringLiteral("Пусто"))};
}

struct Wheel {
    bool loaded = true;
    std::optional<int> prize;
    bool rollAvailable = true;
    qint64 seriesDays = 3;
    bool hasQuestsInfo = true;
    bool tasksOpen = true;
};

void stage(const Wheel& wheel) {
    QuestsState quests;
    if (wheel.loaded) quests.itemList = prizes();
    if (wheel.prize) quests.dailyPrize = prizes().at(*wheel.prize);
    if (!wheel.rollAvailable) {
        quests.isTimerActive = true;
        quests.timerValue = 5h + 42min + 17s;
    }
    sl.get<QuestsCubit>().seed(quests);

    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    SubscriptionInfoState state = info.state();
    if (wheel.hasQuestsInfo) {
        QuestsInfoModel flags;
        flags.isRollAvailable = wheel.rollAvailable;
        flags.rollSeriesDays = wheel.seriesDays;
        flags.isFeedbackAvailable = wheel.tasksOpen;
        flags.isShareAvailable = wheel.tasksOpen;
        flags.isLikeAvailable = false;
        flags.isSubscribedTg = wheel.tasksOpen;
        flags.isRateGoogleMaps = false;
        flags.isRateYandexMaps = wheel.tasksOpen;
        state.questsInfo = flags;
    } else {
        state.questsInfo.reset();
    }
    info.seed(state);
}

// Scrolls the page's list to `y`, or to its end (the tasks).
void scroll(QQuickItem* shown, const char* name, std::optional<double> y = std::nullopt) {
    QQuickItem* list = shown->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (!list) list = shown->objectName() == QLatin1String(name) ? shown : nullptr;
    if (!list) return;
    const double end = std::max(
        0.0, QQmlProperty::read(list, QStringLiteral("contentHeight")).toDouble() - list->height());
    QQmlProperty::write(list, QStringLiteral("contentY"), std::clamp(y.value_or(end), 0.0, end));
}

void scrollToEnd(QQuickItem* shown, const char* name) {
    scroll(shown, name);
}

// The series under the wheel in view.
void scrollToSeries(QQuickItem* shown) {
    scroll(shown, "questsScroll", 260);
}

const screenshots::ShotStates questsScreen(
    "QuestsScreen", {{"before", {}, [] { stage({}); }},
                     {"series_0", {}, [] { stage({.seriesDays = 0}); }, scrollToSeries},
                     {"series_3", {}, [] { stage({}); }, scrollToSeries},
                     {"loading", {}, [] { stage({.loaded = false}); }},
                     // The day's prize kept once its countdown is over: the strip rests with
                     // a won card under the marker, the won cards selected, without the
                     // button.
                     {"prize_kept", {}, [] { stage({.prize = 1, .seriesDays = 0}); }},
                     {"countdown_series_7",
                      {},
                      [] { stage({.prize = 0, .rollAvailable = false, .seriesDays = 7}); }},
                     {"tasks",
                      {},
                      [] { stage({}); },
                      [](QQuickItem* shown) { scrollToEnd(shown, "questsScroll"); }},
                     {"no_quests_info",
                      {},
                      [] { stage({.hasQuestsInfo = false}); },
                      [](QQuickItem* shown) { scrollToEnd(shown, "questsScroll"); }},
                     {"tasks_completed",
                      {},
                      [] { stage({.tasksOpen = false}); },
                      [](QQuickItem* shown) { scrollToEnd(shown, "questsScroll"); }},
                     // The burst 2 s after a prize arrives.
                     {"confetti",
                      {},
                      [] { stage({.seriesDays = 0}); },
                      [](QQuickItem*) {
                          QuestsCubit& quests = sl.get<QuestsCubit>();
                          quests.seed(quests.state().copyWith({.dailyPrize = prizes().at(1)}));
                          screenshots::pause(2600);
                      }},
                     // Last of the page's shots: the draw it starts ends with the page.
                     {"spinning",
                      {},
                      [] { stage({.seriesDays = 0}); },
                      [](QQuickItem* shown) {
                          screenshots::press(shown, QStringLiteral("wheelTryLuck"));
                          screenshots::pause(1500);
                      }}});

QVariantMap prizeArguments(const char* type, const QVariant& title, const QVariant& value,
                           const char* picture) {
    const QString images = QStringLiteral("assets/images/svg/");
    return {
        {QStringLiteral("type"), QString::fromLatin1(type)},
        {QStringLiteral("title"), title},
        {QStringLiteral("value"), value},
        {QStringLiteral("picture"), images + QString::fromLatin1(picture) + QStringLiteral(".svg")},
        {QStringLiteral("shadowPicture"),
         images + QString::fromLatin1(picture) + QStringLiteral("_shadow.svg")}};
}

QVariantMap seriesReward() {
    QVariantMap arguments;
    const QVariantMap english = quests_rewards::seriesRewardArguments(false);
    const QVariantMap russian = quests_rewards::seriesRewardArguments(true);
    for (auto it = english.begin(); it != english.end(); ++it)
        arguments.insert(it.key(),
                         it.value() == russian.value(it.key())
                             ? it.value()
                             : screenshots::inLanguage(it.value().toString(),
                                                       russian.value(it.key()).toString()));
    return arguments;
}

const screenshots::ShotStates winPopup(
    PopupNames::kQuestsWinPopup,
    {{"discount",
      prizeArguments("discount", screenshots::inLanguage("DISCOUNT", "СКИДКА"),
                     QStringLiteral("10%"), "gift_first"),
      {}},
     {"extension",
      prizeArguments("extension", screenshots::inLanguage("EXTENSION", "ПРОДЛЕНИЕ"),
                     screenshots::inLanguage("3 days", "3 дня"), "gift_second"),
      {}},
     {"nothing",
      prizeArguments("nothing", screenshots::inLanguage("NOTHING", "НИЧЕГО"), QString(), "boom"),
      {}},
     // As the seven-day series opens it, in the shot's language.
     {"series_reward", seriesReward(), {}}});

// As its openers show it: the whole window, no way out by a click.
const QVariantMap kFullWindow =
    PopupOptions{.isDismissible = false, .isFullScreen = true}.toVariantMap();

const screenshots::ShotStates verification(
    PopupNames::kShareVerificationPopup,
    {{"processing", {}, {}, {}, {}, kFullWindow},
     {"error", {{QStringLiteral("mode"), QStringLiteral("error")}}, {}, {}, {}, kFullWindow},
     {"success", {{QStringLiteral("mode"), QStringLiteral("success")}}, {}, {}, {}, kFullWindow}});

// The chat service of a run is the local backend's: the compiled settings name a port nothing
// listens on here, where a send could only fail. Set while a shot sends; as compiled after it.
void useLocalChat(bool local) {
    QJsonObject settings = QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
    if (local)
        settings.insert(QStringLiteral("CHAT_LINK"),
                        screenshots::backend()->baseUrl() + QStringLiteral("/chat"));
    // A setting is kept from its first read: a shot that read the chat's address before (the
    // support chat's) would keep the build's. What was read goes; the chosen domains stay.
    const std::optional<QString> api =
        ApiConstant::hasBaseApiUrl() ? std::optional(ApiConstant::baseApiUrl()) : std::nullopt;
    const QString web = ApiConstant::webUrl();
    ApiConstant::resetForTesting();
    ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
    if (api) ApiConstant::setBaseApiUrl(*api);
    ApiConstant::setWebUrl(web);
}

// Links typed and sent (an answer of the inbox, or the run's limit, ends the wait).
void sendLinks(QQuickItem* shown, const QString& links) {
    shown->setProperty("links", links);
    screenshots::press(shown, QStringLiteral("sendBlogLinksButton"));
    const auto answered = [shown] {
        return shown->property("isSent").toBool() ||
               (!shown->property("isSending").toBool() &&
                sl.get<QuestsCubit>().state().isBlogLinksSendError);
    };
    for (int i = 0; i < 200 && !answered(); ++i) screenshots::pause(25);
    useLocalChat(false);
}

const screenshots::ShotStates blogLinks(
    PopupNames::kSendBlogLinksPopup,
    {{"empty", {}, {}},
     {"too_short",
      {},
      {},
      [](QQuickItem* shown) { screenshots::press(shown, QStringLiteral("sendBlogLinksButton")); }},
     // The blog-link inbox takes them: the popup thanks, and no field or error is left.
     {"sent",
      {},
      [] { useLocalChat(true); },
      [](QQuickItem* shown) {
          sendLinks(shown, QStringLiteral("https://blog.example/vove-zaz-review"));
      },
      {},
      {},
      [](QQuickItem* window) {
          return screenshots::expectItems(
              window, {QStringLiteral("sendBlogLinksPopup")},
              {QStringLiteral("sendBlogLinksField"), QStringLiteral("textFieldError")});
      }},
     // The blog-link inbox refuses: the error shows and the links stay.
     {"send_failed",
      {},
      [] {
          useLocalChat(true);
          screenshots::backend()->setReply(
              QStringLiteral("POST"),
              QStringLiteral("/chat/public/api/v1/inboxes/") +
                  ApiConstant::chatwootQuestBlogLinkInboxId() +
                  QStringLiteral("/contacts/{contact}/conversations/{conversation}/messages"),
              devbackend::Reply::json(
                  QJsonObject{{QStringLiteral("detail"), QStringLiteral("boom")}}, 500));
      },
      [](QQuickItem* shown) { sendLinks(shown, QStringLiteral("https://blog.example/post/1")); },
      {},
      {},
      [](QQuickItem* window) {
          return screenshots::expectItems(
              window, {QStringLiteral("sendBlogLinksField"), QStringLiteral("textFieldError")}, {});
      }}});

const screenshots::ShotStates aboutZodo("DuvezOvazAvaziDudeZerada",
                                        {{"top", {}, {}}, {"end", {}, {}, [](QQuickItem* shown) {
                                                               scrollToEnd(shown,
                                                                           "aboutZodoScroll");
                                                           }}});

}  // namespace
