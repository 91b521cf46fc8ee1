/*
 * Loads one small QML text item and checks that its bindings to the theme, text style and
 * localization singletons update by themselves when the C++ side changes. The fixture supplies an
 * in-memory preference store and the storages; the test registers the cubits and the objects built
 * on them, then loads the view. The same view is kept throughout, so each later value must arrive
 * through a binding and not a reload.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFont>
#include <memory>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/repositories/language_repository.h"
#include "in_memory_preference_store.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/theme/app_localizations.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style_app.h"
#include "qml_fixture.h"
#include "seam_guard.h"

using testsupport::awaitTask;
using testsupport::QmlFixture;

namespace {

class ThemeSingletonsTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the store is in place before the test starts
    // any cubit.
    ThemeSingletonsTest() { seams.use<PreferenceStore>(prefs); }

    InMemoryPreferenceStore prefs;
    // Declared after prefs, so it is destroyed first and does not outlive the store it was given.
    testsupport::SeamGuard seams;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    ThemeStorage themeStorage;
    LanguageStorage languageStorage;
    LanguageRepository languageRepository{languageStorage};
    QmlFixture qml;  // last: it empties the locator before the storages above go
};

TEST_F(ThemeSingletonsTest, BindingsFollowThemeLanguageAndTextScale) {
    // Order matters: the cubits come first because the objects registered after them take
    // references to them.
    ThemeCubit& theme = sl.registerSingleton(std::make_unique<ThemeCubit>(logger, themeStorage));
    // The fixed English locale keeps the first expected texts independent of the machine's
    // language.
    LanguageCubit& language = sl.registerSingleton(std::make_unique<LanguageCubit>(
        logger, languageRepository, [] { return QLocale(QLocale::English); }));
    TextStyleApp& styles = sl.registerSingleton(std::make_unique<TextStyleApp>(theme));
    sl.registerSingleton(std::make_unique<AppTheme>(theme));
    sl.registerSingleton(std::make_unique<AppLocalizations>(language));

    QObject* view = qml.load(R"(
        import QtQuick
        import VoveZaz
        Text {
            readonly property var style: TextStyleApp.styles.get(TextNumberStyle.H1, false, false)
            property color background: AppTheme.theme.primaryColor
            property bool dark: AppTheme.isDark
            property string title: AppLocalizations.current.message(
                "used_all_traffic_for_period", {gb: "0", period: "day"})
            property string picked: AppLocalizations.current.pick("Add", "Добавить")
            property string add: AppLocalizations.current.add
            font: style.font
            color: style.color
            text: title
        }
    )");
    ASSERT_NE(view, nullptr);
    // Reads the property afresh on each call, so the same helper serves before and after a change.
    const auto color = [&](const char* name) { return view->property(name).value<QColor>(); };
    // The values are laid out as alpha, red, green, blue, so the leading FF means opaque.
    EXPECT_EQ(color("background").rgba(), 0xFF1E2025u);
    EXPECT_EQ(color("color").rgba(), 0xFFFDFDFDu);
    EXPECT_TRUE(view->property("dark").toBool());
    EXPECT_EQ(view->property("font").value<QFont>().family(), QStringLiteral("KellySlab"));
    EXPECT_EQ(view->property("font").value<QFont>().pixelSize(), 44);
    EXPECT_EQ(view->property("text").toString(),
              QStringLiteral("You've used all available traffic for this day.\n"));
    EXPECT_EQ(view->property("add").toString(), QStringLiteral("Add"));

    // Index 1 is the light theme here: background and text colours trade places.
    awaitTask(theme.selectThemeAt(1));
    EXPECT_EQ(color("background").rgba(), 0xFFFDFDFDu);
    EXPECT_EQ(color("color").rgba(), 0xFF1E2025u);
    EXPECT_FALSE(view->property("dark").toBool());

    awaitTask(language.setLanguage(1));
    // The period "day" is translated along with the sentence around it.
    EXPECT_EQ(view->property("text").toString(),
              QStringLiteral("Вы использовали весь доступный трафик за этот день.\n"));
    EXPECT_EQ(view->property("picked").toString(), QStringLiteral("Добавить"));
    EXPECT_EQ(view->property("add").toString(), QStringLiteral("Добавить"));

    styles.setTextScaleFactor(1.5);
    // The base size of 44 times 1.5 gives 66.
    EXPECT_EQ(view->property("font").value<QFont>().pixelSize(), 66);
    // A factor that would make text unreadable is refused.
    styles.setTextScaleFactor(0);
    // The earlier factor of 1.5 stays in force; a reset to 1 would give 44.
    EXPECT_EQ(view->property("font").value<QFont>().pixelSize(), 66);
}

}  // namespace
