/*
 * Exercises the start-up path of the host from the command line to a shown window. The small tests
 * take its pieces one by one: argument collection, project paths and plug-in registration. The
 * last test joins them in one process: a project built from the data folder goes to
 * EngineHostWindow, which registers the plug-ins, loads the app root and hands it the arguments.
 * That test pumps the event loop until a first frame or a fatal error is reported, and only then
 * looks at the root object.
 */
#include <QIcon>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "app_main.h"
#include "core/utils/constant/api_const.h"
#include "engine/method_channel.h"
#include "engine/method_result.h"
#include "engine/plugin_registry_impl.h"
#include "engine/standard_method_codec.h"
#include "engine_host_window.h"
#include "engine_project.h"
#include "entrypoint_arguments.h"
#include "plugin_registrant.h"
#include "window_frame_kit.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "in_memory_preference_store.h"
#include "temp_app_dir.h"
#include "seam_guard.h"
#include "pump_until.h"

namespace {

// Six entries go in and five come out: only argv[0] is dropped. The empty argument keeps its
// place, so later positions do not shift.
TEST(EntrypointArgumentsTest, ProgramPathSkippedEveryOtherArgumentKeptAsUtf8) {
    const char* argv[] = {"/opt/vovezaz/RuvaDid",       "a b", "c", "", "привет",
                          "vovezaz://l/x/suoj4s3a/CODE"};
    const auto arguments = CollectEntrypointArguments(6, argv);
    EXPECT_EQ(arguments,
              (std::vector<std::string>{"a b", "c", "", "привет", "vovezaz://l/x/suoj4s3a/CODE"}));
    // The count rules, not the array: with 1 only the program path is in range, though five more
    // entries follow it.
    EXPECT_TRUE(CollectEntrypointArguments(1, argv).empty());
    // Index 3 is the Cyrillic argument, after "a b", "c" and the empty one. Decoding it as
    // anything but UTF-8 would break the comparison.
    EXPECT_EQ(EngineHostWindow::toQStringList(arguments)[3], QString::fromUtf8("привет"));
}

TEST(EngineProjectTest, TheAppLogicAndItsAssetsLieInTheDataFolder) {
    const EngineProject project = EngineProject::fromBaseFolder("data", {"x"});
    EXPECT_EQ(project.assetsPath, "data/assets");
    EXPECT_EQ(project.appLibraryPath, "data/libapp.so");
    EXPECT_TRUE(project.entrypoint.empty());
    EXPECT_EQ(project.entrypointArguments, std::vector<std::string>{"x"});
}

TEST(RegisterAllPluginsTest, RegistersInOrderAndThePluginsAnswerOnTheirChannels) {
    engine::PluginRegistryImpl registry;
    RegisterAllPlugins(&registry);
    EXPECT_EQ(registry.requested_names(),
              (std::vector<std::string>{"SoftlistPluginCApi", "IfacemonPluginCApi",
                                        "CoreBridgePluginCApi", "ErrorReporterPlugin"}));
    // A method no plug-in knows still has to be answered. All three callbacks raise the same
    // counter, so the kind of answer does not matter, only that there is exactly one.
    for (const char* channelName : {"ifacewatch", "softlist"}) {
        engine::MethodChannel channel(registry.messenger(), channelName,
                                      &engine::StandardMethodCodec::GetInstance());
        int answers = 0;
        channel.InvokeMethod("noSuchMethod", std::nullopt,
                             std::make_unique<engine::MethodResultFunctions>(
                                 [&](const engine::EncodableValue&) { ++answers; },
                                 [&](const std::string&, const std::string&,
                                     const engine::EncodableValue&) { ++answers; },
                                 [&] { ++answers; }));
        // Nothing pumps an event loop before this check, so the answer has to arrive while
        // InvokeMethod is still running.
        EXPECT_EQ(answers, 1) << channelName;
    }
}

// The whole host in-process: window, plug-ins, app logic start-up and the app root.
TEST(EngineHostWindowTest, CreatesTheWindowStartsTheAppAndHandsTheArgumentsToTheRoot) {
    ApiConstant::resetForTesting();
    TempAppDir appDir;
    InMemoryPreferenceStore preferences;
    // Locals go in reverse order: the window first, then the guard, then the preferences. The
    // store therefore outlives both the window and the guard that refers to it.
    testsupport::SeamGuard seams;
    seams.use<PreferenceStore>(preferences);
    WindowFrameKit::configure(true, true);
    EngineHostWindow window(EngineProject::fromBaseFolder("data", {"first", "second arg"}));
    bool firstFrame = false;
    QString fatal;
    // Both callbacks are set before CreateTopLevel, so a frame or an error reported early in the
    // start-up is not missed.
    window.setOnRootFirstFrame([&] { firstFrame = true; });
    window.setOnFatal([&](const QString& error) { fatal = error; });

    ASSERT_TRUE(window.CreateTopLevel("Vove ZAZ", QPoint(10, 10), QSize(800, 600)));
    EXPECT_EQ(window.view()->title(), "Vove ZAZ");
    // The program's icon, read from the resources without the image plug-ins.
    EXPECT_EQ(window.view()->icon().availableSizes(), (QList<QSize>{QSize(64, 64)}));
    EXPECT_EQ(window.registry()->requested_names().size(), 4u);
    // Waiting for either outcome ends the wait early on a fatal error, and the next assertion then
    // prints its text.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return firstFrame || !fatal.isEmpty(); }));
    ASSERT_TRUE(fatal.isEmpty()) << fatal.toStdString();

    QQuickItem* root = window.view()->rootObject();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->objectName(), "voveZazRoot");
    EXPECT_EQ(root->property("entrypointArguments").toStringList(),
              (QStringList{"first", "second arg"}));
    EXPECT_TRUE(window.view()->isVisible());
    // The width is the one asked for; the height is 52 more than the requested 600. Equal minimum
    // and maximum sizes below mean the window cannot be resized.
    EXPECT_EQ(window.view()->size(), QSize(800, 652));
    EXPECT_EQ(window.view()->minimumSize(), window.view()->maximumSize());

    // Closing hides; the process (and the window) live on.
    window.view()->close();
    EXPECT_FALSE(window.view()->isVisible());
    window.Raise();
    EXPECT_TRUE(window.view()->isVisible());
    // Hidden to the tray the window has no taskbar button; a second start's raise gives it back.
    window.view()->setFlag(Qt::Tool, true);
    window.view()->hide();
    window.Raise();
    EXPECT_TRUE(window.view()->isVisible());
    EXPECT_FALSE(window.view()->flags().testFlag(Qt::Tool));
    ApiConstant::resetForTesting();
}

}  // namespace
