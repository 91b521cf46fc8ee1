// The splash page and the onboarding slides in the real app root, over the whole app logic and
// the local backend: where the splash leaves for after its start sequence (first start, later
// starts, an installation of the older version, no network, the page gone while it waits) and
// the walk through the four slides to sign-in.

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <atomic>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <qcoro/qcorosignal.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/api_domain_service.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "presentation/bloc/app_launch/app_launch_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "view_driver.h"

using testsupport::awaitTask;
using testsupport::findVisible;
using testsupport::pumpUntil;

namespace {

// The app started as the program starts it, with `stored` preferences from earlier runs.
struct StartedApp {
    // The stored values are written straight into the preference map, after the harness is built
    // but before a test loads the root. That way the start sequence finds them as if earlier runs
    // had left them.
    explicit StartedApp(const QVariantMap& stored = {}) {
        for (auto it = stored.begin(); it != stored.end(); ++it)
            app.preferences.values.insert(it.key(), it.value());
        QObject::connect(&router, &AppRouter::navigated, &router,
                         [this](const QString& action, const RouterEntry& entry) {
                             // Removals are left out, so a page that is replaced adds one entry,
                             // such as "go /home", and the tests can compare the whole list.
                             if (action != u"remove") moves << action + u' ' + entry.location;
                         });
    }
    ~StartedApp() {
        // The warnings are checked after the root is closed, so those from tearing the pages down
        // count as well.
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    QStringList moves;  // the router's moves after the start ("go /home"), not the pages dropped
    testsupport::AppRootWindow view;
};

// A domain service whose network check waits until `answer` is called, then says "no network".
struct WaitingDomainCheck {
    // Has to be created after StartedApp, whose logger and preferences it takes from the service
    // locator, and before the root is loaded, so that the start sequence meets this service.
    // Declared second in a test, it is also destroyed first.
    WaitingDomainCheck() {
        ApiDomainService::Options options;
        options.readTestDomain = []() -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        options.hasNetwork = [this]() -> QCoro::Task<bool> {
            // Set before the wait begins, in the same run of the coroutine. Once a test sees
            // `asked`, the check is already waiting on the gate, so answer() cannot come too early
            // and be lost.
            asked = true;
            if (holds) co_await qCoro(&gate, &ClockWake::fired);
            co_return false;
        };
        service.emplace(sl.get<AppLogger>(), sl.get<PreferenceStore>(), options);
        // The locator is given the address of a member of this object, so the destructor takes the
        // override back before the service is destroyed.
        sl.setOverride<ApiDomainService>(&*service);
    }
    ~WaitingDomainCheck() { sl.setOverride<ApiDomainService>(nullptr); }
    void answer() { Q_EMIT gate.fired(); }

    bool holds = true;
    bool asked = false;
    std::optional<ApiDomainService> service;
    // Goes first, while the service a waiting check runs in still exists. A plain signal: Qt's
    // own signals carry a private tag that qCoro hands on as a reference to nothing.
    ClockWake gate;
};

// The count stored before the start decides the way out, and the start itself adds one: 41 becomes
// 42. The old first-run flag stands for one earlier start, so with nothing else stored the count
// becomes 2.
TEST(SplashScreenTest, LeavesForSignInOnTheFirstStartAndForHomeOnEveryLaterOne) {
    const struct {
        const char* name;
        QVariantMap stored;
        const char* location;
        AuthScreenMode mode;
        qint64 count;
    } cases[] = {
        {"fresh installation", {}, "/auth", AuthScreenMode::onboarding, 1},
        {"second start",
         {{AppLaunchStorage::kLaunchCount, qint64(1)}},
         "/home",
         AuthScreenMode::base,
         2},
        {"older version's first-run flag only",
         {{AppLaunchStorage::kLegacyFirstRun, false}},
         "/home",
         AuthScreenMode::base,
         2},
        {"many starts before",
         {{AppLaunchStorage::kLaunchCount, qint64(41)}},
         "/home",
         AuthScreenMode::base,
         42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets an app of its own, so no state or stored count is carried over from the
        // case before.
        StartedApp started(c.stored);
        EXPECT_EQ(started.router.currentLocation(), "/splash");
        started.view.loadRoot(QSize(800, 652), true);
        ASSERT_TRUE(pumpUntil([&] { return !started.moves.isEmpty(); }));
        // Comparing the whole list also shows that the splash moved once. The path list that
        // follows holds just the new page, so there is no way back to the splash.
        EXPECT_EQ(started.moves, QStringList{QStringLiteral("go ") + c.location});
        EXPECT_EQ(started.router.getRouterPathList(), QStringList{c.location});
        EXPECT_EQ(sl.get<AuthCubit>().state().screenMode, c.mode);
        EXPECT_EQ(sl.get<AppLaunchCubit>().state().launchCount, c.count);
        // The stored count is polled for, since the write may finish after the page has changed.
        EXPECT_TRUE(pumpUntil([&] {
            return started.app.preferences.values.value(AppLaunchStorage::kLaunchCount) ==
                   QVariant(c.count);
        }));
    }
}

TEST(SplashScreenTest, ShowsTheRingAndLogoUntilTheDomainCheckEndsThenLeaves) {
    StartedApp started({{AppLaunchStorage::kLaunchCount, qint64(3)}});
    WaitingDomainCheck check;
    // Remembered before the start, to be compared after a check that ends without network.
    const QString domain = ApiConstant::baseApiUrl();
    started.view.loadRoot(QSize(800, 652), true);
    ASSERT_TRUE(pumpUntil([&] { return check.asked; }));
    // Gives the start sequence every chance to go on, so the empty list of moves further down
    // shows that it is held by the check.
    testsupport::runUntilIdle();
    QQuickItem* ring = findVisible(started.view.rootObject(), QStringLiteral("splashRing"));
    QQuickItem* logo = findVisible(started.view.rootObject(), QStringLiteral("splashLogo"));
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(logo, nullptr);
    // 55 % of the height of the landscape window; the logo within half of that.
    EXPECT_DOUBLE_EQ(ring->width(), 652 * 0.55);
    EXPECT_LE(logo->width() * logo->scale(), ring->width() / 2 + 0.01);
    EXPECT_LE(logo->height() * logo->scale(), ring->width() / 2 + 0.01);
    EXPECT_TRUE(started.moves.isEmpty()) << started.moves.join(", ").toStdString();

    // Without network the check returns at once and the domain chosen at start stays.
    check.answer();
    ASSERT_TRUE(pumpUntil([&] { return !started.moves.isEmpty(); }));
    EXPECT_EQ(started.moves, QStringList{"go /home"});
    EXPECT_EQ(ApiConstant::baseApiUrl(), domain);
}

// The width decides here: 400 * 0.85 is 340, while 55 % of the height would be 385. The check is
// left unanswered, so the app is also torn down with a start still waiting.
TEST(SplashScreenTest, APortraitWindowSizesTheRingByItsWidth) {
    StartedApp started;
    WaitingDomainCheck check;
    started.view.loadRoot(QSize(400, 700), true);
    ASSERT_TRUE(pumpUntil([&] { return check.asked; }));
    QQuickItem* ring = findVisible(started.view.rootObject(), QStringLiteral("splashRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_DOUBLE_EQ(ring->width(), 400 * 0.85);
}

TEST(SplashScreenTest, TheStartWaitsForTheFirstFrameOfAWindowShownAfterTheRootIsMade) {
    StartedApp started({{AppLaunchStorage::kLaunchCount, qint64(2)}});
    WaitingDomainCheck check;
    // As at start-up: the root is made in the hidden window, which is shown right after.
    std::atomic<bool> askedBeforeFirstFrame{false};
    std::atomic<bool> framed{false};
    // Connected before the root is loaded, or the first frame could be missed. The direct
    // connection runs the handler at the moment of the frame; a queued one would run later, when
    // the check might already have begun.
    QObject::connect(
        &started.view, &QQuickWindow::frameSwapped, &started.view,
        [&] {
            // exchange returns the old value, so the state of the check is recorded for the first
            // frame and not overwritten by later ones.
            if (!framed.exchange(true)) askedBeforeFirstFrame = check.asked;
        },
        Qt::DirectConnection);
    started.view.loadRoot(QSize(800, 652), true);
    ASSERT_TRUE(pumpUntil([&] { return check.asked; }));
    EXPECT_TRUE(framed);
    EXPECT_FALSE(askedBeforeFirstFrame) << "the domain check began before the splash was drawn";
    check.answer();
    ASSERT_TRUE(pumpUntil([&] { return !started.moves.isEmpty(); }));
    EXPECT_EQ(started.moves, QStringList{"go /home"});
}

TEST(SplashScreenTest, InAWindowThatStaysHiddenItLeavesWithoutWaitingForAFrame) {
    // No waiting check is used here, so the app's own domain service runs and the start must end
    // by itself.
    StartedApp started({{AppLaunchStorage::kLaunchCount, qint64(2)}});
    // Started in the tray: the window is never shown, so it draws no frame.
    started.view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/VoveZaz/zodo_vpn/VoveZaz.qml")));
    ASSERT_TRUE(pumpUntil([&] { return !started.moves.isEmpty(); }));
    EXPECT_EQ(started.moves, QStringList{"go /home"});
}

TEST(SplashScreenTest, NothingHappensWhenThePageIsGoneBeforeTheCheckEnds) {
    StartedApp started;
    WaitingDomainCheck check;
    started.view.loadRoot(QSize(800, 652), true);
    ASSERT_TRUE(pumpUntil([&] { return check.asked; }));
    // Leaves the splash page while its start is still held at the network check.
    started.router.go(QStringLiteral("/settings"));
    // Drops the test's own move, so that anything in the list afterwards comes from the resumed
    // start.
    started.moves.clear();

    check.answer();
    testsupport::runUntilIdle();
    EXPECT_TRUE(started.moves.isEmpty()) << started.moves.join(", ").toStdString();
    EXPECT_EQ(started.router.currentLocation(), "/settings");
}

TEST(SplashScreenTest, ShownAgainItCountsTheStartOnlyOnce) {
    StartedApp started({{AppLaunchStorage::kLaunchCount, qint64(5)}});
    started.view.loadRoot(QSize(800, 652), true);
    ASSERT_TRUE(pumpUntil([&] { return started.router.currentLocation() == "/home"; }));
    // A location without a route shows the splash page again.
    started.router.go(QStringLiteral("/nowhere"));
    ASSERT_TRUE(pumpUntil([&] { return started.router.currentLocation() == "/home"; }));
    // Five stored starts and this one make 6. Counting the second showing of the splash as well
    // would give 7.
    EXPECT_EQ(sl.get<AppLaunchCubit>().state().launchCount, 6);
    // A second write that comes late would land during this run, before the stored value is
    // compared.
    testsupport::runUntilIdle();
    EXPECT_EQ(started.app.preferences.values.value(AppLaunchStorage::kLaunchCount), QVariant(6));
}

// The window belongs to `started`, which is built after the ViewDriver base, so the driver is
// connected to it with drive() in the constructor body. The text and picture helpers need the
// onboarding page on screen, as they do not check for a missing item.
class OnboardingScreenTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    OnboardingScreenTest() {
        started.view.loadRoot();
        drive(&started.view, started.view.rootObject());
        // Opens the page directly, because with two earlier starts stored the splash itself would
        // lead to /home.
        started.router.go(QStringLiteral("/onboarding"));
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(pumpUntil([&] { return find("onboardingScreen") != nullptr; }));
        settle();
    }

    QString text() { return find("onboardingText")->property("text").toString(); }
    QString picture() { return find("onboardingPicture")->property("source").toUrl().toString(); }
    // The current slide's dot is 16 wide and the others 8, so the second slide reads {8, 16, 8,
    // 8}. A missing dot is skipped, which makes the list shorter and the comparison fail.
    QList<int> dotWidths() {
        QList<int> widths;
        for (int i = 0; i < 4; ++i)
            if (QQuickItem* dot = find(QStringLiteral("paginationDot%1").arg(i)))
                widths << int(dot->width());
        return widths;
    }

    StartedApp started{{{AppLaunchStorage::kLaunchCount, qint64(2)}}};
};

TEST_F(OnboardingScreenTest, ContinueWalksTheFourSlidesThenOpensSignInInItsOnboardingMode) {
    const struct {
        const char* text;
        const char* picture;
        QList<int> dots;
    } slides[] = {
        {"Pull the list up to see all available servers.", "onboarding_1.svg", {16, 8, 8, 8}},
        {"The fastest - automatically selects the fastest server available.",
         "onboarding_2.svg",
         {8, 16, 8, 8}},
        {"If something doesn't work, change the server country. Choose countries that are "
         "closer to you.",
         "onboarding_3.svg",
         {8, 8, 16, 8}},
        {"To use the subscription on other devices, log in via e-mail.",
         "onboarding_4.svg",
         {8, 8, 8, 16}},
    };
    // 65 % of the default window height of 652, which is 423.8.
    EXPECT_DOUBLE_EQ(find("onboardingPictureBox")->height(), 652 * 0.65);
    // Each round checks a slide before it presses the button, so the fourth press is the one that
    // leaves for sign-in.
    for (const auto& slide : slides) {
        SCOPED_TRACE(slide.text);
        EXPECT_EQ(text(), slide.text);
        EXPECT_EQ(picture(), QStringLiteral("qrc:/assets/images/svg/") + slide.picture);
        EXPECT_EQ(dotWidths(), slide.dots);
        EXPECT_EQ(started.router.currentLocation(), "/onboarding");
        EXPECT_EQ(find("onboardingContinue")->property("shownText").toString(), "CONTINUE");
        click(find("onboardingContinue"));
        // The next round reads the page without polling, so the change of slide has to be finished
        // here.
        testsupport::runUntilIdle();
    }
    ASSERT_TRUE(pumpUntil([&] { return started.router.currentLocation() == "/auth"; }));
    EXPECT_EQ(started.router.getRouterPathList(), QStringList{"/auth"});
    EXPECT_EQ(sl.get<AuthCubit>().state().screenMode, AuthScreenMode::onboarding);

    // Opened again in the same run, the page shows the slide where the walk ended.
    started.router.go(QStringLiteral("/onboarding"));
    ASSERT_TRUE(pumpUntil([&] { return find("onboardingText") != nullptr; }));
    // Slides count from 0. The fourth press leaves the index at 3 instead of moving it past the
    // last slide.
    EXPECT_EQ(sl.get<OnboardingCubit>().state().slideIndex, 3);
    EXPECT_EQ(text(), slides[3].text);
    EXPECT_EQ(dotWidths(), slides[3].dots);
}

TEST_F(OnboardingScreenTest, TheThemeSwapsThePictureAndTheLanguageBuildsTheTexts) {
    // Moves to the second slide first, so that a change of theme or language that went back to the
    // first would be noticed.
    click(find("onboardingContinue"));
    ASSERT_TRUE(pumpUntil([&] { return picture().endsWith("onboarding_2.svg"); }));

    awaitTask(sl.get<ThemeCubit>().selectThemeAt(1));
    EXPECT_TRUE(pumpUntil([&] { return picture().endsWith("onboarding_2_light.svg"); }));
    // The theme changes the picture file and nothing else: the slide and its dots stay.
    EXPECT_EQ(sl.get<OnboardingCubit>().state().slideIndex, 1);
    EXPECT_EQ(dotWidths(), (QList<int>{8, 16, 8, 8}));

    // The texts are built when the page opens, in the language of that moment.
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    // Going to the page again builds it anew. The slide index is kept by the cubit, so the text
    // expected is the second slide's in Russian.
    started.router.go(QStringLiteral("/onboarding"));
    ASSERT_TRUE(pumpUntil([&] {
        // The text item is checked first, because it may be missing while the page is being
        // replaced and text() would then read through a null pointer.
        return find("onboardingText") &&
               text() ==
                   "Самый быстрый - автоматический выбор самого быстрого сервера из "
                   "доступных.";
    }));
    EXPECT_EQ(find("onboardingContinue")->property("shownText").toString(), "ПРОДОЛЖИТЬ");
}

}  // namespace
