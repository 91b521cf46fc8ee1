/*
 * Drives a two-halved QML container with real router and pane state and checks what each half
 * shows and where it sits. A test puts a route in the router and a pane choice in the cubit,
 * builds the container from inline QML, then finds items by objectName and reads their text,
 * properties and geometry. Router, popup requester and cubits are singletons that the fixture's
 * constructor registers in the service locator, so they are in place before a test builds its QML.
 * A second fixture adds the logging and device cubits and the view table, to test the about block
 * and its floating notices inside the right half.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QQmlContext>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QTemporaryDir>
#include <memory>

#include "await_task.h"
#include "core/config/http/http_client.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/platform.h"
#include "core/utils/services/popup_requester.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"
#include "data/datasource/remote/ip_api.h"
#include "data/repositories/device_info_repository.h"
#include "kit_fixture.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/common_widgets/common/floating_notices.h"
#include "presentation/common_widgets/container/about_us_links.h"
#include "presentation/router/app_router.h"
#include "presentation/router/view_table.h"
#include "presentation/router/popup_names.h"

namespace {

class AdaptiveScreenContainerTest : public testsupport::KitFixture {
protected:
    AdaptiveScreenContainerTest()
        : popups(sl.registerSingleton(std::make_unique<PopupRequester>(nullptr))),
          router(sl.registerSingleton(std::make_unique<AppRouter>(&popups, nullptr))),
          panes(sl.registerSingleton(std::make_unique<AdaptiveScreenCubit>(logger))) {
        sl.registerSingleton(std::make_unique<Platform>(nullptr));
    }

    // `props` is pasted in before the closing brace, so it must be valid QML members of the
    // container; an empty string leaves the defaults. The 652 height and 800 width set here are
    // the base of the geometry numbers in the tests.
    QQuickItem* container(const QByteArray& props) {
        return place(
            "import QtQuick\nimport VoveZaz\nAdaptiveScreenContainer { height: 652\n"
            "child: Component { Rectangle { objectName: \"leftContent\"; implicitHeight: 100 } "
            "}\n" +
                props + " }",
            800);
    }

    // What the right half shows: "sidePane", the name of a view without a file, or "".
    static QString paneShown(QQuickItem* view) {
        // The side pane is looked for first, so it decides the answer when shown. "ownPane" is the
        // objectName the route test gives its side pane; the placeholder carries the view's name
        // as its text, read only once it is known to be shown.
        if (shown(find(view, "ownPane"))) return QStringLiteral("sidePane");
        QQuickItem* placeholder = find(view, "panePlaceholder");
        if (shown(placeholder)) return placeholder->property("text").toString();
        return QString();
    }

    // Writes `qml` as the view file `name`.qml and registers it with the router by that name.
    void registerView(const QString& name, const QByteArray& qml) {
        // A failed ASSERT here leaves only this helper: the test is marked failed but goes on
        // without the view registered. The file is closed before its URL is handed over, so the
        // whole text is on disk when the engine loads it.
        QFile file(views.filePath(name + QStringLiteral(".qml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(qml);
        file.close();
        router.registerView(name, QUrl::fromLocalFile(file.fileName()));
    }

    // Members are initialised in declaration order, and the router's constructor takes the address
    // of `popups`, so `popups` must stay above `router`. The references point at objects whose
    // ownership went to the locator.
    PopupRequester& popups;
    AppRouter& router;
    AdaptiveScreenCubit& panes;
    // Removes its directory when destroyed, so the written view files last as long as the test's
    // fixture.
    QTemporaryDir views;
};

TEST_F(AdaptiveScreenContainerTest, RightPaneFollowsTheRouteAndTheHeldPanes) {
    // Each of the three panes gets a different view, so the name shown tells which pane the
    // container picked for a route.
    panes.setHomeWidget();
    panes.setSettingsWidget(PopupNames::kFaqScreen);
    panes.setSubscriptionWidget(PopupNames::kReferralInfo);
    // The table also fixes who wins: on /home the container's own side pane beats the held view,
    // on /settings and /subscription_desktop the held view beats the side pane, and on /quests the
    // half stays empty although a side pane is given.
    const struct {
        const char* location;
        bool withSidePane;
        QString pane;
    } cases[] = {
        {"/home", true, "sidePane"},
        {"/home", false, PopupNames::kWhiteListTrafficLimitReachedPopup},
        {"/settings", true, "FaqScreen"},
        {"/subscription_desktop", true, "ReferralInfo"},
        {"/exceptions", true, "sidePane"},
        {"/exceptions", false, ""},
        {"/auth", true, "sidePane"},
        {"/quests", true, ""},
        {"/faq", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.location) + (c.withSidePane ? " with side pane" : ""));
        router.go(QString::fromLatin1(c.location));
        // Makes sure the route was really entered; otherwise the pane below would be judged
        // against the wrong location.
        ASSERT_EQ(router.currentLocation(), QString::fromLatin1(c.location));
        QQuickItem* view = container(
            c.withSidePane ? "sidePane: Component { Rectangle { objectName: \"ownPane\" } }" : "");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(paneShown(view), c.pane);
        // Both halves are there, equal, whatever the right one shows.
        QQuickItem* left = find(view, "adaptiveLeftPane");
        QQuickItem* right = find(view, "adaptiveRightPane");
        // 800 less 24 at either side and a gap of 24 leaves 728, so each half is 364 wide and the
        // right one starts at 24 + 364 + 24 = 412.
        EXPECT_EQ(left->width(), (800 - 48 - 24) / 2.0);
        EXPECT_EQ(right->width(), left->width());
        EXPECT_EQ(right->mapToItem(view, QPointF(0, 0)).x(), 24 + left->width() + 24);
        drop(view);
    }
}

TEST_F(AdaptiveScreenContainerTest, FollowsPaneChangesAndHandsTheArgumentsToTheView) {
    // The view declares the properties and the signal the container works with. `shownAsDialog`
    // starts as true, so reading false later proves that it was written from outside and is not
    // just the default.
    registerView(QStringLiteral("ProductPane"), R"(
        import QtQuick
        Item {
            objectName: "productPane"
            property var routeArguments
            property bool shownAsDialog: true
            signal closeRequested(var result)
        }
    )");

    router.go(QStringLiteral("/settings"));
    QQuickItem* view = container("");
    ASSERT_NE(view, nullptr);
    // No settings view has been chosen yet, so the half is empty; the default view appears only
    // after the reset below.
    EXPECT_EQ(paneShown(view), QString());

    panes.resetSettingsWidget();
    EXPECT_EQ(paneShown(view), QStringLiteral("DesktopAdditionalWidget"));

    panes.setSettingsWidget(QStringLiteral("ProductPane"), {{QStringLiteral("key"), 1}});
    QQuickItem* product = find(view, "productPane");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->property("routeArguments").toMap().value("key"), 1);

    // Other arguments build the view anew with them.
    panes.setSettingsWidget(QStringLiteral("ProductPane"), {{QStringLiteral("key"), 2}});
    // Looked up again, since the earlier pointer belongs to the view that was replaced.
    product = find(view, "productPane");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->property("routeArguments").toMap().value("key"), 2);

    // A view that could also be a popup learns it stands in a pane; closing itself puts the
    // pane's default back and leaves the routes alone.
    EXPECT_FALSE(product->property("shownAsDialog").toBool());
    const QStringList routes = router.getRouterPathList();
    // The signal is declared in QML, so it is emitted by name; its `var` parameter is matched by a
    // QVariant argument. The route list is copied beforehand to show that closing removes no page.
    QMetaObject::invokeMethod(product, "closeRequested", Q_ARG(QVariant, QVariant()));
    EXPECT_EQ(paneShown(view), QStringLiteral("DesktopAdditionalWidget"));
    EXPECT_EQ(router.getRouterPathList(), routes);

    // Leaving the route leaves the right half empty.
    router.go(QStringLiteral("/quests"));
    EXPECT_EQ(find(view, "productPane"), nullptr);
}

// The pane settles while the container is made (inside a page, the page's location is known
// only once the container stands in it) and the completion asks for it again: the view is built
// once, not built and thrown away. Another descriptor builds it anew.
TEST_F(AdaptiveScreenContainerTest, APaneViewIsBuiltOnceWhenTheContainerIsMade) {
    // The counter lives outside the view, so it keeps its value when a view is destroyed and built
    // again. "count" needs its starting 0, because adding 1 to an undefined property in QML would
    // give NaN.
    QQmlPropertyMap builds;
    builds.insert(QStringLiteral("count"), 0);
    qml.engine.rootContext()->setContextProperty(QStringLiteral("paneBuilds"), &builds);
    registerView(QStringLiteral("CountedPane"), R"(
        import QtQuick
        Item {
            objectName: "countedPane"
            property var routeArguments
            Component.onCompleted: paneBuilds.count = paneBuilds.count + 1
        }
    )");
    panes.setSettingsWidget(QStringLiteral("CountedPane"));
    // The router stands on /quests, where the right half is empty, while the page below says
    // /settings. The counted view can therefore only appear if the container goes by its page's
    // location.
    router.go(QStringLiteral("/quests"));

    QQuickItem* page = place(
        "import QtQuick\nimport VoveZaz\nItem { property string routerPageLocation: "
        "\"/settings\"\nAdaptiveScreenContainer { anchors.fill: parent; "
        "child: Component { Item {} } } }",
        800);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(find(page, "countedPane"), nullptr);
    EXPECT_EQ(builds.value(QStringLiteral("count")).toInt(), 1);

    // Same view name but new arguments, which counts as another descriptor: one more build takes
    // the count from 1 to 2.
    panes.setSettingsWidget(QStringLiteral("CountedPane"), {{QStringLiteral("key"), 1}});
    EXPECT_EQ(builds.value(QStringLiteral("count")).toInt(), 2);
    // The QML context holds a bare pointer to the local `builds`, so the page that uses it is
    // dropped while that local still exists.
    drop(page);
}

TEST_F(AdaptiveScreenContainerTest, DefaultPaddingAndScrollableLeftContent) {
    QQuickItem* view = container("isScrollable: true");
    ASSERT_NE(view, nullptr);
    QQuickItem* left = find(view, "adaptiveLeftPane");
    const QPointF origin = left->mapToItem(view, QPointF(0, 0));
    EXPECT_EQ(origin, QPointF(24, 16));
    // On the app's 800-pixel window the bottom inset is 12.
    EXPECT_EQ(left->height(), 652 - 16 - 12);
    EXPECT_TRUE(shown(find(view, "adaptiveChildScroll")));
    EXPECT_TRUE(shown(find(view, "leftContent")));
    drop(view);

    // Zero padding removes the outer insets but not the gap between the halves: (800 - 24) / 2 =
    // 388 for each.
    QQuickItem* padded = container("padding: ({left: 0, top: 0, right: 0, bottom: 0})");
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(find(padded, "adaptiveLeftPane")->mapToItem(padded, QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(find(padded, "adaptiveLeftPane")->width(), (800 - 24) / 2.0);
}

// Left content taller than the pane scrolls with its bar inside the left half, in the room the
// content keeps free on its right, and away from the right pane.
TEST_F(AdaptiveScreenContainerTest, LeftScrollBarStaysInTheLeftHalf) {
    // The content is 2000 high in a 652 high container, so it must scroll, and it stays 20
    // narrower than its parent to leave room for the bar.
    QQuickItem* view = place(
        "import QtQuick\nimport VoveZaz\nAdaptiveScreenContainer { height: 652; isScrollable: "
        "true\nchild: Component { Item { implicitHeight: 2000\nRectangle { objectName: "
        "\"leftContent\"; width: parent.width - 20; height: 2000 } } } }",
        800);
    ASSERT_NE(view, nullptr);
    QQuickItem* bar = find(view, "adaptiveChildScrollBar");
    ASSERT_TRUE(shown(bar));
    // Bar, content and panes have different parents, so their edges are mapped to the container's
    // coordinates before being compared. With the default padding the left half ends at 24 + 364 =
    // 388 and the right one starts at 412.
    const QRectF thumb = bar->mapRectToItem(view, QRectF(0, 0, bar->width(), bar->height()));
    const QQuickItem* left = find(view, "adaptiveLeftPane");
    const QQuickItem* content = find(view, "leftContent");
    const double leftEnd = left->mapToItem(view, QPointF(left->width(), 0)).x();
    const double contentEnd = content->mapToItem(view, QPointF(content->width(), 0)).x();
    const double rightStart = find(view, "adaptiveRightPane")->mapToItem(view, QPointF(0, 0)).x();
    EXPECT_GT(thumb.width(), 0);
    EXPECT_GE(thumb.left(), contentEnd) << "covers no content";
    EXPECT_LE(thumb.right(), leftEnd) << "inside the left half";
    EXPECT_LT(thumb.left() - contentEnd, rightStart - thumb.right()) << "nearer its own content";
}

// The about block, as the subscription screen's default pane.
class AboutUsBlockTest : public AdaptiveScreenContainerTest {
protected:
    // `loggingStorage` is declared above `logging`, so it exists when the cubit is built from it.
    // The body runs after the members are made, so `deviceRepository` is ready there. Registering
    // the view table gives the router real views, which lets the default pane show the actual
    // block.
    AboutUsBlockTest()
        : logging(
              sl.registerSingleton(std::make_unique<LoggingScreenCubit>(logger, loggingStorage))) {
        sl.registerSingleton(std::make_unique<DeviceInfoCubit>(logger, deviceRepository));
        view_table::registerAll(router);
    }

    // Selects the route and resets its pane to the default before the container is built, and
    // keeps the found block in `block`. It uses EXPECT because gtest's ASSERT macros need a void
    // function; callers therefore assert on the returned pointer, which is null on failure.
    QQuickItem* showBlock() {
        router.go(QStringLiteral("/subscription_desktop"));
        panes.resetSubscriptionWidget();
        QQuickItem* view = container("");
        if (!view) return nullptr;
        block = find(view, "aboutUsBlock");
        EXPECT_NE(block, nullptr);
        return block;
    }

    // The order matters here too: `client` and `dio` go into `ipApi`, which goes into
    // `deviceRepository` together with `appVersionStorage`, so each must be declared before its
    // user.
    IsLoggingScreenStorage loggingStorage;
    HttpClient client;
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    IpApi ipApi{client, dio};
    AppVersionStorage appVersionStorage;
    DeviceInfoRepository deviceRepository{logger, ipApi, appVersionStorage};
    LoggingScreenCubit& logging;
    QQuickItem* block = nullptr;
};

TEST_F(AboutUsBlockTest, AppIconTapsUnlockAndHideTheLogScreenAtTheUnlockCount) {
    ASSERT_NE(showBlock(), nullptr);
    QQuickItem* icon = find(block, "aboutUsAppIconTapArea");
    ASSERT_NE(icon, nullptr);

    // The first round goes from hidden to unlocked and the second back again, with the same number
    // of taps, which shows that the tap count starts afresh.
    for (int round = 0; round < 2; ++round) {
        const bool unlocking = round == 0;
        SCOPED_TRACE(unlocking ? "unlock" : "hide");
        if (!unlocking) {
            // The previous round ended on /settings, so the subscription route is entered again
            // and both the block and its icon are looked up anew.
            router.go(QStringLiteral("/subscription_desktop"));
            block = find(appWindow.contentItem(), "aboutUsBlock");
            ASSERT_NE(block, nullptr);
            icon = find(block, "aboutUsAppIconTapArea");
        }
        // One short of the count changes nothing.
        for (int i = 1; i < AboutUsLinks::kUnlockTapCount; ++i) click(icon);
        // `!unlocking` is the state from before this round: false in the first, true in the
        // second.
        EXPECT_EQ(logging.state().isLogging, !unlocking);
        EXPECT_EQ(router.currentLocation(), QStringLiteral("/subscription_desktop"));
        EXPECT_EQ(find(appWindow.contentItem(), "floatingNotice"), nullptr);

        // The loop above starts at 1 and so clicks one time fewer than the count; this click
        // completes it. The new state is waited for, since it need not be there when the click
        // returns.
        click(icon);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return logging.state().isLogging == unlocking; }));
        EXPECT_EQ(router.currentLocation(), QStringLiteral("/settings"));
        QQuickItem* notice = find(appWindow.contentItem(), "floatingNoticeText");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->property("text").toString(),
                  unlocking ? QStringLiteral("Экран логирования разблокирован")
                            : QStringLiteral("Экран логирования скрыт"));
        // It floats over the window's bottom, 10 in from the sides and 40 up.
        QQuickItem* frame = find(appWindow.contentItem(), "floatingNotice");
        EXPECT_EQ(frame->x(), 10);
        EXPECT_EQ(frame->width(), 800 - 20);
        EXPECT_EQ(frame->y() + frame->height(), 652 - 40);
        // The next round expects no notice before its last tap, so this one must be gone by then.
        delete frame;  // it would stay its three seconds
    }
}

TEST_F(AboutUsBlockTest, GiveFeedbackOpensTheRatingPopupWithoutWaitingForIt) {
    QStringList requested;
    QObject::connect(
        &popups, &PopupRequester::popupRequested, &popups,
        [&requested](const PopupRequest& request) { requested.append(request.component); });
    ASSERT_NE(showBlock(), nullptr);
    QQuickItem* button = find(block, "giveFeedbackButton");
    ASSERT_NE(button, nullptr);
    click(button);
    // The first request is never answered here. A button that waited for the popup's result would
    // not raise the second request checked below.
    EXPECT_TRUE(testsupport::pumpUntil([&] { return !requested.isEmpty(); }));
    EXPECT_EQ(requested, QStringList{PopupNames::kRatingPopup});
    // The block stays shown and answers the next press as well.
    click(button);
    EXPECT_TRUE(testsupport::pumpUntil([&] { return requested.size() == 2; }));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(AboutUsBlockTest, FloatingNoticeOutlivesItsViewAndGoesByItself) {
    QQuickItem* view = place("import QtQuick\nItem { Item { objectName: \"raiser\" } }");
    ASSERT_NE(view, nullptr);
    QQuickItem* raiser = find(view, "raiser");
    // QPointer turns null when its object is destroyed, which lets the test watch the notice
    // disappear without touching a dead pointer.
    QPointer<QQuickItem> notice = FloatingNotices::show(raiser, QStringLiteral("Done"), 50);
    ASSERT_NE(notice, nullptr);
    // If the notice were a child object of the item that raised it, it would be deleted together
    // with it here.
    delete raiser;
    EXPECT_TRUE(shown(notice));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return notice.isNull(); }));
}

TEST_F(AboutUsBlockTest, VersionLineShowsThePackageVersion) {
    ASSERT_NE(showBlock(), nullptr);
    QQuickItem* version = find(block, "aboutUsVersion");
    ASSERT_NE(version, nullptr);
    // The expected text comes from the same cubit that the app registers, not from a fixed string.
    // An empty version is ruled out first, because the line would then match with the bare prefix
    // "Version ".
    const QString packageVersion =
        testsupport::awaitTask(sl.get<DeviceInfoCubit>().getDevicePackageVersion());
    ASSERT_FALSE(packageVersion.isEmpty());
    // The label may be filled in only after the block is shown, so its text is polled rather than
    // read once.
    EXPECT_TRUE(testsupport::pumpUntil([&] {
        return version->property("text").toString() == QStringLiteral("Version ") + packageVersion;
    }));
}

}  // namespace
