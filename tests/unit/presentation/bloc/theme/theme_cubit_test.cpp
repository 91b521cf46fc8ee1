/*
 * Checks how the theme is chosen at start, stored on selection and read back by a later cubit.
 * `ThemeCubit` works through `ThemeStorage`, which reaches the in-memory store the fixture
 * installs, so tests can seed or inspect the saved index directly. A stored theme takes effect
 * only once `loadTheme` has finished.
 */
#include "seam_guard.h"
#include "presentation/bloc/theme/theme_cubit.h"

#include <gtest/gtest.h>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "in_memory_preference_store.h"
#include "log_lines.h"

using testsupport::awaitTask;

namespace {

class ThemeCubitTest : public ::testing::Test {
protected:
    ThemeCubitTest() { seams.use<PreferenceStore>(prefs); }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    InMemoryPreferenceStore prefs;
    // Declared after `prefs`, so it is destroyed while the store registered with it still exists.
    testsupport::SeamGuard seams;
};

// Index 0 is dark and 1 is light; anything else, such as 7 or -1, falls back to dark.
TEST_F(ThemeCubitTest, StartsDarkThenTakesTheStoredTheme) {
    const struct {
        const char* name;
        std::optional<qint64> stored;
        QString theme;
    } cases[] = {
        {"nothing stored", std::nullopt, "dark"},
        {"light stored", 1, "light"},
        {"dark stored", 0, "dark"},
        {"unknown index", 7, "dark"},
        {"negative index", -1, "dark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.values.clear();
        if (c.stored) prefs.values.insert(ThemeStorage::kCurrentTheme, *c.stored);
        ThemeStorage storage;
        ThemeCubit cubit(logger, storage);
        // Holds for the light row too: the constructor does not wait for storage.
        EXPECT_EQ(cubit.state().name, "dark");

        awaitTask(cubit.loadTheme());

        EXPECT_EQ(cubit.state().name, c.theme);
        EXPECT_EQ(cubit.isDarkTheme(), c.theme == "dark");
    }
}

TEST_F(ThemeCubitTest, SelectedThemeIsStoredAndReadBackAtTheNextStart) {
    ThemeStorage storage;
    ThemeCubit cubit(logger, storage);
    awaitTask(cubit.loadTheme());

    awaitTask(cubit.selectTheme(ThemeApp::items().at(1)));
    EXPECT_FALSE(cubit.isDarkTheme());
    EXPECT_EQ(prefs.values.value(ThemeStorage::kCurrentTheme).toLongLong(), 1);

    // New storage and a new cubit share nothing with the first pair but `prefs`, so the light
    // theme must come from the stored index.
    ThemeStorage restartedStorage;
    ThemeCubit restarted(logger, restartedStorage);
    awaitTask(restarted.loadTheme());
    EXPECT_EQ(restarted.state(), ThemeApp::items().at(1));
    EXPECT_EQ(restarted.state().name, "light");

    // A write that fails still shows the choice for this session, and says so in the log.
    prefs.failWrites = true;
    awaitTask(restarted.selectTheme(ThemeApp::items().at(0)));
    EXPECT_TRUE(restarted.isDarkTheme());
    EXPECT_TRUE(testsupport::logged(logger, "theme_cubit selectTheme error: "));
}

}  // namespace
