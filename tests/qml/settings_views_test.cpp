// The settings page, its panes and popups: the rules its rows follow, the speed-test popup's
// steps, the chat-leave and speed-test error reactions, and the views in the real app root over
// the whole app logic and the local backend (with its support chat).

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>

#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/popup_requester.h"
#include "data/models/config_model.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/repositories/server_repository.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "function_link_launcher.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/settings/developer_menu.h"
#include "presentation/screens/settings/settings_rules.h"
#include "presentation/screens/settings/settings_screen_flow.h"
#include "presentation/screens/settings/speedtest_check_flow.h"
#include "pump_until.h"
#include "view_driver.h"
#include "seam_guard.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using testsupport::findAllVisible;
using testsupport::findVisible;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

// ---- rules ---------------------------------------------------------------------------------

TEST(SettingsRulesTest, RowGatesOfTheAdBlockerAndTheSpeedTest) {
    // The first rule is true for one combination out of four: both flags false. The view test of
    // the ad blocker row relies on the same rule, getting a switch with isDemo and isFreePlan both
    // false and an Open button once isFreePlan is true.
    EXPECT_TRUE(SettingsRules::isAdsBlockSwitch(false, false));
    EXPECT_FALSE(SettingsRules::isAdsBlockSwitch(true, false));
    EXPECT_FALSE(SettingsRules::isAdsBlockSwitch(false, true));
    EXPECT_FALSE(SettingsRules::isAdsBlockSwitch(true, true));

    // Only an inactive subscription with its allowance used up hides the speed test.
    EXPECT_TRUE(SettingsRules::isSpeedtestRowShown(true, true));
    EXPECT_TRUE(SettingsRules::isSpeedtestRowShown(true, false));
    EXPECT_TRUE(SettingsRules::isSpeedtestRowShown(false, false));
    EXPECT_FALSE(SettingsRules::isSpeedtestRowShown(false, true));
}

// The kind falls into three groups. It is "none" when the account is inactive with its allowance
// used up, or when the count is 0; "restore" when a configuration other than the default is in
// use; and "check" otherwise. The stopped text needs a positive checked number and no check in the
// panel: 3 of 6 gives "Checked: 3 of 6", while the same numbers with the panel open, or a checked
// number of -1, give the plain text. The panel case is also the one entry that cannot be tapped.
TEST(SettingsRulesTest, ConfigurationEntryTable) {
    const QString fresh = "Selecting the configuration specifically for your region";
    const struct {
        const char* name;
        bool active;
        bool exceeded;
        int count;
        bool defaultUsed;
        int checked;
        bool inPanel;
        const char* kind;
        QString subtitle;
        bool tappable;
    } cases[] = {
        {"inactive, allowance used up", false, true, 6, true, 0, false, "none", fresh, true},
        {"configurations not loaded", true, false, 0, true, 0, false, "none", fresh, true},
        {"found configuration in use", true, false, 6, false, 0, false, "restore", fresh, true},
        {"active though used up", true, true, 6, true, 0, false, "check", fresh, true},
        {"never checked", true, false, 6, true, 0, false, "check", fresh, true},
        {"stopped after three", true, false, 6, true, 3, false, "check",
         "Selecting the best configuration has been stopped\nChecked: 3 of 6", true},
        {"check in the panel", true, false, 6, true, 3, true, "check", fresh, false},
        {"negative count", false, false, 6, true, -1, false, "check", fresh, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument picks the language: false gives the English subtitles of this table,
        // and true gives the Russian ones checked after the loop.
        const QVariantMap entry = SettingsRules::configEntry(
            c.active, c.exceeded, c.count, c.defaultUsed, c.checked, c.inPanel, false);
        EXPECT_EQ(entry["kind"].toString(), c.kind);
        EXPECT_EQ(entry["subtitle"].toString(), c.subtitle);
        EXPECT_EQ(entry["isTappable"].toBool(), c.tappable);
    }
    // The same numbers as the "stopped after three" case, so both languages are held to the same
    // condition and to the same order of the two numbers.
    EXPECT_EQ(SettingsRules::configEntry(true, false, 6, true, 3, false, true)["subtitle"],
              "Подбор лучшей конфигурации остановлен\nПроверено: 3 из 6");
    EXPECT_EQ(SettingsRules::configEntry(true, false, 6, true, 0, false, true)["subtitle"],
              "Подберем конфигурацию именно для вашего региона");
}

// The slow verdict is taken from the unrounded speed and includes 50 itself, while the text is
// rounded to two decimals. So 49.999 and 50.0 both read "50.00 mbps" and are slow, and 50.01 is
// the first speed here that counts as fast. NaN has to land on the fast side: a comparison with
// NaN is false, so rewriting the rule as "not greater than 50" would turn that case round.
TEST(SettingsRulesTest, SpeedResultAtTheFiftyMegabitBoundary) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double speed;
        bool slow;
        const char* header;
        const char* speedText;
    } cases[] = {
        {0.0, true, "We've found a way to speed up your connection", "0.00 mbps"},
        {49.999, true, "We've found a way to speed up your connection", "50.00 mbps"},
        {50.0, true, "We've found a way to speed up your connection", "50.00 mbps"},
        {50.01, false, "Everything is flying!", "50.01 mbps"},
        {812.345, false, "Everything is flying!", "812.35 mbps"},
        {nan, false, "Everything is flying!", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        const QVariantMap result = SettingsRules::speedtestResult(c.speed, false);
        EXPECT_EQ(result["isSlow"].toBool(), c.slow);
        EXPECT_EQ(result["header"].toString(), c.header);
        EXPECT_EQ(result["buttonText"].toString(), c.slow ? "Launch analysis" : "Support");
        EXPECT_EQ(result["iconPath"].toString(),
                  c.slow ? "assets/icons/network_check.svg" : "assets/icons/telegram.svg");
        // The NaN case has no expected text, so its null pointer must not reach the comparison.
        if (c.speedText) {
            EXPECT_EQ(SettingsRules::speedText(c.speed, false), c.speedText);
        }
    }
    const QVariantMap ru = SettingsRules::speedtestResult(50.0, true);
    EXPECT_EQ(ru["header"].toString(), "Мы нашли способ ускорить ваше соединение");
    EXPECT_EQ(ru["buttonText"].toString(), "Запустить настройку");
    EXPECT_EQ(SettingsRules::speedtestResult(50.01, true)["header"].toString(), "Всё летает!");
    EXPECT_EQ(SettingsRules::speedText(50.0, true), "50.00 Мбит/с");
}

TEST(SettingsRulesTest, BadgeThemeAndLanguageTables) {
    // Zero and negative counts give an empty text, so no number is drawn for them.
    EXPECT_EQ(SettingsRules::badgeText(-1), "");
    EXPECT_EQ(SettingsRules::badgeText(0), "");
    EXPECT_EQ(SettingsRules::badgeText(1), "1");
    EXPECT_EQ(SettingsRules::badgeText(12), "12");

    EXPECT_EQ(SettingsRules::themeLabel("dark", false), "Dark");
    EXPECT_EQ(SettingsRules::themeLabel("light", false), "Light");
    EXPECT_EQ(SettingsRules::themeLabel("dark", true), "Тёмная");
    EXPECT_EQ(SettingsRules::themeLabel("light", true), "Светлая");
    // An unknown theme name gives an empty label instead of falling back to one of the two known
    // themes.
    EXPECT_EQ(SettingsRules::themeLabel("sepia", false), "");
    const QVariantList themes = SettingsRules::themes();
    ASSERT_EQ(themes.size(), 2);
    EXPECT_EQ(themes[0].toMap()["name"], "dark");
    EXPECT_EQ(themes[1].toMap()["name"], "light");

    const QVariantList languages = SettingsRules::languages();
    ASSERT_EQ(languages.size(), 2);
    EXPECT_EQ(languages[0].toMap()["name"], "English");
    EXPECT_EQ(languages[0].toMap()["icon"], "assets/flags/uk.svg");
    EXPECT_EQ(languages[1].toMap()["name"], "Русский");
    EXPECT_EQ(languages[1].toMap()["icon"], "assets/flags/ru.svg");
    // The returned number is the position in the list from languages(): "en" gives 0, the English
    // entry, and "ru" gives 1, the Russian one. Reordering that list without changing
    // parseLanguage would swap the two. An unknown code gives -1, which must not be used as an
    // index.
    EXPECT_EQ(SettingsRules::parseLanguage("en"), 0);
    EXPECT_EQ(SettingsRules::parseLanguage("ru"), 1);
    EXPECT_EQ(SettingsRules::parseLanguage("de"), -1);
}

TEST(DeveloperMenuTest, TextsAndTheLocalMoment) {
    EXPECT_EQ(DeveloperMenu::configLoggingText(true), "Логи конфига включены");
    EXPECT_EQ(DeveloperMenu::configLoggingText(false), "Логи конфига отключены");
    // The developer menu's view test expects the same stamp on the screen, so both literals have
    // to change together.
    EXPECT_EQ(DeveloperMenu::buildStamp(), "20260629_1823");
    // The moment is checked by a round trip through the text, because the number of seconds for a
    // given local time depends on the machine's time zone. The month counts from 1, as 3 comes
    // back as "03", and the result falls on a whole minute.
    const qint64 seconds = DeveloperMenu::localSeconds(2031, 3, 7, 14, 5);
    EXPECT_EQ(DeveloperMenu::serverTimeText(seconds), "07.03.2031 14:05");
    EXPECT_EQ(seconds % 60, 0);
}

// ---- the speed-test popup's steps ------------------------------------------------------------

TEST(SpeedtestCheckFlowTest, FinishesOnlyWhenTheProgressChangesToOneHundred) {
    // The finished phase is entered on a change to 100 and is then kept. With 50, 100, 0 the flow
    // finishes at the second value and the later 0 does not take it back; with 100, 100 the
    // repeated value reports nothing more. A first value of 100 also counts as a change.
    const struct {
        const char* name;
        std::vector<int> progress;
        const char* phase;
    } cases[] = {
        {"running", {0, 37, 99}, "running"},
        {"reaches 100", {0, 37, 100}, "finished"},
        {"jumps to 100", {100}, "finished"},
        {"stays finished when reset afterwards", {50, 100, 0}, "finished"},
        {"100 repeated", {100, 100}, "finished"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a cubit to follow, the flow moves only through the direct onProgress calls
        // below, so each list of numbers is the whole input of its case.
        SpeedtestCheckFlow flow(nullptr, nullptr);
        QSignalSpy changes(&flow, &SpeedtestCheckFlow::phaseChanged);
        for (int p : c.progress) flow.onProgress(p);
        EXPECT_EQ(flow.phase(), c.phase);
        EXPECT_EQ(flow.isFinished(), QString(c.phase) == "finished");
        // The signal is counted as well as the phase: three progress values may pass through the
        // flow, but a listener has to hear of the finish once.
        EXPECT_EQ(changes.count(), QString(c.phase) == "running" ? 0 : 1);
    }
}

// ---- over the whole app ------------------------------------------------------------------------

const QString kMessagesPath = QStringLiteral(
    "/chat/public/api/v1/inboxes/{inbox}/contacts/{contact}/conversations/{conversation}/"
    "messages");

// The app logic against the local backend, its support chat included.
class SettingsAppTest : public ::testing::Test {
protected:
    SettingsAppTest() {
        // The compiled settings are taken over as they are and one key is replaced, so support
        // chat requests go to the local backend while the other settings keep their values.
        QJsonObject settings =
            QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
        settings.insert(QStringLiteral("CHAT_LINK"), app.backend.baseUrl() + "/chat");
        ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
        // Records the link and reports success, so no outside program opens during a test and the
        // result panel's test can count the links its button launches.
        launcher.onLaunch = [this](const QUrl& url) {
            launched << url.toString();
            return true;
        };
        seams.use<LinkLauncher>(launcher);
    }
    ~SettingsAppTest() override {
        // This body runs before any member is destroyed, so the transfers can finish while the app
        // logic and the launcher still exist. In the view tests the derived destructor has already
        // closed the window by now. A transfer that never ends fails the test here.
        app.backend.reset();
        EXPECT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
    }

    // Messages posted to support whose body holds `text`.
    int postedWith(const QByteArray& text) const {
        // The path is matched by its ending, so the inbox, contact and conversation in it do not
        // matter, and the body is searched for a substring, which may be a file name or the
        // message itself. The count covers every request the backend still holds, so a test that
        // sends more than once has to compare with a count taken beforehand.
        int count = 0;
        for (const auto& request : app.backend.requests())
            if (request.method == u"POST" && request.path.endsWith(u"/messages") &&
                request.body.contains(text))
                ++count;
        return count;
    }
    // The place where the speed test's result file is expected. The tests look at whether it
    // exists to tell the steps apart: written before the send, and gone once the result is shown.
    QString resultPath() const { return app.appDir.file(SpeedtestCubit::kSpeedtestResultFileName); }
    void finishedTest(double speed) {
        // Seeding goes through the cubit, so a flow that already follows it sees the progress
        // change to 100 and finishes. Both flags are cleared because a cancelled or failed state
        // may be left over from an earlier step. Fields not named here keep their values.
        speedtest.seed(speedtest.state().copyWith({.totalProgress = 100,
                                                   .downloadTimeMs = 9000,
                                                   .downloadSpeed = speed,
                                                   .isSpeedtestCanceled = false,
                                                   .isSpeedtestError = false}));
    }

    // Members are built in this order and destroyed in reverse. The harness comes first, so it
    // exists before the references below are fetched and outlives the other members. The guard
    // comes after the launcher and the list of links, so it is gone before either of them. The
    // references own nothing.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    testsupport::FunctionLinkLauncher launcher;
    QStringList launched;
    testsupport::SeamGuard seams;
    AppRouter& router = sl.get<AppRouter>();
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    ChatCubit& chat = sl.get<ChatCubit>();
};

TEST_F(SettingsAppTest, ContinueWritesSendsDeletesThenShowsTheResult) {
    // The progress starts below 100 so that the later jump from 40 to 100 is a change the flow can
    // react to.
    speedtest.seed(speedtest.state().copyWith({.totalProgress = 40}));
    SpeedtestCheckFlow flow(&speedtest, nullptr);
    bool fileAtSend = false;
    int postsAtReady = -1;
    bool fileAtReady = true;
    // Holding back the answer to the message request opens a gap between writing the file and
    // finishing the send. Without it both could be over before the test gets to look at the state
    // in between.
    app.backend.setStall(kMessagesPath);
    // The values are taken inside the handler, at the moment of the signal, because looking later
    // could not prove the order. The starting values cannot pass for a result: -1 means that the
    // signal has not come, and fileAtReady starts as true, so a false can only come from here.
    QObject::connect(&flow, &SpeedtestCheckFlow::resultReady, [&] {
        postsAtReady = postedWith("speedtest_result.txt");
        fileAtReady = QFile::exists(resultPath());
    });

    flow.continuePressed();  // not finished yet: nothing happens
    EXPECT_EQ(flow.phase(), SpeedtestCheckFlow::kRunning);
    finishedTest(73.5);
    ASSERT_EQ(flow.phase(), SpeedtestCheckFlow::kFinished);
    flow.continuePressed();
    EXPECT_EQ(flow.phase(), SpeedtestCheckFlow::kSending);
    // The file is written before it goes out, and the result waits for the send.
    ASSERT_TRUE(pumpUntil([&] { return app.backend.stalledCount() > 0; }));
    fileAtSend = QFile::exists(resultPath());
    EXPECT_TRUE(fileAtSend);
    // The request has reached the backend but has no answer yet, so a signal at this point would
    // mean that the result is shown without waiting for the send.
    EXPECT_EQ(postsAtReady, -1);
    app.backend.setStall(kMessagesPath, false);
    ASSERT_TRUE(pumpUntil([&] { return postsAtReady != -1; }));
    EXPECT_GE(postsAtReady, 1);
    // The file has to be deleted before the signal, not some time after it, since whoever handles
    // the signal may already move on to the result.
    EXPECT_FALSE(fileAtReady);
    // Sending must leave the measured speed in the state, because the result pane reads it from
    // there.
    EXPECT_EQ(speedtest.state().downloadSpeed, 73.5);
}

TEST_F(SettingsAppTest, ContinueStopsWhenCancelledOrWhenTheFileCannotBeWritten) {
    // The cancelled case has to run first. The folder made for the second case stays for the rest
    // of the test, and with it in place the cancelled case would stop at the failed write and no
    // longer prove anything about cancelling.
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "file not writable");
        // A folder in the file's place makes the write fail.
        if (!cancelled) {
            ASSERT_TRUE(QDir(app.appDir.path()).mkpath(resultPath()));
        }
        // The progress goes back to 10 before each flow is built. The first pass leaves it at 100,
        // and the second flow would then see no change to 100 and never finish.
        speedtest.seed(speedtest.state().copyWith({.totalProgress = 10}));
        SpeedtestCheckFlow flow(&speedtest, nullptr);
        QSignalSpy ready(&flow, &SpeedtestCheckFlow::resultReady);
        finishedTest(20);
        // Cancelling comes after the finish, so CONTINUE is accepted and it is the sending step
        // that has to notice the flag. The second pass needs no clearing of its own, as
        // finishedTest lowers the flag again.
        if (cancelled) speedtest.seed(speedtest.state().copyWith({.isSpeedtestCanceled = true}));
        flow.continuePressed();
        runUntilIdle();
        EXPECT_EQ(ready.count(), 0);
        // The popup stays, showing CANCEL.
        EXPECT_EQ(flow.phase(), SpeedtestCheckFlow::kSending);
        EXPECT_FALSE(flow.isFinished());
        EXPECT_EQ(postedWith("speedtest_result.txt"), 0);
    }
}

TEST_F(SettingsAppTest, AWhiteListServerGivesWayToQuickConnectBeforeTheTestStarts) {
    ServerCubit& servers = sl.get<ServerCubit>();
    VpnCubit& vpn = sl.get<VpnCubit>();
    awaitTask(servers.getServers());
    std::optional<ServerModel> whiteList;
    for (const ServerModel& server : servers.state().servers)
        if (server.isWhiteList()) whiteList = server;
    // Both are preconditions of the scenario: a white-list server to start from, and a best server
    // for quick connect to fall back on. Without them the checks below would say nothing about the
    // switch.
    ASSERT_TRUE(whiteList.has_value());
    ASSERT_TRUE(servers.state().bestServer.has_value());
    servers.seed(servers.state().copyWith({.selectedServer = *whiteList}));

    // The test begins by marking the connection check.
    std::optional<bool> whiteListAtStart;
    QObject::connect(&vpn, &CubitBase::stateChanged, &speedtest, [&] {
        // Only the first state with the connection check set is recorded; later changes would hide
        // what was selected at the start. A missing selection is stored as false, and the separate
        // wait below makes sure that some server is selected.
        if (!vpn.state().isConnectionCheck || whiteListAtStart) return;
        const auto& selected = servers.state().selectedServer;
        whiteListAtStart = selected && selected->isWhiteList();
    });
    awaitTask(SpeedtestCheckFlow::runSpeedtest(servers, vpn, speedtest));
    ASSERT_TRUE(pumpUntil([&] {
        const auto& selected = servers.state().selectedServer;
        return selected && !selected->isWhiteList();
    }));
    // The choice of quick connect is also stored in the preferences, not just held in the cubit's
    // state.
    EXPECT_EQ(app.preferences.getBool(ServerRepository::kIsQuickConnectSelected), true);
    ASSERT_TRUE(pumpUntil([&] { return whiteListAtStart.has_value(); }));
    EXPECT_FALSE(*whiteListAtStart);
    // The measurement started above would otherwise go on into the fixture's teardown, which waits
    // for the open transfers to end.
    awaitTask(speedtest.cancelSpeedtest());
}

TEST_F(SettingsAppTest, ChatIsLeftOnceWhenThePaneStopsShowingIt) {
    // The flow begins on a pane that is not the chat, so the first step is not counted as leaving
    // it.
    panes.resetSettingsWidget();
    SettingsScreenFlow listeners;
    QSignalSpy left(&listeners, &SettingsScreenFlow::chatLeft);
    // The last column is a running total, not a count per step. Going from the chat to the
    // language pane raises it to 1, and the next pane leaves it there because the chat was already
    // gone. The second visit ends through the navigation bar and makes it 2.
    const struct {
        const char* step;
        QString pane;  // empty: the default
        int leftSoFar;
    } steps[] = {
        {"another pane", "FaqScreen", 0},
        {"the chat", "SupportChatScreen", 0},
        {"the chat with other arguments", "SupportChatScreen", 0},
        {"a row's pane", "ChooseLanguageSection", 1},
        {"yet another pane", PopupNames::kThemeSelectionPopup, 1},
        {"the chat again", "SupportChatScreen", 1},
        {"the navigation bar", "", 2},
        {"the default again", "", 2},
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.pane.isEmpty())
            panes.resetAllScreensWidgets();
        else
            panes.setSettingsWidget(s.pane, {{QStringLiteral("n"), ++n}});
        EXPECT_EQ(left.count(), s.leftSoFar);
    }
    EXPECT_FALSE(chat.state().isUserInChat);
}

TEST_F(SettingsAppTest, ChatShownWhenTheScreenAppearsIsLeftOnItsFirstChange) {
    // The pane is set before the flow exists, so the flow never sees the chat being opened. It has
    // to take the current pane as its starting point, or the reset below would go unreported.
    panes.setSettingsWidget(PopupNames::kSupportChatScreen);
    SettingsScreenFlow listeners;
    QSignalSpy left(&listeners, &SettingsScreenFlow::chatLeft);
    panes.resetSettingsWidget();
    EXPECT_EQ(left.count(), 1);
}

TEST_F(SettingsAppTest, SpeedTestErrorClosesThePopupResetsThePaneOnceAndRetries) {
    router.go(QStringLiteral("/settings"));
    // A pane other than the default is opened so that the reset expected later can be seen.
    panes.setSettingsWidget(PopupNames::kCrashreportPopup);
    // Found raised when the screen appears: no reaction.
    speedtest.seed(speedtest.state().copyWith({.isSpeedtestError = true}));
    SettingsScreenFlow listeners;
    QSignalSpy failed(&listeners, &SettingsScreenFlow::speedtestFailed);
    // The reaction belongs to the flag going from false to true. This change of progress arrives
    // with the flag already raised and must not count; lowering the flag afterwards does not count
    // either, but it makes the next raise a new failure.
    speedtest.seed(speedtest.state().copyWith({.totalProgress = 3}));
    EXPECT_EQ(failed.count(), 0);
    speedtest.seed(speedtest.state().copyWith({.isSpeedtestError = false}));
    EXPECT_EQ(failed.count(), 0);

    router.push(QStringLiteral("/faq"));  // stands for the open popup
    ASSERT_TRUE(router.canPop());
    speedtest.seed(speedtest.state().copyWith({.isSpeedtestError = true}));
    EXPECT_EQ(failed.count(), 1);
    // One route was popped and one is left. A reaction repeated on later state changes would take
    // the settings page away as well.
    EXPECT_EQ(router.getRouterPathList(), QStringList{"/settings"});
    EXPECT_EQ(panes.state().settingsScreenWidget->view,
              AdaptiveScreenCubit::kDesktopAdditionalWidget);
    // Still raised: nothing more; the route below is not popped.
    speedtest.seed(speedtest.state().copyWith({.totalProgress = 5}));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(router.getRouterPathList(), QStringList{"/settings"});
}

// ---- the views in the app root ------------------------------------------------------------------

class SettingsViewsTest : public SettingsAppTest, protected testsupport::ViewDriver {
protected:
    // Base classes are built before members, so the driver is given just the address of the window
    // here. The window itself exists by the time the body uses it.
    SettingsViewsTest() : ViewDriver(&view) {
        // A click and what it starts at once.
        setClickHabits({.runUntilIdle = true});
        view.loadRoot(QSize(1000, 760));
        router.go(QStringLiteral("/settings"));
        panes.resetAllScreensWidgets();
        EXPECT_TRUE(pumpUntil([&] { return find("settingsScreen") != nullptr; }));
        // The page loads the test configurations once it shows (a backend round trip); a state
        // seeded before they arrive would be replaced by them.
        EXPECT_TRUE(pumpUntil([&] { return !speedtest.state().testConfigList.isEmpty(); }));
        runUntilIdle();
    }
    // The root is closed first, so warnings raised while the views are being torn down are checked
    // too. Any recorded warning fails the test, even if its own expectations held. The base
    // destructor then deals with the backend and the open transfers.
    ~SettingsViewsTest() override {
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // Looks inside one parent because names such as "unreadBadgeCircle" and "listTileButtonButton"
    // occur in more than one row, and a search of the whole window could return another row's
    // item.
    QQuickItem* in(const QString& parent, const QString& name) {
        return findVisible(find(parent), name);
    }
    QString text(QQuickItem* item) {
        // A missing item gives a marker text, so a comparison fails with a readable message
        // instead of a crash, and "not there" stays distinct from an empty text.
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    QString titleOf(const QString& row) {
        QQuickItem* item = find(row);
        return item ? item->property("title").toString() : QStringLiteral("<none>");
    }
    QString paneView() {
        const auto& pane = panes.state().settingsScreenWidget;
        return pane ? pane->view : QString();
    }
    void clickRow(const QString& name) {
        QQuickItem* row = find(name);
        // A failed assertion leaves only this helper, not the calling test, which goes on with its
        // next line. The tests therefore check the effect of the click themselves.
        ASSERT_NE(row, nullptr) << name.toStdString();
        scrollTo(row);
        click(row);
    }
    // Scrolls the left pane so that `item` is inside the window.
    void scrollTo(QQuickItem* item, const QString& scrollerName = "adaptiveChildScroll") {
        QQuickItem* scroller = find(scrollerName);
        // Items outside this scroller, such as those in the right pane, are left where they are.
        if (!scroller || !scroller->isAncestorOf(item)) return;
        // The position is relative to the visible part of the scroller, so it is negative for an
        // item above it. Added to contentY it becomes a position in the content. In a view 600
        // high at contentY 0, a row at 700 leads to 660, which puts the row 40 pixels below the
        // top edge. At contentY 50, a row at -30 would lead to -20 and is held at 0.
        const qreal top = item->mapToItem(scroller, QPointF(0, 0)).y();
        const qreal contentY = scroller->property("contentY").toReal();
        if (top >= 0 && top + item->height() <= scroller->height()) return;
        scroller->setProperty("contentY", std::max<qreal>(0, contentY + top - 40));
        runUntilIdle();
    }

    testsupport::AppRootWindow view;
};

TEST_F(SettingsViewsTest, SectionsRowsAndTheDefaultPane) {
    EXPECT_EQ(text(in("settingsHeader", "screenHeaderTitle")).isEmpty(), false);
    const QList<QQuickItem*> sections = findAllVisible(view.contentItem(), "settingsSectionTitle");
    QStringList titles;
    for (QQuickItem* s : sections) titles << text(s);
    // The whole list is compared, so an extra section or a changed order fails as well as a
    // missing title.
    EXPECT_EQ(titles, (QStringList{"Settings", "Language and appearance", "Support"}));
    EXPECT_EQ(titleOf("killSwitchToggle"), "Kill Switch");
    EXPECT_EQ(titleOf("chooseLanguageButton"), "Choose language");
    EXPECT_EQ(titleOf("chooseThemeButton"), "Theme");
    EXPECT_EQ(titleOf("crashreportButton"), "Export logs and system information");
    EXPECT_EQ(titleOf("supportButton"), "24/7 support");
    EXPECT_EQ(titleOf("desktopAutostartSwitch"), "Application startup");
    EXPECT_NE(find("desktopAdditionalWidget"), nullptr);
    // Locked: the developer menu shows nothing.
    EXPECT_EQ(find("developerDebugButtons"), nullptr);
}

TEST_F(SettingsViewsTest, KillSwitchRowFlipsAndStoresTheSetting) {
    KillSwitchCubit& killSwitch = sl.get<KillSwitchCubit>();
    // The test starts from whatever value the setting has and expects its opposite, so it does not
    // depend on the default.
    const bool before = killSwitch.state();
    clickRow("killSwitchToggle");
    ASSERT_TRUE(pumpUntil([&] { return killSwitch.state() != before; }));
    EXPECT_EQ(app.preferences.getBool(KillSwitchStorage::kKillSwitchEnabled), !before);
    // The cubit, the stored preference and the drawn control are checked separately, since the
    // switch could show an old value although the setting was saved.
    QQuickItem* control = in("killSwitchToggle", "listTileSwitchControl");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->property("checked").toBool(), !before);
}

TEST_F(SettingsViewsTest, ChoosingRussianRelabelsTheScreenAndMovesTheColorStyle) {
    clickRow("chooseLanguageButton");
    ASSERT_EQ(paneView(), PopupNames::kChooseLanguageSection);
    ASSERT_NE(find("languageEntry_ru"), nullptr);
    EXPECT_EQ(find("languageEntry_en")->property("styleType").toInt(), 1);  // color
    EXPECT_EQ(find("languageEntry_ru")->property("styleType").toInt(), 4);  // transparent
    click(find("languageEntry_ru"));
    ASSERT_TRUE(pumpUntil([] { return sl.get<LanguageCubit>().state().languageCode == "ru"; }));
    runUntilIdle();
    // Changing the language must relabel the open pane without sending the user back to the
    // default one. The entries are looked up again below instead of keeping the earlier pointers,
    // so the checks hold even if the list rebuilds them.
    EXPECT_EQ(paneView(), PopupNames::kChooseLanguageSection);
    EXPECT_EQ(find("languageEntry_ru")->property("styleType").toInt(), 1);
    EXPECT_EQ(find("languageEntry_en")->property("styleType").toInt(), 4);
    EXPECT_EQ(titleOf("chooseLanguageButton"), "Выбор языка");
    EXPECT_EQ(titleOf("chooseThemeButton"), "Тема");
    // This title reads the same in both languages, unlike the two above.
    EXPECT_EQ(titleOf("killSwitchToggle"), "Kill Switch");
    // Back to English for the app's next run.
    click(find("languageEntry_en"));
    ASSERT_TRUE(pumpUntil([] { return sl.get<LanguageCubit>().state().languageCode == "en"; }));
}

TEST_F(SettingsViewsTest, AdBlockerOfAFreeAccountOffersTheSubscription) {
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    info.seed(info.state().copyWith({.isDemo = false, .isFreePlan = true}));
    runUntilIdle();
    EXPECT_EQ(find("adsBlockSwitch"), nullptr);
    QQuickItem* open = in("adsBlockOpen", "listTileButtonButton");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->property("shownText").toString(), "Open");
    click(open);
    ASSERT_EQ(paneView(), PopupNames::kUnlockAdsBlockPopup);
    QQuickItem* offer = find("unlockAdsBlockPopup");
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(text(findVisible(offer, "imagePopupTitle")), "Join an ad-free world");
    click(findVisible(offer, "imagePopupMainButton"));
    // The main button both leaves the settings page and puts the pane back, so the offer is not
    // still open when the user returns.
    EXPECT_TRUE(pumpUntil([&] { return router.currentLocation() != "/settings"; }));
    EXPECT_EQ(paneView(), AdaptiveScreenCubit::kDesktopAdditionalWidget);

    // A paid account gets the switch; switching also restores the default pane.
    router.go(QStringLiteral("/settings"));
    info.seed(info.state().copyWith({.isDemo = false, .isFreePlan = false}));
    // Another pane is opened first; with the default one already showing, the check that the
    // switch restores it could not fail.
    panes.setSettingsWidget(PopupNames::kThemeSelectionPopup);
    runUntilIdle();
    DnsCubit& dns = sl.get<DnsCubit>();
    const bool before = dns.state().isAdsBlockEnabled;
    clickRow("adsBlockSwitch");
    EXPECT_TRUE(pumpUntil([&] { return dns.state().isAdsBlockEnabled != before; }));
    EXPECT_EQ(paneView(), AdaptiveScreenCubit::kDesktopAdditionalWidget);
}

TEST_F(SettingsViewsTest, UnreadBadgeInTheSupportRowAndTheNavigationBar) {
    for (const int count : {0, 12}) {
        SCOPED_TRACE(count);
        chat.seed(chat.state().copyWith({.unreadMessagesCount = count}));
        runUntilIdle();
        QQuickItem* row = in("supportButton", "unreadBadgeCircle");
        QQuickItem* tab = in("tab_settings", "unreadBadgeCircle");
        if (count == 0) {
            EXPECT_EQ(row, nullptr);
            EXPECT_EQ(tab, nullptr);
            // Without unread messages there is no badge item at all, so the size and colour checks
            // below would follow null pointers.
            continue;
        }
        ASSERT_NE(row, nullptr);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(row->width(), 24);
        EXPECT_EQ(tab->width(), 16);
        EXPECT_EQ(text(findVisible(row, "unreadBadgeCount")), "12");
        // The bar's badge is highlighted while the settings branch is current.
        EXPECT_EQ(tab->property("color").value<QColor>(), QColor(0xFF, 0x06, 0x33));
        EXPECT_EQ(findVisible(tab, "unreadBadgeCount")->property("color").value<QColor>(),
                  QColor(0xFD, 0xFD, 0xFD));
        // The two badges use the red the other way round: it fills the badge in the bar, under
        // nearly white digits, and colours the digits in the row.
        EXPECT_EQ(findVisible(row, "unreadBadgeCount")->property("color").value<QColor>(),
                  QColor(0xFF, 0x06, 0x33));
    }
}

TEST_F(SettingsViewsTest, ChatOpenedThenAnotherRowIsLeftExactlyOnce) {
    clickRow("supportButton");
    EXPECT_EQ(paneView(), PopupNames::kSupportChatScreen);
    // The flag is raised by hand and serves as a probe: leaving the chat has to lower it. Raised
    // once more while the theme pane is open, it has to survive the next change of pane.
    chat.seed(chat.state().copyWith({.isUserInChat = true}));
    clickRow("chooseThemeButton");
    EXPECT_EQ(paneView(), PopupNames::kThemeSelectionPopup);
    EXPECT_FALSE(chat.state().isUserInChat);
    chat.seed(chat.state().copyWith({.isUserInChat = true}));
    clickRow("chooseLanguageButton");
    // Not the chat before: no second report.
    EXPECT_TRUE(chat.state().isUserInChat);
}

TEST_F(SettingsViewsTest, SpeedTestFailureShowsTheSendErrorWhoseRetryOpensTheTestAgain) {
    // The failure reaction needs a change from false to true, so the flag has to be down before it
    // is raised with the popup open.
    speedtest.seed(speedtest.state().copyWith({.isSpeedtestError = false}));
    clickRow("speedtestButton");
    ASSERT_TRUE(pumpUntil([&] { return find("speedtestCheckPopup") != nullptr; }));
    speedtest.seed(speedtest.state().copyWith({.isSpeedtestError = true}));
    runUntilIdle();
    ASSERT_TRUE(pumpUntil([&] { return find("speedtestCheckPopup") == nullptr; }));
    EXPECT_EQ(paneView(), PopupNames::kCrashreportSendErrorPopup);
    QQuickItem* retry = find("crashreportErrorRetry");
    ASSERT_NE(retry, nullptr);
    click(retry);
    EXPECT_TRUE(pumpUntil([&] { return find("speedtestCheckPopup") != nullptr; }));
    // The flag is lowered so that the reopened popup is no longer in a failed state when it is
    // cancelled. The popup closing and the cancelled state are waited for separately, as neither
    // proves the other.
    speedtest.seed(speedtest.state().copyWith({.isSpeedtestError = false}));
    QQuickItem* cancel = find("imagePopupSecondaryButton");
    ASSERT_NE(cancel, nullptr);
    click(cancel);
    EXPECT_TRUE(pumpUntil([&] { return find("speedtestCheckPopup") == nullptr; }));
    EXPECT_TRUE(pumpUntil([&] { return speedtest.state().isSpeedtestCanceled; }));
}

TEST_F(SettingsViewsTest, ResultPanelAtTheBoundaryAndItsButtons) {
    const struct {
        double speed;
        const char* header;
        QString nextPane;
    } cases[] = {
        {50.0, "We've found a way to speed up your connection", PopupNames::kConfigCheckPopup},
        {50.01, "Everything is flying!", "DesktopAdditionalWidget"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        // Only the speed is seeded, because the panel derives its header, its button and the
        // button's action from it. At 50.0 the button opens the configuration check and launches
        // nothing; at 50.01 it launches one link and the pane returns to the default.
        speedtest.seed(speedtest.state().copyWith({.downloadSpeed = c.speed}));
        panes.setSettingsWidget(PopupNames::kSpeedtestResultPopup);
        runUntilIdle();
        EXPECT_EQ(text(in("speedtestResultHeader", "screenHeaderTitle")), c.header);
        EXPECT_EQ(text(find("speedtestResultSpeed")), QString::number(c.speed, 'f', 2) + " mbps");
        launched.clear();
        click(find("speedtestResultButton"));
        EXPECT_EQ(paneView(), c.nextPane);
        EXPECT_EQ(launched.size(), c.speed > 50 ? 1 : 0);
        panes.resetSettingsWidget();
    }
}

TEST_F(SettingsViewsTest, RestoreEntryReplacesTheCheckAndRestoresTheDefault) {
    // Two configurations are needed: the default one and another that can be in use instead of it.
    // The name of the second is what the row shows as its subtitle.
    QList<ConfigModel> configs{SpeedtestState::defaultConfig(),
                               ConfigModel{.testName = QStringLiteral("reality_fi_443")}};
    // The screen's own loads end first, so none of them writes over the seeded state.
    ASSERT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
    runUntilIdle();
    // Making the second configuration the best one, with the checked number at 0, produces the
    // "restore" entry of the rules. The two rows exclude each other, so the check row has to go
    // now and come back once the default is restored.
    speedtest.seed(speedtest.state()
                       .copyWith({.checkedConfigNumber = 0, .testConfigList = configs})
                       .withBestConfig(configs[1], 80));
    ASSERT_TRUE(pumpUntil([&] { return find("restoreDefaultConfigButton") != nullptr; }));
    EXPECT_EQ(find("configCheckRow"), nullptr);
    EXPECT_EQ(titleOf("restoreDefaultConfigButton"), "Custom configuration");
    EXPECT_EQ(find("restoreDefaultConfigButton")->property("subtitle").toString(),
              "reality_fi_443");
    click(in("restoreDefaultConfigButton", "listTileButtonButton"));
    ASSERT_TRUE(pumpUntil([&] { return find("restoreDefaultConfigPopup") != nullptr; }));
    click(find("restoreDefaultConfigRestore"));
    EXPECT_TRUE(pumpUntil([&] { return speedtest.state().isDefaultConfigUsed(); }));
    EXPECT_TRUE(pumpUntil([&] { return find("restoreDefaultConfigPopup") == nullptr; }));
    EXPECT_TRUE(pumpUntil([&] { return find("configCheckRow") != nullptr; }));
}

TEST_F(SettingsViewsTest, ProblemReportNeedsFortyCharactersAndSendsWithOrWithoutLogs) {
    CrashreportCubit& report = sl.get<CrashreportCubit>();
    const QString forty = QString(40, QChar(u'x'));
    // Enter in the message sends exactly like the button.
    const struct {
        const char* name;
        QString message;
        bool addLogs;
        bool sent;
        bool byEnter;
    } cases[] = {
        {"39 and blanks", QString(39, QChar(u'y')) + "      ", true, false, false},
        {"40 after trimming, with logs", "  " + forty + "  ", true, true, false},
        {"40 without logs", QString(40, QChar(u'z')), false, true, false},
        {"39 and Enter", QString(39, QChar(u'v')), true, false, true},
        {"40 and Enter", QString(40, QChar(u'w')), true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panes.resetSettingsWidget();
        clickRow("crashreportButton");
        ASSERT_EQ(paneView(), PopupNames::kCrashreportPopup);
        ASSERT_TRUE(pumpUntil([&] { return find("crashreportPopup") != nullptr; }));
        runUntilIdle();
        // The choice about logs carries over from the case before, so the toggle is clicked only
        // when it differs from what this case needs. An unconditional click would turn it the
        // wrong way.
        if (report.state().isAddLogs != c.addLogs) clickRow("addLogsToggle");
        ASSERT_EQ(report.state().isAddLogs, c.addLogs);
        report.setMessageText(c.message);
        // The backend's record grows over the whole loop, so both counts are taken just before
        // sending and the checks below look at the difference.
        const int logsBefore = postedWith("app_logs");
        const int before = postedWith(c.message.trimmed().toUtf8());
        if (c.byEnter) {
            // The key press goes to the item with the focus, so the field is clicked first.
            click(in("crashreportMessageField", "textFieldInput"));
            QTest::keyClick(&view, Qt::Key_Return);
        } else {
            click(find("crashreportSendButton"));
        }
        if (!c.sent) {
            ASSERT_TRUE(pumpUntil([&] { return report.state().isMessageError; }));
            QQuickItem* field = find("crashreportMessageField");
            EXPECT_EQ(field->property("errorText").toString(),
                      "The message must be at least 40 characters long.");
            EXPECT_EQ(report.messageText(), c.message);  // no line break added
            EXPECT_EQ(paneView(), PopupNames::kCrashreportPopup);
            continue;
        }
        // Sending is asynchronous and its end shows in the pane. If the success pane does not
        // come, the message printed gives the pane and the report's state, which tell a refused
        // message from a failed request.
        ASSERT_TRUE(pumpUntil([&] {
            return paneView() == PopupNames::kCrashreportSendSuccessPopup;
        })) << paneView().toStdString()
            << " status " << int(report.state().status) << " "
            << report.state().errorMessage.value_or(QString()).toStdString() << " error "
            << report.state().isMessageError;
        // Exactly one more message is expected, so a report sent twice fails here. The log file
        // may go along only when the case asked for it.
        EXPECT_EQ(postedWith(c.message.trimmed().toUtf8()), before + 1);
        EXPECT_EQ(postedWith("app_logs") > logsBefore, c.addLogs);
        EXPECT_TRUE(report.messageText().isEmpty());
    }
    if (!report.state().isAddLogs) report.toggleAddLogs();
}

TEST_F(SettingsViewsTest, DeveloperMenuShowsOnUnlockAndHandlesTheCoreLog) {
    LoggingScreenCubit& logging = sl.get<LoggingScreenCubit>();
    logging.seed(LoggingScreenState{.isLogging = true});
    runUntilIdle();
    ASSERT_NE(find("developerDebugButtons"), nullptr);
    EXPECT_EQ(text(find("developerBuildStampValue")), "20260629_1823");
    EXPECT_EQ(titleOf("developerXrayDelete"), "Очистить логи Xray");

    const QString log = app.appDir.file(DeveloperMenu::kCoreLogFileName);
    // An earlier file would hide the first answer, so it is removed to make the deletion find
    // nothing. The file written afterwards then leads to the other answer.
    QFile::remove(log);
    EXPECT_EQ(awaitTask(DeveloperMenu::deleteXrayCoreLogFile()), "Файл не найден");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("core log\n");
    file.close();
    EXPECT_EQ(awaitTask(DeveloperMenu::deleteXrayCoreLogFile()), "Файл удален");
    EXPECT_FALSE(QFile::exists(log));

    // The config-logging switch twice: on, then off.
    VpnCubit& vpn = sl.get<VpnCubit>();
    QStringList notices;
    for (int i = 0; i < 2; ++i) {
        clickRow("developerConfigLogs");
        QQuickItem* notice = find("floatingNoticeText");
        notices << (notice ? text(notice) : QString());
        // The notice is removed by hand. Left on the screen, it could be found again in the second
        // round, which would then read the first text instead of the new one.
        if (notice) delete notice->parentItem();
    }
    EXPECT_EQ(notices, (QStringList{"Логи конфига включены", "Логи конфига отключены"}));
    (void)vpn;

    // The server time: a dismissed picker removes the stored test time and leaves the shown
    // one; a picked moment is shown and stored.
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    // The same value is put in the storage and in the state, so that dismissing the picker can be
    // seen to change the one and not the other. It is also far from the present, which makes the
    // picked moment easy to tell from it.
    app.preferences.setInt(SubscriptionStorage::kTestServerTime, 1000);
    info.seed(info.state().copyWith({.serverTime = 1000}));
    clickRow("developerServerTime");
    ASSERT_TRUE(pumpUntil([&] { return find("dateTimePickerPopup") != nullptr; }));
    click(in("dateTimePickerPopup", "popupHeaderClose"));
    ASSERT_TRUE(pumpUntil(
        [&] { return !app.preferences.containsKey(SubscriptionStorage::kTestServerTime); }));
    EXPECT_EQ(info.state().serverTime, 1000);
    clickRow("developerServerTime");
    ASSERT_TRUE(pumpUntil([&] { return find("pickerYear") != nullptr; }));
    // The picker has two steps, the date and then the time, and each ends with its own OK. The
    // wheels are left alone, so accepting both picks the moment at which they opened.
    click(find("pickerOk"));
    ASSERT_TRUE(pumpUntil([&] { return find("pickerMinute") != nullptr; }));
    click(find("pickerOk"));
    ASSERT_TRUE(pumpUntil([&] { return info.state().serverTime != 1000; }));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The picked moment is cut to a whole minute and so may lie up to 59 seconds back, and the
    // clicks take time as well. Two minutes cover both.
    EXPECT_LE(std::abs(info.state().serverTime - now), 120);
    EXPECT_EQ(info.state().serverTime % 60, 0);
    // The state changes before the stored value is sure to have followed, so the storage gets a
    // wait of its own.
    EXPECT_TRUE(pumpUntil([&] {
        return app.preferences.getInt(SubscriptionStorage::kTestServerTime) ==
               info.state().serverTime;
    }));

    // The proxy address is only stored: clearing removes it and keeps the app running.
    awaitTask(DeveloperMenu::saveCharlesProxy(QStringLiteral("192.168.1.50:8888")));
    EXPECT_EQ(awaitTask(DeveloperMenu::getCharlesProxy()), "192.168.1.50:8888");
    awaitTask(DeveloperMenu::resetCharlesProxy());
    EXPECT_FALSE(app.preferences.getString(DeveloperMenu::kCharlesProxyKey).has_value());

    // The log viewer shows the shared logger's history, newest first, and goes back.
    clickRow("developerLogScreen");
    ASSERT_TRUE(pumpUntil([&] { return find("talkerScreen") != nullptr; }));
    EXPECT_EQ(router.currentLocation(), "/talker");
    const QList<QQuickItem*> logEntries = findAllVisible(view.contentItem(), "talkerEntry");
    ASSERT_FALSE(logEntries.isEmpty());
    click(find("talkerBack"));
    EXPECT_TRUE(pumpUntil([&] { return router.currentLocation() == "/settings"; }));

    logging.seed(LoggingScreenState{.isLogging = false});
    runUntilIdle();
    EXPECT_EQ(find("developerDebugButtons"), nullptr);
}

TEST_F(SettingsViewsTest, SpeedTestPopupShowsOneButtonPerStepAndContinueEndsInTheResultPane) {
    speedtest.seed(speedtest.state().copyWith({.totalProgress = 40,
                                               .downloadSpeed = 64.25,
                                               .isSpeedtestCanceled = false,
                                               .isSpeedtestError = false}));
    // With autoStart off the popup does not begin a measurement, so the progress shown is the
    // seeded one and no real result can overwrite it.
    sl.get<PopupRequester>().request(PopupNames::kSpeedtestCheckPopup,
                                     {{QStringLiteral("autoStart"), false}}, {}, false);
    ASSERT_TRUE(pumpUntil([&] { return find("speedtestCheckPopup") != nullptr; }));
    runUntilIdle();
    // Running: CANCEL only, and a request to wait.
    EXPECT_NE(find("imagePopupSecondaryButton"), nullptr);
    EXPECT_EQ(find("imagePopupMainButton"), nullptr);
    EXPECT_EQ(text(find("imagePopupText")), "Please wait for the test to complete");
    // The popup is already open at 40, so this is the change to 100 that ends the running step and
    // swaps the buttons.
    speedtest.seed(speedtest.state().copyWith({.totalProgress = 100}));
    runUntilIdle();
    // Finished: CONTINUE only; nothing left to wait for.
    ASSERT_NE(find("imagePopupMainButton"), nullptr);
    EXPECT_EQ(find("imagePopupSecondaryButton"), nullptr);
    EXPECT_EQ(text(find("imagePopupText")),
              "The test is complete. Press CONTINUE to send the result");
    EXPECT_EQ(text(findVisible(find("imagePopupMainButton"), "buttonLabel")), "CONTINUE");
    // From here the flow writes the result file, sends it to support, deletes it and opens the
    // result pane. The checks below cover the outcome of each of these steps, including that the
    // file is sent once.
    click(find("imagePopupMainButton"));
    ASSERT_TRUE(pumpUntil([&] { return paneView() == PopupNames::kSpeedtestResultPopup; }));
    EXPECT_TRUE(pumpUntil([&] { return find("speedtestCheckPopup") == nullptr; }));
    EXPECT_EQ(postedWith("speedtest_result.txt"), 1);
    EXPECT_FALSE(QFile::exists(resultPath()));
    EXPECT_EQ(text(find("speedtestResultSpeed")), "64.25 mbps");
}

// The check popups' picture stands in the middle over their texts, its percentage reads at
// the picture's size, and the speed test over the whole window keeps a dialog's width.
TEST_F(SettingsViewsTest, CheckPopupsCentreTheSphereAndShowAReadableFigure) {
    const struct {
        const char* popup;
        const char* name;
        const char* ring;
        bool fullScreen;
    } cases[] = {{"SpeedtestCheckPopup", "speedtestCheckPopup", "speedtestRing", true},
                 {"ConfigCheckPopup", "configCheckPopup", "configCheckRing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup);
        // Both popups draw their percentage from this progress, so the same 37% is expected in
        // each.
        speedtest.seed(speedtest.state().copyWith({.totalProgress = 37}));
        PopupOptions options;
        options.isFullScreen = c.fullScreen;
        options.isDismissible = false;
        sl.get<PopupRequester>().request(QString::fromLatin1(c.popup),
                                         {{QStringLiteral("autoStart"), false}},
                                         options.toVariantMap(), false);
        ASSERT_TRUE(pumpUntil([&] { return find(c.name) != nullptr; }));
        runUntilIdle();
        settle();
        QQuickItem* ring = find(c.ring);
        QQuickItem* title = find("imagePopupTitle");
        QQuickItem* button = find("imagePopupSecondaryButton");
        ASSERT_NE(ring, nullptr);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(button, nullptr);
        // Measures in scene coordinates, because the ring and the title have different parents and
        // their own x values cannot be compared.
        const auto centreX = [](QQuickItem* item) {
            return item->mapToScene(QPointF(item->width() / 2, 0)).x();
        };
        EXPECT_NEAR(centreX(ring), centreX(title), 2.0);
        EXPECT_NEAR(centreX(title), drivenWindow()->width() / 2.0, 2.0);
        // The buttons stay within a dialog's width, whatever the window's.
        EXPECT_LE(button->mapToScene(QPointF(button->width(), 0)).x() -
                      find("imagePopupButtons")->mapToScene(QPointF(0, 0)).x(),
                  432.5);
        // The figure's letters at least 16 pixels to the em as drawn (the ring's scale included).
        QQuickItem* percent = findVisible(ring, "loaderPercent");
        ASSERT_NE(percent, nullptr);
        EXPECT_EQ(percent->property("shownText").toString(), "37%");
        // The size as drawn is the font's pixel size times the scale of the text, of the ring and
        // of the ring's parent. A 32 pixel font under a total scale of 0.5 gives 16 and just
        // passes. A font set in points reports a pixel size of -1 and would fail.
        const qreal drawn = percent->property("font").value<QFont>().pixelSize() *
                            percent->scale() * ring->scale() * ring->parentItem()->scale();
        EXPECT_GE(drawn, 16.0);
        // The popup is not dismissible, so it is closed through the router. The wait matters
        // because both popups use the same names for title and buttons, and the next round could
        // otherwise find the old ones.
        sl.get<AppRouter>().pop();
        ASSERT_TRUE(pumpUntil([&] { return find(c.name) == nullptr; }));
    }
}

// The developer's pickers start at the current moment, not at the first entry of each wheel,
// and show it in the middle of each wheel as they open, not after a glide from the first one.
TEST_F(SettingsViewsTest, DateAndTimePickersStartNow) {
    // The entry in the middle of a wheel: the one drawn fully opaque.
    const auto middleOf = [](QQuickItem* wheel) {
        QStringList shown;
        for (QQuickItem* entry : findAllVisible(wheel, "textApp"))
            if (entry->opacity() > 0.99) shown << entry->property("text").toString();
        // Joining the entries makes a wheel caught between two of them visible: two opaque entries
        // give a text such as "05,06", which matches no expected value.
        return shown.join(u',');
    };
    const auto twoDigits = [](int value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    for (const char* mode : {"date", "time"}) {
        SCOPED_TRACE(mode);
        const QDateTime now = QDateTime::currentDateTime();
        sl.get<PopupRequester>().request(PopupNames::kDateTimePickerPopup,
                                         {{QStringLiteral("mode"), QString::fromLatin1(mode)}}, {},
                                         false);
        ASSERT_TRUE(pumpUntil([&] { return find("dateTimePickerPopup") != nullptr; }));
        const bool date = QByteArray(mode) == "date";
        // Days count from 1 and wheel positions from 0, while hours start at 0 in both. The 9th is
        // at position 8 and reads "09"; nine o'clock is at position 9 and also reads "09".
        const int firstIndex = date ? now.date().day() - 1 : now.time().hour();
        QQuickItem* first = find(date ? "pickerDay" : "pickerHour");
        ASSERT_NE(first, nullptr);
        // As soon as the wheels are set, before any time passes.
        ASSERT_TRUE(
            pumpUntil([&] { return first->property("currentIndex").toInt() == firstIndex; }));
        EXPECT_EQ(middleOf(first), twoDigits(date ? now.date().day() : now.time().hour()));
        if (date) {
            EXPECT_EQ(middleOf(find("pickerYear")), QString::number(now.date().year()));
        }
        runUntilIdle();
        QQuickItem* second = find(date ? "pickerMonth" : "pickerMinute");
        ASSERT_NE(second, nullptr);
        if (date) {
            // The same position is checked again once the view is idle, since a wheel that opened
            // correctly could still be moved by a late update.
            EXPECT_EQ(first->property("currentIndex").toInt(), now.date().day() - 1);
            EXPECT_EQ(second->property("currentIndex").toInt(), now.date().month() - 1);
            // The year wheel begins at 2000, so the year 2031 would be at position 31.
            EXPECT_EQ(find("pickerYear")->property("currentIndex").toInt(),
                      now.date().year() - 2000);
        } else {
            EXPECT_EQ(first->property("currentIndex").toInt(), now.time().hour());
            // A minute may turn while the popup opens.
            EXPECT_LE(std::abs(second->property("currentIndex").toInt() - now.time().minute()), 1);
        }
        sl.get<AppRouter>().pop();
        ASSERT_TRUE(pumpUntil([&] { return find("dateTimePickerPopup") == nullptr; }));
    }
}

TEST_F(SettingsViewsTest, DomainChoiceCancelPutsTheTickBackOnTheDomainInUse) {
    TestDomainCubit& domains = sl.get<TestDomainCubit>();
    domains.init();
    const QString inUse = domains.state().currentDomain.value_or(QString());
    // The test needs a second domain to move the tick to.
    ASSERT_GE(domains.state().domains.size(), 2);
    // Ticked elsewhere before: the popup opens with the tick on the domain in use.
    domains.selectTestDomain(domains.state().domains.last() + QStringLiteral("/elsewhere"));
    sl.get<PopupRequester>().request(PopupNames::kSelectDomainPopup, {}, {}, false);
    ASSERT_TRUE(pumpUntil([&] { return find("selectDomainPopup") != nullptr; }));
    runUntilIdle();
    // Opening the popup has to put the choice back on the domain in use, although the selection
    // made above matches none of its entries.
    EXPECT_EQ(domains.state().currentDomain.value_or(QString()), inUse);
    QList<QQuickItem*> entries = findAllVisible(find("selectDomainPopup"), "domainEntry");
    ASSERT_EQ(entries.size(), domains.state().domains.size());
    QQuickItem* other = nullptr;
    for (QQuickItem* entry : entries)
        if (!other && entry->property("title").toString() != inUse) other = entry;
    ASSERT_NE(other, nullptr);
    const QString otherDomain = other->property("title").toString();
    click(other);
    // A click changes the current domain in the state at once, before anything is confirmed.
    // Cancel therefore has to put the old one back actively; just closing the popup would keep the
    // new choice.
    EXPECT_EQ(domains.state().currentDomain, otherDomain);
    EXPECT_TRUE(other->property("value").toBool());
    QQuickItem* cancel = find("selectDomainCancel");
    ASSERT_NE(cancel, nullptr);
    // The button lies in the popup's own scroller, so that one is named here; the default is the
    // page's left pane, which does not contain it.
    scrollTo(cancel, "customPopupContent");
    click(cancel);
    EXPECT_EQ(domains.state().currentDomain.value_or(QString()), inUse);
    EXPECT_TRUE(pumpUntil([&] { return find("selectDomainPopup") == nullptr; }));
}

}  // namespace
