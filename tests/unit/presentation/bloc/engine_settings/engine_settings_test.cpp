/*
 * Exercises the cubits behind the network notice, the kill switch and the choice of test domain,
 * with preferences in memory, a clock moved by hand and a fake connectivity. The fixtures register
 * these fakes through a SeamGuard, and the code under test picks them up from there or gets them
 * as constructor arguments. Popup requests are recorded and closed through the event loop, so a
 * check that waits for its popup can finish inside awaitTask. The domain tests replace the process
 * exit with a recorder, which lets them go on after a save.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "await_task.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/api_domain_service.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/test_domain_storage.h"
#include "in_memory_preference_store.h"
#include "manual_clock.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "scoped_popup_requester.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "seam_guard.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using namespace std::chrono_literals;

namespace {

// Reports a single kind of connection. Offline is the entry "none", not an empty list.
class FakeConnectivity : public NetworkConnectivity {
public:
    bool online = true;
    QCoro::Task<QStringList> checkConnectivity() override {
        const QStringList kinds{online ? QStringLiteral("wifi") : QStringLiteral("none")};
        co_return kinds;
    }
};

class NetworkErrorTest : public ::testing::Test {
protected:
    NetworkErrorTest() {
        seams.use<AppLogger>(logger);
        seams.use<NetworkConnectivity>(connectivity);
        // This connection also acts as the popup host: once it is cut, hasHost() is false.
        connection = QObject::connect(&*popupHost, &PopupRequester::popupRequested,
                                      [this](const PopupRequest& r) {
                                          popups << r;
                                          if (autoClose) closeLater(r.id);
                                      });
    }
    // `popups` is destroyed before popupHost, so a request arriving in between would reach a dead
    // list through the callback.
    ~NetworkErrorTest() override { QObject::disconnect(connection); }

    // The queued call runs from the event loop, after the request signal has returned, so the
    // check can start waiting before its popup is closed. A direct call would close it in the
    // middle of the request.
    void closeLater(int id) {
        PopupRequester* requester = &*popupHost;
        QMetaObject::invokeMethod(
            requester, [requester, id] { requester->popupClosed(id); }, Qt::QueuedConnection);
    }

    bool check(bool forced) { return awaitTask(cubit.checkHasNetworkAndShowPopup(forced)); }

    testsupport::ScopedPopupRequester popupHost;
    ScopedManualClock time;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    FakeConnectivity connectivity;
    NetworkErrorCubit cubit{logger};
    QList<PopupRequest> popups;
    bool autoClose = true;
    QMetaObject::Connection connection;

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

TEST_F(NetworkErrorTest, OfflineCheckShowsTheNoticeAndAsksForAReload) {
    EXPECT_TRUE(check(false));
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_EQ(cubit.state(), NetworkErrorState{});

    connectivity.online = false;
    // The first offline check shows the popup at once.
    EXPECT_FALSE(check(false));
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0].component, PopupNames::kErrorWithLogsPopup);
    EXPECT_EQ(popups[0].arguments.value("title").toString(),
              QStringLiteral("No Internet connection"));
    EXPECT_EQ(popups[0].arguments.value("message").toString(),
              QStringLiteral("Please check your internet connection"));
    EXPECT_EQ(popups[0].arguments.value("logText").toString(), QStringLiteral("NETWORK ERROR"));
    EXPECT_FALSE(cubit.state().hasNetwork);
    EXPECT_TRUE(cubit.state().shouldUpdateData);
    // The check returns only after the popup is closed, so the flag is already down again.
    EXPECT_FALSE(cubit.state().isShowing);
    // Exact equality works because the manual clock stands still unless a test advances it.
    EXPECT_EQ(cubit.state().timeShownError, time.clock.now());
}

TEST_F(NetworkErrorTest, PopupIntervalAppliesOnlyToChecksThatAreNotConnectAttempts) {
    connectivity.online = false;
    // `after` is the time since the previous step and `popupsAfter` the running total. Popups come
    // at 0 s, 9.999 s, 14.999 s and 24.999 s. The unforced check at 23.999 s is 9 s after the last
    // popup and stays quiet, the one at 24.999 s is exactly 10 s after it and shows. Forced popups
    // thus restart the interval too.
    struct Step {
        std::chrono::milliseconds after;
        bool forced;
        int popupsAfter;
    } steps[] = {
        {0ms, false, 1}, {9999ms, false, 1},                  // within 10 seconds: not again
        {0ms, true, 2},                                       // a connect attempt always tells
        {5s, true, 3},   {9s, false, 3},     {1s, false, 4},  // 10 seconds since the last one
    };
    for (const Step& step : steps) {
        time.clock.advance(step.after);
        // The answer is false whether or not a popup was shown.
        EXPECT_FALSE(check(step.forced));
        EXPECT_EQ(popups.size(), step.popupsAfter);
    }
}

TEST_F(NetworkErrorTest, SecondConnectAttemptWhilePopupIsOpenShowsNoSecondOne) {
    connectivity.online = false;
    autoClose = false;
    // Not awaited on purpose: the task starts at once and runs up to its wait for the popup, so
    // the request is already recorded on the next line.
    QCoro::Task<bool> first = cubit.checkHasNetworkAndShowPopup(true);
    ASSERT_EQ(popups.size(), 1);
    EXPECT_TRUE(cubit.state().isShowing);

    // The second attempt gets its answer while the first is still waiting.
    EXPECT_FALSE(check(true));
    EXPECT_EQ(popups.size(), 1);

    closeLater(popups[0].id);
    // A task can only be moved. This one ends once the queued close has been delivered.
    EXPECT_FALSE(awaitTask(std::move(first)));
    EXPECT_FALSE(cubit.state().isShowing);
}

TEST_F(NetworkErrorTest, NetworkBackOnAConnectAttemptAsksForAReloadOnce) {
    connectivity.online = false;
    EXPECT_FALSE(check(false));
    connectivity.online = true;
    // Coming back online on a forced check raises shouldUpdateData, and the next check lowers it
    // again, so the reload is asked for once.
    EXPECT_TRUE(check(true));
    EXPECT_TRUE(cubit.state().hasNetwork);
    EXPECT_TRUE(cubit.state().shouldUpdateData);
    EXPECT_TRUE(check(false));
    EXPECT_FALSE(cubit.state().shouldUpdateData);

    // A check that is not a connect attempt never asks for the reload when the network is back.
    connectivity.online = false;
    // Passes the 10-second interval, so this offline check shows its notice again and the return
    // to the network starts from the same point as before.
    time.clock.advance(11s);
    EXPECT_FALSE(check(false));
    connectivity.online = true;
    EXPECT_TRUE(check(false));
    EXPECT_FALSE(cubit.state().shouldUpdateData);
}

TEST_F(NetworkErrorTest, WithoutAViewToShowItInTheCheckAnswersAtOnce) {
    // Before the app root's popup host exists a popup would never close: a connect attempt
    // must still get its answer.
    QObject::disconnect(connection);
    ASSERT_FALSE(popupHost->hasHost());
    connectivity.online = false;
    EXPECT_FALSE(check(true));
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_FALSE(cubit.state().isShowing);
    EXPECT_TRUE(cubit.state().shouldUpdateData);
    // A notice that nobody could see leaves no time behind, unlike a shown one, which stores the
    // clock's time.
    EXPECT_FALSE(cubit.state().timeShownError.has_value());
}

TEST_F(NetworkErrorTest, ServesAsTheEnginesNetworkNotice) {
    // Calls the check through the interface, to show that the cubit can be handed over as a
    // VpnNetworkNotice.
    VpnNetworkNotice& notice = cubit;
    connectivity.online = false;
    EXPECT_FALSE(awaitTask(notice.checkHasNetworkAndShowPopup(true)));
    EXPECT_EQ(popups.size(), 1);
}

class EngineSettingsTest : public ::testing::Test {
protected:
    EngineSettingsTest() {
        seams.use<PreferenceStore>(prefs);
        seams.use<AppLogger>(logger);
    }
    // ApiConstant holds its values outside the fixture, so they would otherwise leak into the next
    // test.
    ~EngineSettingsTest() override { ApiConstant::resetForTesting(); }

    ScopedManualClock time;
    InMemoryPreferenceStore prefs;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

TEST_F(EngineSettingsTest, KillSwitchShowsAndStoresTheSetting) {
    KillSwitchStorage storage;
    {
        KillSwitchCubit cubit(logger, storage);
        awaitTask(cubit.initValue());
        EXPECT_FALSE(cubit.state());  // nothing stored: off
        // Takes no value: it flips the current state, so the first call turns the switch on and
        // the one on the second cubit turns it off.
        awaitTask(cubit.setKillSwitchValue());
        EXPECT_TRUE(cubit.state());
        EXPECT_TRUE(awaitTask(storage.getKillSwitchValue()));
    }
    // A new cubit shares nothing with the first but the logger and the storage, so an on state
    // here must come from what was stored.
    KillSwitchCubit next(logger, storage);
    awaitTask(next.initValue());
    EXPECT_TRUE(next.state());
    awaitTask(next.setKillSwitchValue());
    EXPECT_FALSE(next.state());
    EXPECT_FALSE(awaitTask(storage.getKillSwitchValue()));
}

class TestDomainTest : public EngineSettingsTest {
protected:
    TestDomainTest() {
        QJsonObject settings{{"API_DEV_URL", "https://dev.example"},
                             {"API_BLOCKED_URL", "https://blocked.example"},
                             {"DOMAIN_GOOGLE_SHEET_ID", "sheet"}};
        // The order matters: `defaults` follows it, and the list of choices is later compared in
        // that order. It is not alphabetical, as G comes first.
        const char* const keys[] = {"API_MIRRORG_URL",     "API_MIRRORA_URL", "API_MIRRORB_URL",
                                    "API_MIRRORC_URL",     "API_MIRRORD_URL", "API_MIRRORE_URL",
                                    "API_MIRRORF_URL",     "API_MIRRORH_URL", "API_HELLOZUNO_URL",
                                    "API_DOWNLOADZUNO_URL"};
        for (int i = 0; i < 10; ++i) {
            const QString origin = QStringLiteral("https://d%1.example").arg(i);
            settings.insert(QLatin1String(keys[i]), origin);
            defaults << origin;
        }
        ApiConstant::resetForTesting();
        ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
        ApiDomainService::Options options;
        // No test domain is reported, so the service starts on one of its normal domains.
        options.readTestDomain = []() -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        options.hasNetwork = []() -> QCoro::Task<bool> { co_return true; };
        domains = std::make_unique<ApiDomainService>(logger, prefs, options);
        // Has to finish before the cubit's init(), which shows the service's current domain.
        awaitTask(domains->setInitDomain());
        cubit = std::make_unique<TestDomainCubit>(storage, *domains);
        // Records the exit code instead of ending the process, which would take the test run down
        // with it.
        cubit->setProcessExit([this](int code) { exits << code; });
    }

    QStringList defaults;
    std::unique_ptr<ApiDomainService> domains;
    TestDomainStorage storage;
    // Declared after `domains` and `storage`, which it is built on, so it is destroyed before
    // them.
    std::unique_ptr<TestDomainCubit> cubit;
    QList<int> exits;
};

TEST_F(TestDomainTest, ChoicesAndSelection) {
    EXPECT_EQ(cubit->state(), TestDomainState{});
    cubit->init();
    const QString current = domains->currentDomain();
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(cubit->state().currentDomain, current);
    // Thirteen choices in a fixed order: the dev domain, the ten defaults, the blocked one and the
    // test server.
    QStringList expected{QStringLiteral("https://dev.example")};
    expected << defaults << QStringLiteral("https://blocked.example")
             << TestDomainCubit::kTestServerDomain;
    EXPECT_EQ(cubit->state().domains, expected);

    // Selecting changes only the shown domain. The list, the storage and the process stay
    // untouched until a save.
    cubit->selectTestDomain(QStringLiteral("https://blocked.example"));
    EXPECT_EQ(cubit->state().currentDomain, QStringLiteral("https://blocked.example"));
    EXPECT_EQ(cubit->state().domains, expected);
    EXPECT_EQ(awaitTask(storage.getTestDomain()), std::nullopt);  // nothing stored yet

    // Goes back to the domain the service is using, not to the first entry of the list.
    cubit->resetSelectedDomain();
    EXPECT_EQ(cubit->state().currentDomain, current);
    EXPECT_EQ(cubit->state().domains, expected);
    EXPECT_TRUE(exits.isEmpty());
}

TEST_F(TestDomainTest, SavingOrResettingStoresAndEndsTheProcess) {
    cubit->init();
    cubit->selectTestDomain(QStringLiteral("https://dev.example"));
    awaitTask(cubit->saveTestDomain());
    EXPECT_EQ(awaitTask(storage.getTestDomain()), QStringLiteral("https://dev.example"));
    // Saving asks for one exit with code 0. The new domain takes effect at the next start.
    EXPECT_EQ(exits, QList<int>{0});

    // Removes the stored value, rather than storing an empty one, and asks for a second exit. The
    // same cubit can be used here only because the exit was just recorded.
    awaitTask(cubit->resetTestDomain());
    EXPECT_EQ(awaitTask(storage.getTestDomain()), std::nullopt);
    EXPECT_EQ(exits, (QList<int>{0, 0}));
}

TEST_F(TestDomainTest, SavedDomainIsUsedAtTheNextStart) {
    cubit->init();
    cubit->selectTestDomain(TestDomainCubit::kTestServerDomain);
    awaitTask(cubit->saveTestDomain());
    // Built without the fixture's options, so the saved domain has to reach it through `prefs`,
    // the store that both runs share.
    ApiDomainService nextRun(logger, prefs);
    awaitTask(nextRun.setInitDomain());
    EXPECT_EQ(nextRun.currentDomain(), TestDomainCubit::kTestServerDomain);
    EXPECT_TRUE(nextRun.isTestDomain());
}

}  // namespace
