/*
 * Checks that the logging flag changes on screen only after the preference store has accepted it.
 * A refused write is logged and keeps the old value in the state.
 */
#include "seam_guard.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"

#include <gtest/gtest.h>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "in_memory_preference_store.h"
#include "log_lines.h"

using testsupport::awaitTask;

namespace {

TEST(LoggingScreenCubitTest, TheFlagIsShownOnlyOnceItIsStored) {
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    InMemoryPreferenceStore prefs;
    testsupport::SeamGuard seams;
    // The storage takes no store as an argument, so the in-memory one has to be installed before
    // the flag is first written.
    seams.use<PreferenceStore>(prefs);
    IsLoggingScreenStorage storage;
    LoggingScreenCubit cubit(logger, storage);
    EXPECT_FALSE(cubit.state().isLogging);

    awaitTask(cubit.setIsLogging(true));
    EXPECT_TRUE(cubit.state().isLogging);
    EXPECT_EQ(prefs.values.value(IsLoggingScreenStorage::kIsLogging), QVariant(true));

    // A write the store refuses leaves the screen as it was.
    prefs.failWrites = true;
    awaitTask(cubit.setIsLogging(false));
    EXPECT_TRUE(cubit.state().isLogging);
    EXPECT_TRUE(testsupport::logged(logger, "logging_screen_cubit setIsLogging error: "));

    prefs.failWrites = false;
    // The same call that was refused now goes through, so the failure left nothing behind that
    // blocks a retry.
    awaitTask(cubit.setIsLogging(false));
    EXPECT_FALSE(cubit.state().isLogging);
    EXPECT_EQ(prefs.values.value(IsLoggingScreenStorage::kIsLogging), QVariant(false));
}

}  // namespace
