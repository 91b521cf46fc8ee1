/*
 * Checks how starts of the app are counted and kept between runs, on an in-memory preference
 * store. A start is modelled as a new cubit over the same repository, so only the stored values
 * link one start to the next. The count is written without waiting, so events have to be processed
 * after init before the store is read.
 */
#include "seam_guard.h"
#include "presentation/bloc/app_launch/app_launch_cubit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/repositories/app_launch_repository.h"
#include "in_memory_preference_store.h"

using testsupport::awaitTask;

namespace {

class AppLaunchCubitTest : public ::testing::Test {
protected:
    AppLaunchCubitTest() { seams.use<PreferenceStore>(prefs); }

    // One start of the app: a fresh holder counts it.
    qint64 start() {
        AppLaunchCubit cubit(logger, repository);
        // Before init has read the store, a new holder reports 1 whatever is stored.
        EXPECT_EQ(cubit.state().launchCount, 1);
        awaitTask(cubit.init());
        QCoreApplication::processEvents();  // the count is stored without waiting
        return cubit.state().launchCount;
    }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    InMemoryPreferenceStore prefs;
    // Declared after prefs, so it is destroyed first, while the store handed to it still exists.
    testsupport::SeamGuard seams;
    AppLaunchStorage storage;
    AppLaunchRepository repository{storage};
};

TEST_F(AppLaunchCubitTest, EachStartCountsOnceAndTheFirstRecordsTheFirstUseDate) {
    const struct {
        const char* name;
        // What earlier runs left behind. The older flag alone stands for one earlier start, so the
        // next one gives 2.
        QVariantMap stored;
        qint64 count;
        bool firstUseStored;
    } cases[] = {
        {"very first start", {}, 1, true},
        {"older first-run flag only", {{AppLaunchStorage::kLegacyFirstRun, false}}, 2, false},
        {"fourth start before", {{AppLaunchStorage::kLaunchCount, qint64(4)}}, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before left its count here, which would raise this one.
        prefs.values.clear();
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            prefs.values.insert(it.key(), it.value());

        EXPECT_EQ(start(), c.count);

        EXPECT_EQ(prefs.values.value(AppLaunchStorage::kLaunchCount).toLongLong(), c.count);
        EXPECT_FALSE(prefs.values.contains(AppLaunchStorage::kLegacyFirstRun));
        // The date is written only when nothing was stored; rows with an earlier start do not get
        // one.
        EXPECT_EQ(prefs.values.contains(AppLaunchStorage::kFirstDate), c.firstUseStored);
    }
}

TEST_F(AppLaunchCubitTest, TheSecondStartGivesTwo) {
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(start(), 2);
    EXPECT_EQ(start(), 3);
}

TEST_F(AppLaunchCubitTest, AStartCountsOnceHoweverOftenInitRuns) {
    prefs.values.insert(AppLaunchStorage::kLaunchCount, qint64(7));
    AppLaunchCubit cubit(logger, repository);
    awaitTask(cubit.init());
    // The second call must not add again: 7 stored gives 8, not 9.
    awaitTask(cubit.init());
    QCoreApplication::processEvents();
    EXPECT_EQ(cubit.state().launchCount, 8);
    EXPECT_EQ(prefs.values.value(AppLaunchStorage::kLaunchCount).toLongLong(), 8);
}

}  // namespace
