/*
 * Loads the QML RouterView against a real AppRouter and checks what appears on screen: which view,
 * in what frame, at what size and in which colours. The fixture registers the requester, router
 * and theme in the service locator, and the tests then drive the router from C++ and look items up
 * by objectName. Views that matter are small QML files written to a temporary directory and
 * registered by name; names without a registered view show a placeholder carrying that name. Some
 * results arrive only after the event loop has turned, so those tests pump it before checking.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <memory>

#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QTest>

#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "in_memory_preference_store.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/theme/app_theme.h"
#include "seam_guard.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "presentation/router/app_router.h"
#include "qml_fixture.h"
#include "view_driver.h"

using testsupport::findAllVisible;
using testsupport::QmlFixture;

namespace {

// Gives the text property of the visible items with this objectName, in the order they are found.
// An item without a text property adds an empty string, so a wrong name shows up as a mismatch and
// not as a crash.
QStringList visibleTexts(QQuickItem* root, const QString& objectName) {
    QStringList texts;
    for (QQuickItem* item : findAllVisible(root, objectName))
        texts.append(item->property("text").toString());
    return texts;
}

// The references at the end of the member list point at objects the service locator owns. The
// logger, the theme storage and the QML fixture are declared before them, because members are
// initialised in declaration order and the registrations in the constructor use the first two.
class RouterViewTest : public ::testing::Test {
protected:
    RouterViewTest()
        : popups(sl.registerSingleton(std::make_unique<PopupRequester>(nullptr))),
          router(sl.registerSingleton(std::make_unique<AppRouter>(&popups, nullptr))),
          theme(sl.registerSingleton(std::make_unique<ThemeCubit>(logger, themeStorage))) {
        seams.use<PreferenceStore>(prefs);
        sl.registerSingleton(std::make_unique<AppTheme>(theme));
        // QML errors at run time do not fail a test by themselves. They are gathered here so that
        // a test can require the list to be empty at its end.
        QObject::connect(&qml.engine, &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& errors) {
                             for (const QQmlError& e : errors) warnings << e.toString();
                         });
    }

    // EXPECT_NE records a failure but still returns the null pointer, so callers assert on the
    // result before using it.
    QQuickItem* loadView() {
        auto* view = qobject_cast<QQuickItem*>(
            qml.load("import VoveZaz\nRouterView { width: 800; height: 600 }"));
        EXPECT_NE(view, nullptr);
        return view;
    }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    InMemoryPreferenceStore prefs;
    testsupport::SeamGuard seams;
    ThemeStorage themeStorage;
    QmlFixture qml;  // it empties the locator when the test ends
    PopupRequester& popups;
    AppRouter& router;
    ThemeCubit& theme;
    QStringList warnings;
};

TEST_F(RouterViewTest, ShowsTheTopPageAndPopupsAboveItByName) {
    QQuickItem* view = loadView();
    ASSERT_NE(view, nullptr);
    // No view is registered for these names, so the placeholder's text tells which one the router
    // asked for.
    EXPECT_EQ(visibleTexts(view, "routePlaceholder"), QStringList{"SplashScreen"});

    router.push(QStringLiteral("/faq"));
    EXPECT_EQ(visibleTexts(view, "routePlaceholder"), QStringList{"FaqScreen"});

    // A popup asked for from C++ shows above the page, in its frame.
    popups.request(QStringLiteral("RatePopup"), {}, {{QStringLiteral("isDismissible"), true}},
                   false);
    EXPECT_EQ(visibleTexts(view, "routePlaceholder"), (QStringList{"FaqScreen", "RatePopup"}));
    const QList<QQuickItem*> frames = findAllVisible(view, "popupFrame");
    ASSERT_EQ(frames.size(), 1);
    // The same figures as popupFrame gives for a window 800 wide: 160 free on either side leaves
    // 480.
    EXPECT_EQ(frames[0]->x(), 160);
    EXPECT_EQ(frames[0]->width(), 480);

    // The first pop closes the popup and the second closes /faq, which uncovers the splash page.
    router.pop();
    router.pop();
    EXPECT_EQ(visibleTexts(view, "routePlaceholder"), QStringList{"SplashScreen"});
    EXPECT_TRUE(findAllVisible(view, "popupFrame").isEmpty());
}

TEST_F(RouterViewTest, RegisteredViewLearnsHowItIsShownAndClosesItself) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ChoicePopup.qml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The view declares the properties that the router view fills in, routeArguments and
    // shownAsDialog, and the closeRequested signal by which it asks to be closed with a result.
    // shownAsDialog starts as false, so a true value later must have been set from outside.
    file.write(R"(
        import QtQuick
        Item {
            objectName: "choice"
            implicitHeight: 100
            property var routeArguments
            property bool shownAsDialog: false
            signal closeRequested(var result)
            function choose() { closeRequested(routeArguments.offer + "!") }
        }
    )");
    // Closing flushes the text to disk; the QML engine reads the file by its path when the view is
    // first shown.
    file.close();
    router.registerView(QStringLiteral("ChoicePopup"), QUrl::fromLocalFile(path));
    QQuickItem* view = loadView();
    ASSERT_NE(view, nullptr);

    bool finished = false;
    QVariant result;
    const QString component = QStringLiteral("ChoicePopup");
    const QVariantMap arguments{{QStringLiteral("offer"), QStringLiteral("yearly")}};
    auto body = [&]() -> QCoro::Task<> {
        result = co_await PlatformService::openPopup(component, arguments);
        finished = true;
    };
    auto waiting = body();
    QList<QQuickItem*> shown = findAllVisible(view, "choice");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0]->property("shownAsDialog").toBool());
    // The frame wraps the view's height and the default padding.
    ASSERT_EQ(findAllVisible(view, "popupFrame").size(), 1);
    // The view's implicit height of 100 plus the padding of 24 above and 24 below.
    EXPECT_EQ(findAllVisible(view, "popupFrame")[0]->height(), 148);

    // choose() emits closeRequested with "yearly!", built from the offer argument. The value
    // passes through the router to the coroutine suspended in openPopup, which may resume only on
    // a later turn, hence the pumping.
    QMetaObject::invokeMethod(shown[0], "choose");
    ASSERT_TRUE(testsupport::pumpUntil([&] { return finished; }));
    EXPECT_EQ(result.toString(), u"yearly!");
    EXPECT_TRUE(findAllVisible(view, "choice").isEmpty());

    // The same view as a page is no dialog.
    router.go(QStringLiteral("/home"));
    // The same file now stands for FaqScreen, so only the way it is opened differs from the popup
    // case.
    router.registerView(QStringLiteral("FaqScreen"), QUrl::fromLocalFile(path));
    router.push(QStringLiteral("/faq"));
    shown = findAllVisible(view, "choice");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_FALSE(shown[0]->property("shownAsDialog").toBool());
    EXPECT_EQ(shown[0]->mapToScene(QPointF(0, 0)), QPointF(0, 0));

    // A view made for a side pane, opened by its route, stands inset from the window's edges.
    router.go(QStringLiteral("/home"));
    // The third argument marks a view made for a side pane; as a page it then starts at (24, 24)
    // instead of the window's corner.
    router.registerView(QStringLiteral("FaqScreen"), QUrl::fromLocalFile(path), true);
    router.push(QStringLiteral("/faq"));
    shown = findAllVisible(view, "choice");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->mapToScene(QPointF(0, 0)), QPointF(24, 24));
}

TEST_F(RouterViewTest, AClickOutsideClosesAPopupUnlessItRefusesForNow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BusyPopup.qml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The view starts out refusing, so the first click outside must leave it open.
    file.write(R"(
        import QtQuick
        Item { objectName: "busy"; implicitHeight: 50; property bool refusesDismiss: true }
    )");
    file.close();
    router.registerView(QStringLiteral("BusyPopup"), QUrl::fromLocalFile(path));
    QQuickItem* view = loadView();
    ASSERT_NE(view, nullptr);
    // No options are given, and the second click below still closes the popup: a popup is
    // dismissible unless told otherwise.
    popups.request(QStringLiteral("BusyPopup"), {}, {}, false);
    ASSERT_EQ(findAllVisible(view, "busy").size(), 1);
    // An ASSERT inside a lambda leaves only the lambda. A missing scrim is therefore reported
    // without a press, and the test goes on to its own checks.
    const auto clickOutside = [&] {
        QList<QQuickItem*> scrims = findAllVisible(view, "popupScrimArea");
        ASSERT_EQ(scrims.size(), 1);
        testsupport::ViewDriver::press(scrims[0]);
    };

    clickOutside();
    EXPECT_EQ(findAllVisible(view, "busy").size(), 1) << "refused while busy";
    // The refusal is looked up at the time of the click, so changing the property on the open
    // popup is enough.
    findAllVisible(view, "busy")[0]->setProperty("refusesDismiss", false);
    clickOutside();
    EXPECT_TRUE(findAllVisible(view, "busy").isEmpty());
}

// A page and a dialog above it in both themes: each stands on its theme's colour, the dialog
// in its frame over the dimmed page, with no QML warning. With VOVE_SCREENSHOT_DIR set the
// window is written there as router_<state>_<theme>.png for review.
TEST_F(RouterViewTest, PageAndDialogStandOnTheThemeColours) {
    QObject* root = qml.load(
        "import QtQuick\nimport QtQuick.Window\nimport VoveZaz\n"
        "Window { width: 800; height: 652; visible: true; RouterView { anchors.fill: parent } }");
    auto* window = qobject_cast<QQuickWindow*>(root);
    ASSERT_NE(window, nullptr);
    // The pixels are read from a rendered frame, so the window has to be on screen before the
    // first grab.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString shots = qEnvironmentVariable("VOVE_SCREENSHOT_DIR");
    if (!shots.isEmpty()) QDir().mkpath(shots);

    for (const int index : {0, 1}) {
        // The palette is read only after the theme change has completed, otherwise the colours
        // compared could be those of the theme before.
        testsupport::awaitTask(theme.selectThemeAt(index));
        const ThemeData palette = sl.get<AppTheme>().theme();
        SCOPED_TRACE(palette.primaryColor.name().toStdString());
        router.go(QStringLiteral("/faq"));
        QImage page = window->grabWindow();
        EXPECT_EQ(page.pixelColor(10, 10), palette.primaryColor);
        if (!shots.isEmpty()) page.save(shots + QStringLiteral("/router_page_%1.png").arg(index));

        popups.request(QStringLiteral("RatePopup"), {}, {{QStringLiteral("isDismissible"), true}},
                       false);
        QImage dialog = window->grabWindow();
        // Inside the frame (away from its text) the theme colour; outside it the page is dimmed.
        EXPECT_EQ(dialog.pixelColor(180, 280), palette.primaryColor);
        EXPECT_NE(dialog.pixelColor(10, 10), palette.primaryColor);
        if (!shots.isEmpty())
            dialog.save(shots + QStringLiteral("/router_dialog_%1.png").arg(index));
        // Without this pop the dialog's frame and dimming would have to be cleared by the next
        // round's go before its page is grabbed.
        router.pop();
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// A popup taller than the window allows scrolls inside the frame's padding with the scroll bar
// shown, so its end keeps the padding; one that scrolls by itself gets the room as it is.
TEST_F(RouterViewTest, APopupTallerThanTheWindowScrollsInsideItsPadding) {
    // The extra text is pasted into the view's QML. The second view differs only in declaring
    // scrollsItself, which the router view reads to decide whether to scroll around it.
    const struct {
        const char* name;
        const char* extra;
        bool outerScroll;
    } cases[] = {{"TallPopup", "", true},
                 {"SelfScrollingPopup", "readonly property bool scrollsItself: true", false}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".qml");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QByteArray("import QtQuick\nItem { objectName: \"tall\"; implicitHeight: 1000; ") +
            c.extra + " }");
        file.close();
        router.registerView(QString::fromLatin1(c.name), QUrl::fromLocalFile(path));
    }
    QQuickItem* view = loadView();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        popups.request(QString::fromLatin1(c.name), {}, {}, false);
        // The frame measures its view a turn after it is laid out.
        testsupport::runUntilIdle();
        const QList<QQuickItem*> frames = findAllVisible(view, "popupFrame");
        const QList<QQuickItem*> shown = findAllVisible(view, "tall");
        ASSERT_EQ(frames.size(), 1);
        ASSERT_EQ(shown.size(), 1);
        // 600 less 16 above and below.
        EXPECT_EQ(frames[0]->height(), 568);
        // value(0) gives a null pointer for an empty list, which the assertion reports; indexing
        // would fail before it.
        QQuickItem* scroll = findAllVisible(view, "routePopupScroll").value(0);
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(findAllVisible(view, "routePopupScrollBar").size(), c.outerScroll ? 1 : 0);
        EXPECT_EQ(scroll->property("interactive").toBool(), c.outerScroll);
        // With outer scrolling the view keeps its full 1000. A view that scrolls itself is held to
        // the room inside the padding, 568 - 48 = 520.
        EXPECT_EQ(shown[0]->height(), c.outerScroll ? 1000 : 568 - 48);
        if (c.outerScroll) {
            // Scrolled to the end, the view ends 24 above the frame's bottom and is clipped
            // there, never at the frame's edge.
            scroll->setProperty("contentY", 1000 - scroll->height());
            const QRectF box = shown[0]->mapRectToItem(frames[0], shown[0]->boundingRect());
            EXPECT_DOUBLE_EQ(box.bottom(), 568 - 24);
            EXPECT_TRUE(scroll->clip());
        }
        // Closes the popup so that the next case again finds exactly one frame.
        router.pop();
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

}  // namespace
