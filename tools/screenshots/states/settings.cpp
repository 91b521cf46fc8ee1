// The settings page and its panes and popups: the ad-blocker row of a paid and of a free
// account, the developer menu unlocked with a custom configuration in use and unread support
// messages, the problem report with its length error, the speed test running, finished and
// sending, and both result panels at the 50 Mbit/s boundary.
#include <QQuickItem>
#include <algorithm>
#include <functional>
#include <QVariant>

#include "core/config/di/service_locator.h"
#include "data/models/config_model.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

const QString kSettings = QStringLiteral("/settings");

void paidAccount() {
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    info.seed(
        info.state().copyWith({.isStatusActive = true, .isDemo = false, .isFreePlan = false}));
}

void freeAccount() {
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    info.seed(info.state().copyWith({.isStatusActive = true, .isDemo = false, .isFreePlan = true}));
}

void unreadMessages() {
    ChatCubit& chat = sl.get<ChatCubit>();
    chat.seed(chat.state().copyWith({.unreadMessagesCount = 12}));
}

void developerMenu() {
    paidAccount();
    unreadMessages();
    LoggingScreenCubit& logging = sl.get<LoggingScreenCubit>();
    logging.seed(LoggingScreenState{.isLogging = true});
}

// Once the page has loaded its test configurations: a found one is in use, and the left pane
// is scrolled down to the developer menu.
void customConfigurationAndMenu(QQuickItem* shown) {
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    QList<ConfigModel> configs{SpeedtestState::defaultConfig(),
                               ConfigModel{.testName = QStringLiteral("reality_fi_443")}};
    speedtest.seed(
        speedtest.state().copyWith({.testConfigList = configs}).withBestConfig(configs[1], 81.5));
    screenshots::pause(50);
    if (auto* scroller = shown->findChild<QQuickItem*>(QStringLiteral("adaptiveChildScroll")))
        scroller->setProperty("contentY", 200);
    screenshots::pause(50);
}

void scrolledToTheEnd(QQuickItem* shown) {
    if (auto* scroller = shown->findChild<QQuickItem*>(QStringLiteral("adaptiveChildScroll"))) {
        const qreal end = scroller->property("contentHeight").toReal() - scroller->height();
        scroller->setProperty("contentY", std::max<qreal>(0, end));
    }
    screenshots::pause(50);
}

void speedtestAt(int progress) {
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    speedtest.seed(speedtest.state().copyWith(
        {.totalProgress = progress, .isSpeedtestCanceled = false, .isSpeedtestError = false}));
}

// The progress reaches 100 while the popup is shown: CONTINUE.
void finishTest(QQuickItem*) {
    speedtestAt(100);
    screenshots::pause(50);
}

// CONTINUE pressed: CANCEL again while the result goes out. The test counts as cancelled, so
// nothing is written or sent and the popup stays in this step for the shot.
void pressContinue(QQuickItem* shown) {
    finishTest(shown);
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    speedtest.seed(speedtest.state().copyWith({.isSpeedtestCanceled = true}));
    screenshots::press(shown, QStringLiteral("imagePopupMainButton"));
    screenshots::pause(50);
}

void speed(double mbps) {
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    speedtest.seed(speedtest.state().copyWith({.downloadSpeed = mbps}));
}

// A message shorter than a report may be, typed and sent: the field says why it was refused.
void shortReport(QQuickItem* shown) {
    const bool russian = sl.get<LanguageCubit>().state().languageCode == u"ru";
    sl.get<CrashreportCubit>().setMessageText(russian ? QStringLiteral("Не подключается")
                                                      : QStringLiteral("It does not connect"));
    screenshots::press(shown, QStringLiteral("crashreportSendButton"));
}

// The test configurations as the page loads them when it is first shown, the default one in
// use. The run keeps the page between shots and puts the holders back before each, so a later
// shot would find none (and no configuration check row) unless they are staged here.
void configurationsLoaded() {
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    const QList<ConfigModel> configs{SpeedtestState::defaultConfig(),
                                     ConfigModel{.testName = QStringLiteral("reality_fi_443")}};
    speedtest.seed(speedtest.state()
                       .copyWith({.testConfigList = configs})
                       .withBestConfig(configs[0], std::nullopt));
}

// The page of the account `account` stages, with its test configurations.
void pageOf(void (*account)()) {
    account();
    configurationsLoaded();
}

// The ad-blocker row as the account has it, and the configuration check row.
std::function<QString(QQuickItem*)> settingsRows(bool paid) {
    const QString adBlocker =
        paid ? QStringLiteral("adsBlockSwitch") : QStringLiteral("adsBlockOpen");
    const QString other = paid ? QStringLiteral("adsBlockOpen") : QStringLiteral("adsBlockSwitch");
    return [adBlocker, other](QQuickItem* window) {
        return screenshots::expectItems(window, {adBlocker, QStringLiteral("configCheckRow")},
                                        {other});
    };
}

const screenshots::ShotStates screen(
    QStringLiteral("SettingsScreen"),
    {{QStringLiteral("paid"), {}, [] { pageOf(paidAccount); }, {}, {}, {}, settingsRows(true)},
     {QStringLiteral("free"), {}, [] { pageOf(freeAccount); }, {}, {}, {}, settingsRows(false)},
     {QStringLiteral("developer_menu"), {}, developerMenu, customConfigurationAndMenu},
     {QStringLiteral("developer_menu_end"), {}, developerMenu, scrolledToTheEnd}});

// The offer stands in the pane of a free account only: the page beside it shows the "Open"
// row that leads to it, not a paid user's switch.
const screenshots::ShotStates unlockAdsBlock(
    PopupNames::kUnlockAdsBlockPopup,
    {{QStringLiteral("free"), {}, freeAccount, {}, kSettings, {}, [](QQuickItem* window) {
          return screenshots::expectItems(window, {QStringLiteral("adsBlockOpen")},
                                          {QStringLiteral("adsBlockSwitch")});
      }}});

const screenshots::ShotStates support(QStringLiteral("DesktopAdditionalWidget"),
                                      {{QStringLiteral("unread"), {}, unreadMessages}});

const screenshots::ShotStates report(PopupNames::kCrashreportPopup,
                                     {{QStringLiteral("empty"), {}, {}},
                                      {QStringLiteral("too_short"), {}, {}, [](QQuickItem* shown) {
                                           shortReport(shown);
                                           screenshots::pause(50);
                                       }}});

// Full screen, as the speed test opens it.
const QVariantMap kSpeedtestOpening{{QStringLiteral("isFullScreen"), true},
                                    {QStringLiteral("isDismissible"), false}};
const screenshots::ShotStates check(
    PopupNames::kSpeedtestCheckPopup,
    {{QStringLiteral("running"), {}, [] { speedtestAt(37); }, {}, {}, kSpeedtestOpening},
     {QStringLiteral("finished"), {}, [] { speedtestAt(90); }, finishTest, {}, kSpeedtestOpening},
     {QStringLiteral("sending"),
      {},
      [] { speedtestAt(90); },
      pressContinue,
      {},
      kSpeedtestOpening}});

const screenshots::ShotStates result(PopupNames::kSpeedtestResultPopup,
                                     {{QStringLiteral("slow_50_00"), {}, [] { speed(50.0); }},
                                      {QStringLiteral("fast_50_01"), {}, [] { speed(50.01); }}});

const screenshots::ShotStates restore(PopupNames::kRestoreDefaultConfigPopup,
                                      {{QStringLiteral("dialog"), {}, {}}});

const screenshots::ShotStates picker(
    PopupNames::kDateTimePickerPopup,
    {{QStringLiteral("date"), {{QStringLiteral("mode"), QStringLiteral("date")}}, {}},
     {QStringLiteral("time"), {{QStringLiteral("mode"), QStringLiteral("time")}}, {}}});

}  // namespace
