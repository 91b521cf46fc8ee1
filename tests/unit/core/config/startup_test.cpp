/*
 * Runs the application's start-up against fakes for the window, Firebase and the reporter, and
 * in-memory stores. The fakes and the root hook write into one shared event list, so the order of
 * steps across all of them can be compared in a single check. The fixture brings the global state
 * back to nothing before and after each test, since the service locator, the logger and the parsed
 * settings outlive a single object. Further tests look at the registrations, the window callbacks
 * and failures during start-up.
 */
#include <gtest/gtest.h>

#include "await_task.h"
#include "app_main.h"
#include "zodo_vpn/bloc_providers.h"
#include "core/config/di/service_locator.h"
#include "core/config/firebase/firebase_core.h"
#include "core/config/reporter/error_reporter.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/services/logger_service.h"
#include "fake_window_control.h"
#include "in_memory_preference_store.h"
#include "in_memory_secure_store.h"
#include "temp_app_dir.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/secure/secure_store.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include <QFile>
#include "presentation/bloc/cubit.h"
#include "core/config/di/locator_service.h"
#include "seam_guard.h"

namespace {

// Stands in for Firebase and can fail at either of its two calls. Each call is recorded before it
// throws, so a failed attempt still counts as made.
class FakeFirebase : public FirebaseCore {
public:
    explicit FakeFirebase(QStringList& events) : events(events) {}
    QStringList apps() override {
        events << "firebase.apps";
        if (failApps) throw std::runtime_error("no platform channel");
        return existing;
    }
    QCoro::Task<> initializeApp(const FirebaseOptions& options) override {
        // The settings are parsed only after Firebase.
        bool settingsParsed = true;
        // secrets() throws an AppException while the settings are not parsed yet, which is used
        // here as a probe for how far start-up has got.
        try {
            ApiConstant::secrets();
        } catch (const AppException&) {
            settingsParsed = false;
        }
        events << QString("firebase.initializeApp settingsParsed=%1").arg(settingsParsed);
        projectId = options.projectId;
        // Thrown inside a coroutine, so the caller meets it when it awaits the task.
        if (failInit) throw std::runtime_error("firebase unavailable");
        co_return;
    }
    QStringList& events;
    QStringList existing;
    QString projectId;
    bool failApps = false;
    bool failInit = false;
};

// Keeps the options that start-up fills in, and runs the app inside init() as the interface asks.
// Because the event is recorded before the runner is awaited, "reporter.init" comes before
// "root.show".
class FakeReporter : public ErrorReporter {
public:
    explicit FakeReporter(QStringList& events) : events(events) {}
    QCoro::Task<> init(std::function<void(ErrorReporterOptions&)> configure,
                       std::function<QCoro::Task<>()> appRunner) override {
        ErrorReporterOptions o;
        configure(o);
        m_options = o;
        events << "reporter.init";
        co_await appRunner();
    }
    void captureException(const QString&, const QString&) override {}
    // Empty until init() has run, which lets a test tell whether the reporter was set up at all.
    std::optional<ErrorReporterOptions> options() const override { return m_options; }
    QStringList& events;

private:
    std::optional<ErrorReporterOptions> m_options;
};

class StartupTest : public ::testing::Test {
protected:
    // The fakes keep a reference to the event list, which is declared before them and so already
    // exists when they are built.
    StartupTest() : window(events), firebase(events), reporter(events) {
        seams.use<PreferenceStore>(preferences);
        seams.use<SecureStore>(secrets);
        // Called with no app running when a test starts clean, so it must tolerate that. It also
        // clears away what an earlier test may have left.
        shutdownApp();
        ApiConstant::resetForTesting();
        // The environment holds plain pointers to members of the fixture and owns none of them.
        env.window = &window;
        env.firebase = &firebase;
        env.reporter = &reporter;
        env.loggerSettings.useConsole = false;
        env.showRoot = [this](const QStringList& arguments) {
            events << "root.show";
            rootArguments = arguments;
        };
        // What the window set-up may rely on: the logger, every registration and the API origin.
        window.onEnsureInitialized = [this] {
            // A snapshot of the state at this moment rather than a step; the leading blanks set it
            // off below the window event it belongs to.
            events << QString("  logger=%1 locator=%2 origin=%3")
                          .arg(appLogger() != nullptr)
                          .arg(sl.isRegistered<AppLogger>() && sl.isRegistered<Logger>())
                          .arg(ApiConstant::hasBaseApiUrl());
        };
    }
    // The body runs before any member is destroyed, so the app is taken down while the fakes and
    // stores it uses still exist.
    ~StartupTest() override {
        shutdownApp();
        ApiConstant::resetForTesting();
    }

    TempAppDir appDir;
    InMemoryPreferenceStore preferences;
    InMemorySecureStore secrets;

    QStringList events;
    FakeWindowControl window;
    FakeFirebase firebase;
    FakeReporter reporter;
    AppEnvironment env;
    QStringList rootArguments;

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

TEST_F(StartupTest, RunsEveryStepInOrderAndShowsTheRootWithTheArguments) {
    testsupport::awaitTask(appMain({"vovezaz://x/y/suoj4s3a/CODE", "second arg"}, env));

    // The full list is compared, so an extra or repeated step fails as well as a missing one. The
    // settings must still be unparsed at Firebase (0), but the API origin must be set by the time
    // the window is prepared (1).
    EXPECT_EQ(events, (QStringList{
                          "firebase.apps",
                          "firebase.initializeApp settingsParsed=0",
                          "window.ensureInitialized",
                          "  logger=1 locator=1 origin=1",
                          "window.doWhenWindowReady",
                          "window.setPreventClose(1)",
                          "window.waitUntilReadyToShow",
                          "reporter.init",
                          "root.show",
                      }));
    EXPECT_EQ(rootArguments, (QStringList{"vovezaz://x/y/suoj4s3a/CODE", "second arg"}));
    // Recorded by the fake from the options it was given, so this shows which project start-up
    // passed on.
    EXPECT_EQ(firebase.projectId, FirebaseOptions::compiled().projectId);
    ASSERT_TRUE(reporter.options());
    EXPECT_EQ(reporter.options()->dsn, ApiConstant::glitchDsnDesktop());
    EXPECT_EQ(reporter.options()->diagnosticLevel, "warning");
    EXPECT_FALSE(reporter.options()->enableAutoSessionTracking);
    EXPECT_DOUBLE_EQ(reporter.options()->tracesSampleRate, 1.0);
    // The state-holder observer writes into the shared logger.
    ASSERT_NE(CubitObserver::current(), nullptr);
}

TEST_F(StartupTest, EveryRegistrationCanBeBuiltAndTheDatabaseLiesBesideTheExecutable) {
    testsupport::awaitTask(appMain({}, env));
    // Builds everything that is registered, so a registration whose dependencies cannot be met
    // shows up here instead of at its first use.
    EXPECT_NO_THROW(sl.resolveAll());
    // The same address twice: the database is one shared instance, not built anew for each
    // request.
    EXPECT_EQ(&sl.get<SubscriptionServersDatabase>(), &sl.get<SubscriptionServersDatabase>());
    // Table creation was started without waiting; let it run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(appDir.file("app_database.db")));
}

TEST_F(StartupTest, TheHoldersOfTheAppRootsStartAreCreatedInTheirOrder) {
    testsupport::awaitTask(appMain({}, env));
    const QStringList wanted{"DnsCubit", "ExceptionsCubit", "KillSwitchCubit"};
    // Reads the creation order out of the log: the first word of a "bloc-create" entry is the
    // holder's name. Other holders are left out, so adding one elsewhere does not disturb the
    // comparison.
    auto created = [&] {
        QStringList names;
        for (const LogEntry& entry : appLogger()->history()) {
            const QString name = entry.message.section(' ', 0, 0);
            if (entry.kind == "bloc-create" && wanted.contains(name)) names << name;
        }
        return names;
    };
    EXPECT_TRUE(created().isEmpty()) << "made only when the root mounts";
    // Mounting is what creates the holders; start-up by itself must not, as the check above shows.
    BlocProviders::mount({});
    EXPECT_EQ(created(), wanted);
    // Gives posted events a turn while the fixture is still alive.
    QCoreApplication::processEvents();
}

TEST_F(StartupTest, WindowIsFixedAt800By652CentredFramelessAndShown) {
    testsupport::awaitTask(appMain({}, env));
    EXPECT_TRUE(rootArguments.isEmpty());
    // The fake just stores the two callbacks and the test calls them itself; calling an empty
    // std::function would throw.
    ASSERT_TRUE(window.frameReady && window.readyToShow);
    // Equal minimum and maximum sizes are what fix the window at 800x652.
    window.frameReady();
    EXPECT_EQ(window.calls,
              (QStringList{"min 800x652", "max 800x652", "size 800x652", "center", "show"}));
    // Cleared so that the second callback's calls are compared by themselves.
    window.calls.clear();
    // Unlike the first callback, this one returns a task and has to be awaited before its calls
    // are complete.
    testsupport::awaitTask(window.readyToShow());
    EXPECT_EQ(window.calls, (QStringList{"show", "focus", "min 800x652", "max 800x652",
                                         "resizable 0", "frameless"}));
}

// Three starts in one test. If apps() throws, or an app already exists, no initialisation is
// attempted; if the initialisation itself throws, it has been attempted once. The root is shown in
// all three.
TEST_F(StartupTest, FirebaseFailuresAndAnExistingAppLeaveStartUpUnaffected) {
    struct Case {
        bool failApps, failInit;
        QStringList existing;
        bool expectInit;
    } cases[] = {
        {true, false, {}, false}, {false, true, {}, true}, {false, false, {"[DEFAULT]"}, false}};
    for (const Case& c : cases) {
        // The app of the previous round, its settings and its events have to go first, or this
        // round would not begin from nothing.
        shutdownApp();
        ApiConstant::resetForTesting();
        events.clear();
        firebase.failApps = c.failApps;
        firebase.failInit = c.failInit;
        firebase.existing = c.existing;
        testsupport::awaitTask(appMain({}, env));
        EXPECT_TRUE(events.contains("root.show"));
        // filter() matches part of an entry, so the settingsParsed suffix does not matter.
        EXPECT_EQ(events.filter("firebase.initializeApp").size(), c.expectInit ? 1 : 0);
    }
}

TEST_F(StartupTest, AFailureAfterTheWindowExistsIsLoggedAndHandedToTheHost) {
    // Replaces the fixture's hook, so the failure strikes in the middle of the window set-up,
    // after the logger exists.
    window.onEnsureInitialized = [] { throw AppException("window control unavailable"); };
    QString fatal;
    bool called = false;
    // No events are pumped after this call, so the failure must have been handed over by the time
    // startApp() returns.
    startApp({}, env, [&](const QString& error) {
        called = true;
        fatal = error;
    });
    ASSERT_TRUE(called);
    EXPECT_EQ(fatal, "Exception: window control unavailable");
    EXPECT_FALSE(events.contains("root.show"));
    // The logger has to survive the failed start, since the error is read from its history.
    ASSERT_NE(appLogger(), nullptr);
    EXPECT_EQ(appLogger()->history().last().message,
              "main error: Exception: window control unavailable");
}

}  // namespace
