// The app root against the whole app logic: the desktop frame appears with the shell's pages,
// its top row switches branches (and is inert on the sign-in page), and a secondary click opens
// the context menu with the tray's entries.

#include <gtest/gtest.h>

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQuickTest/quicktest.h>
#include <QTest>

#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "core/config/reporter/error_reporter.h"
#include "core/config/theme/theme_app.h"
#include "core/utils/services/platform_service.h"
#include "dev_backend.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"
#include "presentation/theme/tinted_image_provider.h"
#include "pump_until.h"
#include "view_driver.h"

using testsupport::awaitTask;
using testsupport::pumpUntil;

namespace {

using testsupport::findVisible;

class RootScreenTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    RootScreenTest() : ViewDriver(&view) {
        view.loadRoot();
        drive(&view, view.rootObject());
    }
    ~RootScreenTest() override {
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    testsupport::AppRootWindow view;
};

TEST_F(RootScreenTest, TheFrameStandsAroundBranchPagesOnly) {
    EXPECT_EQ(router.currentLocation(), "/splash");
    EXPECT_EQ(find("titleBar"), nullptr) << "the splash page has the whole window";

    router.go("/home");
    ASSERT_TRUE(pumpUntil([&] { return find("titleBar") != nullptr; }));
    EXPECT_EQ(find("titleBar")->height(), 36);
    QStringList tabs;
    for (const char* name :
         {"tab_home", "tab_exceptions", "tab_settings", "tab_subscription_desktop"}) {
        QQuickItem* tab = find(name);
        ASSERT_NE(tab, nullptr) << name;
        tabs << find(name)->childItems().first()->property("text").toString();
    }
    EXPECT_EQ(tabs, (QStringList{"Home ", "Exceptions ", "Settings ", "Subscription "}));
    // The branch page starts below the frame.
    QQuickItem* page = find("routePage");
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->mapToScene({0, 0}).y(), 36);

    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    EXPECT_TRUE(pumpUntil(
        [&] { return find("tab_home")->childItems().first()->property("text") == "Главная "; }));
}

TEST_F(RootScreenTest, AFullScreenPopupCoversThePageAndLeavesTheWindowsControlsFree) {
    router.go("/home");
    ASSERT_TRUE(pumpUntil([&] { return find("titleBar") != nullptr; }));
    // A promotion link's result, opened as the link's handler opens it.
    auto shown = PlatformService::openPopup(
        PopupNames::kApplyPromocodePopup, {{"mode", "youUsedGiftPromocode"}, {"daysPromocode", 30}},
        PopupOptions{.isFullScreen = true});
    QQuickItem* popup = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (popup = find("applyPromocodePopup")) != nullptr; }));
    QQuickItem* frame = nullptr;
    for (QQuickItem* up = popup; up && !frame; up = up->parentItem())
        if (up->objectName() == "popupFrame") frame = up;
    ASSERT_NE(frame, nullptr);

    // The whole page under the window's own bar, in a colour nothing shows through. The frame
    // and its content take their places as the window lays itself out, which a busy machine
    // may do some frames later.
    const QRectF bar = find("titleBar")->mapRectToScene(find("titleBar")->boundingRect());
    const QRectF page(0, bar.bottom(), view.width(), view.height() - bar.bottom());
    const auto coveredNow = [&] { return frame->mapRectToScene(frame->boundingRect()); };
    EXPECT_TRUE(pumpUntil([&] { return coveredNow() == page; }))
        << "covers " << coveredNow().y() << " + " << coveredNow().height() << " of " << page.y()
        << " + " << page.height();
    settle();
    const QRectF covered = coveredNow();
    EXPECT_EQ(frame->property("color").value<QColor>().alpha(), 255);
    // The bar's buttons stay where a click reaches them.
    for (const char* name : {"minimizeButton", "closeButton"}) {
        QQuickItem* button = find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(covered.intersects(button->mapRectToScene(button->boundingRect()))) << name;
    }
    // The result stands in the middle at a dialog's width, its text not from edge to edge.
    QQuickItem* content = findVisible(popup, "imagePopup");
    ASSERT_NE(content, nullptr);
    const QRectF box = content->mapRectToScene(content->boundingRect());
    EXPECT_LE(box.width(), 432);
    EXPECT_NEAR(box.center().x(), view.width() / 2.0, 1);
    QQuickItem* title = findVisible(content, "imagePopupTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->mapRectToScene(title->boundingRect()).center().y(), covered.center().y(),
                covered.height() / 2 - 20)
        << "in the page, not only its top";
    router.closeEntry(router.stack().last().key);
    awaitTask(std::move(shown));
}

TEST_F(RootScreenTest, TheTopRowSwitchesBranchesExceptOnTheSignInPage) {
    router.go("/home");
    ASSERT_TRUE(pumpUntil([&] { return find("tab_settings") != nullptr; }));
    click(find("tab_settings"));
    EXPECT_TRUE(pumpUntil([&] { return router.currentLocation() == "/settings"; }));

    router.go("/auth");
    ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/auth"; }));
    click(find("tab_home"));
    testsupport::runUntilIdle();
    EXPECT_EQ(router.currentLocation(), "/auth");
}

TEST_F(RootScreenTest, EachBranchKeepsItsPageUntilItsOwnButtonIsTappedAgain) {
    router.go("/home");
    ASSERT_TRUE(pumpUntil([&] { return find("tab_settings") != nullptr; }));
    click(find("tab_settings"));
    ASSERT_TRUE(pumpUntil([&] { return find("settingsScreen") != nullptr; }));
    QPointer<QQuickItem> settings = find("settingsScreen");
    QQuickItem* scroll = findVisible(settings, "adaptiveChildScroll");
    ASSERT_NE(scroll, nullptr);
    scroll->setProperty("contentY", 30);

    click(find("tab_exceptions"));
    ASSERT_TRUE(pumpUntil([&] { return find("exceptionsScreen") != nullptr; }));
    EXPECT_EQ(find("settingsScreen"), nullptr) << "the settings page is hidden, not shown";
    click(find("tab_settings"));
    ASSERT_TRUE(pumpUntil([&] { return find("settingsScreen") != nullptr; }));
    EXPECT_EQ(find("settingsScreen"), settings.data()) << "the page came back as it was left";
    EXPECT_EQ(scroll->property("contentY").toReal(), 30);

    // Tapping the branch shown starts it over.
    click(find("tab_settings"));
    ASSERT_TRUE(pumpUntil([&] {
        QQuickItem* shown = find("settingsScreen");
        return shown && (settings.isNull() || shown != settings.data());
    }));
    EXPECT_EQ(findVisible(find("settingsScreen"), "adaptiveChildScroll")->property("contentY"), 0);
}

// A theme switch turns the top row's band in the same frame as its texts and the page: the
// names of the branches are never drawn in the new colour on the old background.
TEST_F(RootScreenTest, TheTopRowTurnsWithTheThemeInOneFrame) {
    router.go("/home");
    ASSERT_TRUE(pumpUntil([&] { return find("tab_exceptions") != nullptr; }));
    settle();
    QQuickItem* row = find("topRow");
    ASSERT_NE(row, nullptr);
    // A spot of the band beside the last tab, where no button is drawn.
    const QQuickItem* last = find("tab_subscription_desktop");
    const QPoint spot = last->mapToScene(QPointF(last->width() + 24, last->height() / 2)).toPoint();
    ASSERT_LT(spot.x(), int(view.width()));
    for (const ThemeInfo& theme : ThemeApp::items()) {
        SCOPED_TRACE(theme.name.toStdString());
        awaitTask(sl.get<ThemeCubit>().selectTheme(theme));
        const QImage frame = view.grabWindow();
        EXPECT_EQ(frame.pixelColor(spot).rgb(), theme.theme.primaryColor.rgb());
    }
}

// The unread count of the settings tab stands on its own tab, clear of the next one, which may
// be the selected (filled) one; a count coming or going moves no tab.
TEST_F(RootScreenTest, TheUnreadBadgeStaysOnItsOwnTabAndMovesNoTab) {
    ChatCubit& chat = sl.get<ChatCubit>();
    router.go("/subscription_desktop");
    const auto tabLefts = [&] {
        settle();
        QList<double> lefts;
        for (const char* name :
             {"tab_home", "tab_settings", "tab_subscription_desktop", "tab_exceptions"})
            if (QQuickItem* tab = find(name)) lefts << tab->mapToScene(QPointF(0, 0)).x();
        return lefts;
    };
    chat.seed(chat.state().copyWith({.unreadMessagesCount = 0}));
    ASSERT_TRUE(pumpUntil([&] { return find("unreadBadgeCircle") == nullptr; }));
    const QList<double> withoutCount = tabLefts();
    EXPECT_GE(withoutCount.size(), 3);
    chat.seed(chat.state().copyWith({.unreadMessagesCount = 12}));
    ASSERT_TRUE(pumpUntil([&] { return find("unreadBadgeCircle") != nullptr; }));
    EXPECT_EQ(tabLefts(), withoutCount);
    QQuickItem* badge = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (badge = find("tabUnreadBadge")) != nullptr; }));
    settle();
    QQuickItem* owner = badge->parentItem();
    QQuickItem* next = find("tab_subscription_desktop");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(owner, next);
    const QRectF badgeRect = badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()));
    const QRectF nextRect = next->mapRectToScene(QRectF(0, 0, next->width(), next->height()));
    EXPECT_FALSE(badgeRect.intersects(nextRect)) << "the badge reaches into the next tab";
    EXPECT_GE(nextRect.left() - badgeRect.right(), 4) << "the badge touches the next tab";
}

TEST_F(RootScreenTest, ASecondaryClickOpensTheMenuOfTheTrayEntries) {
    router.go("/home");
    ASSERT_TRUE(pumpUntil([&] { return find("rootScreen") != nullptr; }));
    click(view.rootObject(), Qt::RightButton);
    QObject* menu = view.rootObject()->findChild<QObject*>("contextMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return menu->property("opened").toBool(); }));
    EXPECT_EQ(menu->property("count").toInt(), 13);
}

// The app's own reporter, sending to a local endpoint instead of the compiled one.
class LocalReporter : public GlitchReporter {
public:
    LocalReporter(QNetworkAccessManager& network, devbackend::DevBackend& endpoint)
        : GlitchReporter(network, QStringLiteral("1")),
          m_dsn(QStringLiteral("http://key@127.0.0.1:%1/7").arg(endpoint.listen())) {}
    QCoro::Task<> init(std::function<void(ErrorReporterOptions&)> configure,
                       std::function<QCoro::Task<>()> appRunner) override {
        std::function<void(ErrorReporterOptions&)> local =
            [configure, dsn = m_dsn](ErrorReporterOptions& options) {
                if (configure) configure(options);
                options.dsn = dsn;
            };
        co_await GlitchReporter::init(local, appRunner);
    }

private:
    QString m_dsn;
};

// The routes a user went through reach the next error report, as the app is wired: the router
// of the locator reports to the reporter the start-up registers.
TEST(RouteReportTest, AReportCarriesTheRoutesTheUserWentThrough) {
    devbackend::DevBackend endpoint;
    endpoint.setLogEnabled(false);
    QNetworkAccessManager network;
    LocalReporter reporter(network, endpoint);
    AppHarness app(QStringLiteral(FAKE_CORE_PATH),
                   [&reporter](AppEnvironment& env) { env.reporter = &reporter; });
    testsupport::AppRootWindow view;
    testsupport::ViewDriver driver(&view);
    view.loadRoot();
    driver.drive(&view, view.rootObject());
    AppRouter& router = sl.get<AppRouter>();

    router.go("/home");
    ASSERT_TRUE(pumpUntil([&] { return driver.find("tab_settings") != nullptr; }));
    driver.click(driver.find("tab_settings"));
    ASSERT_TRUE(pumpUntil([&] { return driver.find("settingsScreen") != nullptr; }));
    driver.click(driver.find("tab_exceptions"));
    ASSERT_TRUE(pumpUntil([&] { return driver.find("exceptionsScreen") != nullptr; }));
    auto shown = PlatformService::openPopup(PopupNames::kRatingPopup);
    ASSERT_TRUE(
        pumpUntil([&] { return !router.stack().isEmpty() && router.stack().last().isPopup; }));
    router.pop();
    awaitTask(std::move(shown));

    reporter.captureException(QStringLiteral("a failure"), QString());
    ASSERT_TRUE(pumpUntil([&] { return !endpoint.reportedEvents().isEmpty(); }));
    QStringList routes;
    const QJsonObject event = endpoint.reportedEvents().first();
    for (const QJsonValue crumb : event.value("breadcrumbs").toObject().value("values").toArray())
        routes << crumb.toObject().value("message").toString();
    const QString popup = QStringLiteral("popup ") + PopupNames::kRatingPopup;
    const QStringList walked{"go /home", "go /settings", "go /exceptions", "push " + popup,
                             "pop " + popup};
    const qsizetype from = routes.indexOf(walked.first());
    ASSERT_GE(from, 0) << routes.join(", ").toStdString();
    EXPECT_EQ(routes.mid(from), walked) << routes.join(", ").toStdString();
    view.closeRoot();
    EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
}

}  // namespace
