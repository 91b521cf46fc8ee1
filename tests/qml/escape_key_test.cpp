// Escape over the app root: the topmost popup closes exactly when a click outside would close
// it, and with no popup above the page the view in the side pane closes as its close icon
// would; anything else stays.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/chat/attachment_picker.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "task_outcome.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

namespace {

using testsupport::pumpUntil;
using testsupport::runUntilIdle;

class EscapeKeyTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    EscapeKeyTest() : ViewDriver(&view) {
        view.loadRoot(QSize(1000, 760));
        view.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
    }
    ~EscapeKeyTest() override {
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    void pressEscape() {
        QTest::keyClick(&view, Qt::Key_Escape);
        runUntilIdle();
    }
    QString settingsPane() const {
        const auto& pane = panes.state().settingsScreenWidget;
        return pane ? pane->view : QString();
    }
    void openSettings() {
        router.go(QStringLiteral("/settings"));
        panes.resetAllScreensWidgets();
        ASSERT_TRUE(pumpUntil([&] { return find("settingsScreen") != nullptr; }));
    }
    // Shows `view` in the settings pane once its view is up.
    void showInPane(const QString& pane, const QVariantMap& arguments, const char* shownName) {
        panes.setSettingsWidget(pane, arguments);
        ASSERT_TRUE(pumpUntil([&] { return find(shownName) != nullptr; })) << shownName;
        runUntilIdle();
    }

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    testsupport::AppRootWindow view;
};

TEST_F(EscapeKeyTest, ClosesAPopupExactlyWhenAClickOutsideWould) {
    openSettings();
    const struct {
        const char* what;
        QString component;
        QVariantMap arguments;
        PopupOptions options;
        bool closes;
    } cases[] = {
        {"dismissible", PopupNames::kRestoreDefaultConfigPopup, {}, {}, true},
        {"not dismissible",
         PopupNames::kRestoreDefaultConfigPopup,
         {},
         {.isDismissible = false},
         false},
        {"filling the window",
         PopupNames::kRestoreDefaultConfigPopup,
         {},
         {.isFullScreen = true},
         false},
        // Dismissible by its options, but the view refuses.
        {"refusing", PopupNames::kShareVerificationPopup, {{"mode", "error"}}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCoro::Task<QVariant> shown =
            PlatformService::openPopup(c.component, c.arguments, c.options);
        ASSERT_TRUE(pumpUntil([&] { return find("routerEntry_" + c.component) != nullptr; }));
        runUntilIdle();
        const int key = router.stack().last().key;

        pressEscape();
        const bool open = router.stack().last().key == key;
        EXPECT_EQ(!open, c.closes);
        // A click outside decides the same way.
        if (open) {
            if (!c.options.isFullScreen) {
                // On the dimmed page, below the title bar.
                QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(5, 100));
                runUntilIdle();
                EXPECT_EQ(router.stack().last().key, key) << "a click outside keeps it too";
            }
            router.closeEntry(key);
        }
        testsupport::awaitTask(std::move(shown));
        EXPECT_EQ(router.getRouterPathList(), QStringList{"/settings"});
    }
}

TEST_F(EscapeKeyTest, ClosesTheSidePaneViewAsItsCloseIconWould) {
    openSettings();
    const struct {
        const char* what;
        QString pane;
        QVariantMap arguments;
        const char* shownName;
        bool closes;
    } cases[] = {
        {"problem report", PopupNames::kCrashreportPopup, {}, "crashreportPopup", true},
        {"theme choice", PopupNames::kThemeSelectionPopup, {}, "themeSelectionPopup", true},
        {"send error",
         PopupNames::kCrashreportSendErrorPopup,
         {},
         "crashreportSendErrorPopup",
         true},
        // No close icon: only its own buttons end it.
        {"configuration check",
         PopupNames::kConfigCheckPopup,
         {{"autoStart", false}},
         "configCheckPopup",
         false},
        {"the pane's default",
         AdaptiveScreenCubit::kDesktopAdditionalWidget,
         {},
         "settingsScreen",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showInPane(c.pane, c.arguments, c.shownName);
        ASSERT_EQ(settingsPane(), c.pane);

        pressEscape();
        EXPECT_EQ(settingsPane(),
                  c.closes ? AdaptiveScreenCubit::kDesktopAdditionalWidget : c.pane);
        EXPECT_EQ(router.getRouterPathList(), QStringList{"/settings"}) << "the page stays";
        panes.resetSettingsWidget();
    }

    // A popup above the page takes the first Escape; the pane the next.
    showInPane(PopupNames::kCrashreportPopup, {}, "crashreportPopup");
    QCoro::Task<QVariant> shown =
        PlatformService::openPopup(PopupNames::kRestoreDefaultConfigPopup, {}, {});
    ASSERT_TRUE(pumpUntil([&] { return router.stack().last().isPopup; }));
    runUntilIdle();
    pressEscape();
    testsupport::awaitTask(std::move(shown));
    EXPECT_FALSE(router.stack().last().isPopup);
    EXPECT_EQ(settingsPane(), PopupNames::kCrashreportPopup);
    pressEscape();
    EXPECT_EQ(settingsPane(), AdaptiveScreenCubit::kDesktopAdditionalWidget);

    // An open menu takes Escape for itself; the pane stays until the next one.
    showInPane(PopupNames::kCrashreportPopup, {}, "crashreportPopup");
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(view.width() / 2, view.height() / 2));
    QObject* menu = view.rootObject()->findChild<QObject*>("contextMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return menu->property("opened").toBool(); }));
    pressEscape();
    EXPECT_TRUE(pumpUntil([&] { return !menu->property("visible").toBool(); }));
    EXPECT_EQ(settingsPane(), PopupNames::kCrashreportPopup);
    pressEscape();
    EXPECT_EQ(settingsPane(), AdaptiveScreenCubit::kDesktopAdditionalWidget);
}

// The file dialog (Qt Quick's own here) takes Escape for itself, as a popup above the page
// does: it answers none, and the pane's view stays until the next Escape.
TEST_F(EscapeKeyTest, TheFileDialogClosesOnEscapeBeforeThePane) {
    openSettings();
    showInPane(PopupNames::kCrashreportPopup, {}, "crashreportPopup");
    auto picked = testsupport::startTask(pickFileWithSystemDialog({QStringLiteral("png")}));
    ASSERT_TRUE(pumpUntil([&] { return find("fileDialogListView") != nullptr; }));
    runUntilIdle();

    pressEscape();
    ASSERT_TRUE(pumpUntil([&] { return picked->done; }));
    EXPECT_EQ(picked->value.value(), std::nullopt);
    EXPECT_TRUE(pumpUntil([&] { return find("fileDialogListView") == nullptr; }));
    EXPECT_EQ(settingsPane(), PopupNames::kCrashreportPopup);
    pressEscape();
    EXPECT_EQ(settingsPane(), AdaptiveScreenCubit::kDesktopAdditionalWidget);
}

// The gift page covers the navigation bar: its close icon stays in view however far the cards
// are scrolled, and Escape leaves the page as that icon does.
TEST_F(EscapeKeyTest, TheGiftPageKeepsItsWayBackInViewAndLeavesOnEscape) {
    router.go(QStringLiteral("/quests"));
    router.push(QStringLiteral("/ziraza_davud_azir"));
    QQuickItem* scroll = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (scroll = find("aboutZodoScroll")) != nullptr; }));
    runUntilIdle();
    // Down to "Send links" and past it, to the end.
    const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
    ASSERT_GT(end, 0) << "the cards are taller than the window";
    scroll->setProperty("contentY", end);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    QQuickItem* sendLinks = get("aboutZodoSendLinks");
    ASSERT_NE(sendLinks, nullptr);
    QQuickItem* close = get("screenHeaderClose", get("aboutZodoHeader"));
    ASSERT_NE(close, nullptr);
    const QRectF whole = close->mapRectToScene(close->boundingRect());
    EXPECT_EQ(testsupport::shownRect(close), whole) << "the close icon is out of sight";
    EXPECT_GE(whole.top(), 0);

    pressEscape();
    EXPECT_EQ(router.getRouterPathList(), QStringList{"/quests"});
    // With a popup above it, the popup takes Escape first.
    router.push(QStringLiteral("/ziraza_davud_azir"));
    ASSERT_TRUE(pumpUntil([&] { return find("aboutZodoSendLinks") != nullptr; }));
    runUntilIdle();
    QCoro::Task<QVariant> shown =
        PlatformService::openPopup(PopupNames::kSendBlogLinksPopup, {}, {});
    ASSERT_TRUE(pumpUntil([&] { return router.stack().last().isPopup; }));
    runUntilIdle();
    pressEscape();
    testsupport::awaitTask(std::move(shown));
    EXPECT_EQ(router.getRouterPathList(), (QStringList{"/quests", "/ziraza_davud_azir"}));
    pressEscape();
    EXPECT_EQ(router.getRouterPathList(), QStringList{"/quests"});
}

// A second request for the very popup on top (a double press, a key held down) joins it: one
// copy shows, and each caller gets its result.
TEST_F(EscapeKeyTest, ASecondRequestForTheTopPopupJoinsIt) {
    openSettings();
    QCoro::Task<QVariant> first =
        PlatformService::openPopup(QStringLiteral("RestoreDefaultConfigPopup"), {}, {});
    QCoro::Task<QVariant> second =
        PlatformService::openPopup(QStringLiteral("RestoreDefaultConfigPopup"), {}, {});
    runUntilIdle();
    EXPECT_EQ(router.stack().size(), 2);
    router.closeEntry(router.stack().last().key, QStringLiteral("done"));
    EXPECT_EQ(testsupport::awaitTask(std::move(first)), QVariant(QStringLiteral("done")));
    EXPECT_EQ(testsupport::awaitTask(std::move(second)), QVariant(QStringLiteral("done")));
    // Other arguments are another popup.
    QCoro::Task<QVariant> a = PlatformService::openPopup(QStringLiteral("ShareVerificationPopup"),
                                                         {{"mode", "error"}}, {});
    QCoro::Task<QVariant> b = PlatformService::openPopup(QStringLiteral("ShareVerificationPopup"),
                                                         {{"mode", "success"}}, {});
    runUntilIdle();
    EXPECT_EQ(router.stack().size(), 3);
    router.pop();
    router.pop();
    testsupport::awaitTask(std::move(a));
    testsupport::awaitTask(std::move(b));
}

}  // namespace
