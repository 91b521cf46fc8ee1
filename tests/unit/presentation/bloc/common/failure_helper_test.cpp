/*
 * Checks the path an exception takes out of a cubit's coroutine: guarded catches it, the log and
 * the CubitObserver each get a record, and the caller gets a normal result. ProbeCubit shows the
 * full pattern with an error in its state, also when the cubit dies during the wait. The autostart
 * and kill switch cubits are then driven into failures through an entry that throws and a store
 * that refuses writes. The fixture installs the observer and the store before a test body creates
 * its cubits.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

#include "seam_guard.h"
#include "await_task.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "in_memory_preference_store.h"
#include "log_lines.h"
#include "presentation/bloc/autostart_cubit/autostart_cubit.h"
#include "presentation/bloc/autostart_cubit/autostart_entry.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"

using testsupport::awaitTask;

namespace {

// Keeps the observer's error records.
class RecordingObserver : public CubitObserver {
public:
    void onCreate(const QString&) override {}
    void onClose(const QString&) override {}
    void onError(const QString& typeName, const QString& error, const QString&) override {
        // Joins the type name and the error text, as in "ProbeCubit: disk full"; the third
        // argument is dropped, so the tests compare only these two.
        errors << typeName + QStringLiteral(": ") + error;
    }
    QStringList errors;
};

// An entry whose every call fails the way a refused command does.
class FailingEntry : public AutostartEntry {
public:
    QCoro::Task<bool> isEnabled(QString) override {
        throw AppException(QStringLiteral("no access"));
        // Never reached, but a co_return makes the function a coroutine: the exception is then
        // stored in the task and rethrown at co_await, not thrown by the call itself.
        co_return false;
    }
    QCoro::Task<> enable(QString, QString) override {
        throw AppException(QStringLiteral("no access"));
        co_return;
    }
    QCoro::Task<> disable(QString) override {
        throw AppException(QStringLiteral("no access"));
        co_return;
    }
};

// A holder with an error field in its state, as the failure path is meant to be used.
struct ProbeState {
    int runs = 0;
    std::optional<QString> error;
    // Compares both fields, so a first failure, which leaves runs at 0, still differs from the
    // initial state through its error.
    bool operator==(const ProbeState&) const = default;
};

class ProbeCubit : public Cubit<ProbeState> {
public:
    explicit ProbeCubit(AppLogger& logger)
        : Cubit(QStringLiteral("ProbeCubit"), {}), m_logger(logger) {}

    QCoro::Task<bool> run(bool fail) {
        QPointer<ProbeCubit> self(this);
        const std::optional<QString> failure =
            co_await guarded(m_logger, work(fail), QStringLiteral("probe_cubit run error: "));
        // The cubit may have been deleted during the await, so nothing of it may be touched before
        // this check. The failure text is still usable, as it lives in the coroutine frame.
        if (!self) co_return false;
        // Keeps the run count and adds the error; a successful run emits its own state inside
        // work, which clears the error.
        if (failure) emit({state().runs, failure});
        co_return !failure;
    }

private:
    QCoro::Task<> work(bool fail) {
        QPointer<ProbeCubit> self(this);
        QTimer tick;
        tick.setSingleShot(true);
        // A zero timeout fires on the next pass of the event loop, so the coroutine really
        // suspends and a test can destroy the cubit meanwhile.
        tick.start(0);
        co_await tick;
        // Thrown before the check of self, so the failure reaches guarded even when the cubit is
        // already gone.
        if (fail) throw std::runtime_error("disk full");
        if (!self) co_return;
        emit({state().runs + 1, std::nullopt});
    }

    AppLogger& m_logger;
};

class FailureHelperTest : public ::testing::Test {
protected:
    FailureHelperTest() { seams.use<CubitObserver>(observer).use<PreferenceStore>(prefs); }
    ~FailureHelperTest() override {}

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    RecordingObserver observer;
    InMemoryPreferenceStore prefs;
    // Declared last and therefore destroyed first, while the observer and the store handed to it
    // still exist.
    testsupport::SeamGuard seams;
};

TEST_F(FailureHelperTest, ThrowingOperationEndsInLogObserverAndStateNeverInTheCaller) {
    ProbeCubit probe(logger);
    bool succeeded = false;
    EXPECT_NO_THROW(succeeded = awaitTask(probe.run(true)));
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(testsupport::logMessages(logger, QStringLiteral("error")),
              QStringList{QStringLiteral("probe_cubit run error: disk full")});
    EXPECT_EQ(observer.errors, QStringList{QStringLiteral("ProbeCubit: disk full")});
    EXPECT_EQ(probe.state().error, QStringLiteral("disk full"));
    EXPECT_EQ(probe.state().runs, 0);

    EXPECT_TRUE(awaitTask(probe.run(false)));
    EXPECT_EQ(probe.state().runs, 1);
    // Still 1 from the failed run: the success added no record.
    EXPECT_EQ(observer.errors.size(), 1);
}

TEST_F(FailureHelperTest, HolderDestroyedWhileItsOperationAwaitsReportsNothing) {
    auto probe = std::make_unique<ProbeCubit>(logger);
    // QCoro tasks start at once, so the call runs as far as the timer wait; the reset below then
    // deletes the cubit under a suspended coroutine.
    QCoro::Task<bool> running = probe->run(true);
    probe.reset();
    EXPECT_FALSE(awaitTask(std::move(running)));
    EXPECT_TRUE(testsupport::logMessages(logger, QStringLiteral("error")).isEmpty());
    EXPECT_TRUE(observer.errors.isEmpty());
}

TEST_F(FailureHelperTest, SwitchHoldersReportFailuresLikeTheRest) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<>(AutostartCubit&)> operation;
        const char* logged;
    };
    const Case cases[] = {
        {"check", [](AutostartCubit& c) { return c.checkIsAutostartEnabled(); },
         "autostart_cubit isAutostartEnabled error: Exception: no access"},
        {"enable", [](AutostartCubit& c) { return c.enableAutostart(); },
         "autostart_cubit enableAutostart error: Exception: no access"},
        {"disable", [](AutostartCubit& c) { return c.disableAutostart(); },
         "autostart_cubit disableAutostart error: Exception: no access"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The logger and the observer are shared by the three cases, and each case expects exactly
        // one record, so the earlier ones must go first.
        logger.clearHistory();
        observer.errors.clear();
        AutostartCubit cubit(logger, std::make_unique<FailingEntry>(), QStringLiteral("Vove ZAZ"),
                             true);
        EXPECT_NO_THROW(awaitTask(c.operation(cubit)));
        EXPECT_TRUE(cubit.state());  // left as it was
        EXPECT_EQ(testsupport::logMessages(logger, QStringLiteral("error")),
                  QStringList{QString::fromUtf8(c.logged)});
        EXPECT_EQ(observer.errors,
                  QStringList{QStringLiteral("AutostartCubit: Exception: no access")});
    }
}

TEST_F(FailureHelperTest, FailedKillSwitchSaveShowsTheStoredSettingAgain) {
    KillSwitchStorage storage;
    KillSwitchCubit cubit(logger, storage);
    // With writes refused, both the cubit and the storage must end at false; once writes work
    // again, the same call brings both to true.
    prefs.failWrites = true;
    EXPECT_NO_THROW(awaitTask(cubit.setKillSwitchValue()));
    EXPECT_FALSE(cubit.state());
    EXPECT_FALSE(awaitTask(storage.getKillSwitchValue()));
    EXPECT_TRUE(testsupport::logged(
        logger, QStringLiteral("kill_switch_cubit setKillSwitchValue error: ")));
    EXPECT_EQ(observer.errors.size(), 1);

    prefs.failWrites = false;
    awaitTask(cubit.setKillSwitchValue());
    EXPECT_TRUE(cubit.state());
    EXPECT_TRUE(awaitTask(storage.getKillSwitchValue()));
}

}  // namespace
