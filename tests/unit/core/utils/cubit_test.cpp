/*
 * A small counter state holder is driven through changes, closing and errors, and the tests check
 * both its state and what an observer writes to the log. Each change builds a new state with
 * copyWith and hands it to emit, which drops a state equal to the current one. The fixture
 * connects the observer to a logger through the seam guard, so it must be in place before a holder
 * is created for the creation to be recorded.
 */
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>

#include "core/utils/logger/app_logger.h"
#include "presentation/bloc/cubit.h"
#include "seam_guard.h"

namespace {

// A state in the form every holder uses: immutable, replaced through copyWith.
struct CounterState {
    int count = 0;
    QString label;

    // An unset field means "keep the old value", so an empty label or a zero count can still be
    // given as a real change.
    struct Changes {
        std::optional<int> count;
        std::optional<QString> label;
    };
    CounterState copyWith(const Changes& c) const {
        return {c.count.value_or(count), c.label.value_or(label)};
    }
    // Compares every field; this is what lets an unchanged state be recognised, so a new field
    // takes part without further work.
    bool operator==(const CounterState&) const = default;
};

class CounterCubit : public Cubit<CounterState> {
public:
    CounterCubit() : Cubit(QStringLiteral("CounterCubit"), CounterState{}) {}
    void increment() { emit(state().copyWith({.count = state().count + 1})); }
    void rename(const QString& label) { emit(state().copyWith({.label = label})); }
    void fail() { addError(QStringLiteral("boom"), QStringLiteral("#0 fail")); }
    int closedCalls = 0;

protected:
    void onClose() override { ++closedCalls; }
};

class CubitTest : public ::testing::Test {
protected:
    // The observer is built on the logger, so the logger must stay declared before it: members are
    // constructed in declaration order and destroyed in reverse.
    CubitTest() : logger(AppLogger::Settings{.useConsole = false}), observer(logger) {
        seams.use<CubitObserver>(observer);
    }
    AppLogger logger;
    LoggingCubitObserver observer;

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

TEST_F(CubitTest, CopyWithKeepsFieldsNotGivenAndEmitSkipsEqualStates) {
    CounterCubit cubit;
    QSignalSpy changed(&cubit, &CubitBase::stateChanged);
    cubit.rename("a");
    cubit.increment();
    EXPECT_EQ(cubit.state(), (CounterState{1, "a"}));
    cubit.rename("a");  // equal state: no change signal
    // From {0, ""} the first rename gives {0, "a"} and the increment {1, "a"}: two signals, and
    // none for the repeated rename.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(CubitTest, AClosedHolderTakesNoFurtherStates) {
    CounterCubit cubit;
    cubit.close();
    // The second close must do nothing, which is why closedCalls is expected to be 1.
    cubit.close();
    cubit.increment();
    EXPECT_TRUE(cubit.isClosed());
    EXPECT_EQ(cubit.state().count, 0);
    EXPECT_EQ(cubit.closedCalls, 1);
}

TEST_F(CubitTest, ObserverRecordsCreationClosingAndErrorsButNotChanges) {
    {
        CounterCubit cubit;
        cubit.increment();
        cubit.fail();
        cubit.close();
    }
    const auto history = logger.history();
    // Four calls in the holder's life could leave a trace, but the increment must not: creation,
    // error and close make three entries. The assertion also guards the indexing below.
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[0].kind, "bloc-create");
    EXPECT_EQ(history[0].message, "CounterCubit created");
    EXPECT_EQ(history[1].kind, "error");
    EXPECT_EQ(history[1].message, "CounterCubit error: boom");
    EXPECT_EQ(history[1].stackTrace, "#0 fail");
    EXPECT_EQ(history[2].kind, "bloc-close");
}

}  // namespace
