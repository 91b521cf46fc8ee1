/*
 * Checks that QML importing the VoveZaz module works on the very cubits that C++ put into the
 * locator sl. A test registers its cubit first, then loads a small QtObject whose bindings read
 * the cubit's state and whose calls start its operations, and compares the object's properties
 * with the cubit or with what was stored. Operations end asynchronously, so the QML sets a
 * property in its then callback and the test pumps the event loop until that shows. An in-memory
 * preference store takes the place of the real one for the whole fixture.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QQmlEngine>
#include <memory>

#include "core/utils/services/platform_service.h"
#include "seam_guard.h"
#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/kill_switch_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/repositories/language_repository.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "in_memory_preference_store.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/server_sheet/server_sheet_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/bloc/crashreport/crashreport_state.h"
#include "presentation/bloc/rating/rating_state.h"
#include "qml_fixture.h"

using testsupport::awaitTask;
using testsupport::QmlFixture;

namespace {

class HolderSingletonsTest : public ::testing::Test {
protected:
    HolderSingletonsTest() { seams.use<PreferenceStore>(prefs); }

    // Declared before the guard that gets a reference to it: members are destroyed in reverse
    // order, so the store outlives the guard.
    InMemoryPreferenceStore prefs;
    testsupport::SeamGuard seams;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    KillSwitchStorage storage;
    QmlFixture qml;  // last: it empties the locator before the storages above go
};

TEST_F(HolderSingletonsTest, ViewReadsStateStartsAnOperationAndSeesTheChange) {
    // The locator takes ownership; the reference is kept to compare identity and state later.
    KillSwitchCubit& cubit =
        sl.registerSingleton(std::make_unique<KillSwitchCubit>(logger, storage));
    QObject* view = qml.load(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property bool on: KillSwitchCubit.state
            property QtObject holder: KillSwitchCubit
            property bool finished: false
            function toggle() {
                KillSwitchCubit.startSetKillSwitchValue().then(function() { finished = true })
            }
        }
    )");
    ASSERT_NE(view, nullptr);
    // Comparing addresses proves that the view got the registered cubit and not an instance the
    // engine made for itself.
    EXPECT_EQ(view->property("holder").value<QObject*>(), &cubit);
    EXPECT_FALSE(view->property("on").toBool());

    // The call only starts the operation; the view's finished flag turns true later, from the then
    // callback.
    QMetaObject::invokeMethod(view, "toggle");
    ASSERT_TRUE(testsupport::pumpUntil([view] { return view->property("finished").toBool(); }));
    EXPECT_TRUE(view->property("on").toBool());
    EXPECT_TRUE(cubit.state());
    // The value must have reached the storage too, not just the cubit's state.
    EXPECT_TRUE(testsupport::awaitTask(storage.getKillSwitchValue()));
}

TEST_F(HolderSingletonsTest, OperationResultReachesTheView) {
    struct Online : NetworkConnectivity {
        QCoro::Task<QStringList> checkConnectivity() override {
            // Nothing is awaited before the co_return, so the answer is ready as soon as the task
            // is asked for.
            const QStringList kinds{QStringLiteral("wifi")};
            co_return kinds;
        }
    };
    // The type is spelled out so that the object is registered under the interface; left to
    // deduction it would be registered as Online.
    sl.registerSingleton<NetworkConnectivity>(std::make_unique<Online>());
    sl.registerSingleton(std::make_unique<NetworkErrorCubit>(logger));
    // Component.onCompleted runs while the view is being loaded, so both objects must be in the
    // locator before this call.
    QObject* view = qml.load(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property var answer
            Component.onCompleted: NetworkErrorCubit.startCheckHasNetworkAndShowPopup(true)
                .then(function(hasNetwork) { answer = hasNetwork })
        }
    )");
    ASSERT_NE(view, nullptr);
    // An unset var reads as an invalid QVariant, so any answer, even false, ends the wait; the
    // next check tells which one came.
    ASSERT_TRUE(testsupport::pumpUntil([view] { return view->property("answer").isValid(); }));
    EXPECT_EQ(view->property("answer"), QVariant(true));
}

// The settings page's two pickers: each row's index starts the holder's operation, the view sees
// the new choice through its binding, and the choice is stored for the next start. An index that
// names nothing changes nothing and the view still learns that the operation ended.
TEST_F(HolderSingletonsTest, LanguageAndThemePickersChangeWhatTheViewShowsAndStoreIt) {
    LanguageStorage languageStorage;
    LanguageRepository languageRepository{languageStorage};
    ThemeStorage themeStorage;
    // A fixed locale keeps the language at the start independent of the machine that runs the
    // test.
    sl.registerSingleton(std::make_unique<LanguageCubit>(logger, languageRepository,
                                                         [] { return QLocale("en_US"); }));
    sl.registerSingleton(std::make_unique<ThemeCubit>(logger, themeStorage));
    QObject* view = qml.load(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property string language: LanguageCubit.state.languageCode
            property string theme: ThemeCubit.state.name
            property bool dark: ThemeCubit.isDarkTheme
            property int ended: 0
            function pick(languageRow, themeRow) {
                LanguageCubit.startSetLanguage(languageRow).then(function() { ended += 1 })
                ThemeCubit.startSelectThemeAt(themeRow).then(function() { ended += 1 })
            }
        }
    )");
    ASSERT_NE(view, nullptr);

    // The cases run in order on one view and build on each other: the second row expects the
    // Russian and light that the first one left. Its indexes 2 and -1 lie just past either end of
    // the two choices.
    const struct {
        const char* name;
        int languageRow;
        int themeRow;
        QString language;
        QString theme;
    } cases[] = {
        {"Russian and light", 1, 1, "ru", "light"},
        {"rows that name nothing keep the choice", 2, -1, "ru", "light"},
        {"English and dark", 0, 0, "en", "dark"},
    };
    // The view's counter is not reset between cases, and a pick adds one for each picker, so the
    // totals to wait for are 2, 4 and 6.
    int ended = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Untyped parameters of a QML function are QVariants to the meta-object system, so the
        // ints have to be wrapped to match.
        QMetaObject::invokeMethod(view, "pick", Q_ARG(QVariant, c.languageRow),
                                  Q_ARG(QVariant, c.themeRow));
        ended += 2;
        ASSERT_TRUE(testsupport::pumpUntil(
            [view, ended] { return view->property("ended").toInt() == ended; }));
        EXPECT_EQ(view->property("language").toString(), c.language);
        EXPECT_EQ(view->property("theme").toString(), c.theme);
        EXPECT_EQ(view->property("dark").toBool(), c.theme == u"dark");
        EXPECT_EQ(awaitTask(languageStorage.getCurrentLanguage()), c.language);
        // The theme is stored as a number equal to its row: 0 for dark, 1 for light.
        EXPECT_EQ(awaitTask(themeStorage.getCurrentTheme()), c.theme == u"dark" ? 0 : 1);
    }
}

// Views compare states with the enumerations by name.
TEST_F(HolderSingletonsTest, StatusEnumerationsAreKnownToViews) {
    QObject* view = qml.load(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property int rating: RatingStatus.feedbackSent
            property int report: CrashreportStatus.error
            property int challenge: ModelEnums.rateGoogleMaps
        }
    )");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("rating").toInt(), int(RatingStatus::feedbackSent));
    EXPECT_EQ(view->property("report").toInt(), int(CrashreportStatus::error));
    // Views reach this enumeration through ModelEnums, not through its C++ name.
    EXPECT_EQ(view->property("challenge").toInt(), int(QuestChallenge::rateGoogleMaps));
}

TEST_F(HolderSingletonsTest, EnginesShareTheLocatorsInstanceAndNeverDeleteIt) {
    ServerSheetCubit& sheet = sl.registerSingleton(std::make_unique<ServerSheetCubit>(nullptr));
    // Turns null when the cubit is destroyed, so it can still be asked after the second engine is
    // gone.
    QPointer<ServerSheetCubit> alive(&sheet);
    {
        // The block ends this engine before the checks below. The view and the component are
        // declared after it and therefore go first.
        QQmlEngine other;
        other.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&other);
        component.setData(
            "import QtQml\nimport VoveZaz\nQtObject { property QtObject h: "
            "ServerSheetCubit; property bool s: ServerSheetCubit.state }",
            QUrl(QStringLiteral("qrc:/test/other.qml")));
        std::unique_ptr<QObject> view(component.create());
        ASSERT_NE(view, nullptr) << component.errorString().toStdString();
        EXPECT_EQ(view->property("h").value<QObject*>(), &sheet);
        EXPECT_TRUE(view->property("s").toBool());
    }
    EXPECT_FALSE(alive.isNull());
    // The fixture's own engine must still get the same cubit after another engine that used it has
    // been destroyed.
    QObject* view = qml.load(
        "import QtQml\nimport VoveZaz\nQtObject { property QtObject h: ServerSheetCubit }");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("h").value<QObject*>(), &sheet);
}

}  // namespace
