// The purchase road to the end in the real web view, the promo-code entry, and the payment page
// itself: a plan is chosen, the terms accepted and a method picked; the local backend's payment
// page opens in the embedded engine, is paid (or closed unpaid), and the poll that follows shows
// the success or gives up. The page refuses device permissions and new windows, asks for the
// rest, and a page that cannot load closes itself. The engine is loaded only with the page.

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QWindow>

#include "core/config/http/http_client.h"
#include "home_start_up.h"
#include "commerce_ground.h"
#include "presentation/screens/webview/web_view_runtime.h"
#include "routes_payment.h"
#include "presentation/router/popup_names.h"

namespace {

using namespace commercetest;

// Whether the web engine's library is mapped into this process.
bool webEngineLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("libQt6WebEngineCore");
}

qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The engine reads its switches once, when the first page opens: a fake camera and microphone,
// so that a page's request for them reaches the permission handling (without devices the
// engine refuses such a request itself).
const bool kFakeMediaDevices = [] {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    return true;
}();

class CommercePaymentE2eTest : public CommerceGround {
protected:
    CommercePaymentE2eTest() : CommerceGround(Ground::pages) {}
    QQuickItem* webView() { return find("webEngineView"); }
    QString pageTitle() { return webView() ? webView()->property("title").toString() : QString(); }
    QString titleBar() { return textOf(find("webViewTitle")); }
    void runScript(const QString& script) {
        ASSERT_NE(webView(), nullptr);
        ASSERT_TRUE(QMetaObject::invokeMethod(webView(), "runJavaScript", Q_ARG(QString, script)));
    }
    // A page of the local backend, for the engine to load over loopback.
    QString servePage(const QString& path, const QByteArray& html) {
        app.backend.addRoute("GET", path, [html](const devbackend::Request&) {
            return devbackend::Reply::text(html, 200, "text/html; charset=utf-8");
        });
        return app.backend.baseUrl() + path;
    }
    void openPage(const QString& url) {
        router.push("/webview", url);
        ASSERT_TRUE(waitUntil([&] { return webView() != nullptr; }));
    }
    bool titleBecomes(const QString& title) {
        return waitUntil([&] { return pageTitle() == title; });
    }

    // A registered account on the Premium plan picks Legend on the tariff page, confirms the
    // change, accepts the terms, chooses the foreign card and continues: the payment page opens.
    void roadToThePaymentPage() {
        roadToThePaymentLink();
        ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == "/webview"; }));
        EXPECT_TRUE(topPopup().isEmpty()) << "the method popup is closed";
        ASSERT_TRUE(waitUntil([&] { return webView() != nullptr; }));
        ASSERT_TRUE(titleBecomes("Payment")) << pageTitle().toStdString();
        EXPECT_EQ(titleBar(), "Payment");
        EXPECT_EQ(callbackOf(*purchase.state().purchasedProduct), "legend365days");
    }

    // The same road up to the payment method's "Continue".
    void roadToThePaymentLink() {
        signIn();
        loadPlans();
        ASSERT_EQ(info.state().plan->callback, "premium365days");
        router.go("/subscription");
        ASSERT_TRUE(waitFor("subscriptionScreen"));
        QQuickItem* legend = nullptr;
        for (QQuickItem* card : findAllVisible(view.rootObject(), "planCard"))
            if (card->property("plan").value<SubscriptionPlanModel>().callback == "legend365days")
                legend = card;
        ASSERT_NE(legend, nullptr);
        click(legend);
        ASSERT_TRUE(waitUntil([&] { return findVisible(legend, "productButtonBuy") != nullptr; }));
        click(findVisible(legend, "productButtonBuy"));
        ASSERT_TRUE(waitForTopPopup(PopupNames::kChangePlanPopup));
        ASSERT_TRUE(waitFor("imagePopupMainButton"));
        click(find("imagePopupMainButton"));
        ASSERT_TRUE(waitForTopPopup(PopupNames::kTosPopup));
        ASSERT_TRUE(waitFor("tosAgreeButton"));
        click(find("tosAgreeButton"));
        ASSERT_TRUE(waitForTopPopup(PopupNames::kSelectPaymentMethodPopup));
        const QString stripe =
            QStringLiteral("paymentMethod_%1").arg(static_cast<int>(PaymentService::stripe));
        ASSERT_TRUE(waitFor(stripe));
        click(findVisible(find(stripe), "paymentMethodButton"));
        ASSERT_TRUE(waitFor("paymentContinueButton"));
        click(find("paymentContinueButton"));
    }
};

TEST_F(CommercePaymentE2eTest, TheEngineIsLoadedOnlyWithThePaymentPage) {
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));
    settle();
    pass(200ms);
    ASSERT_FALSE(webEngineLoaded()) << "nothing at start-up loads the web engine";
    const qint64 before = residentKiB();

    openPage(servePage("/dev/page/plain", "<title>Plain</title><p>plain</p>"));
    ASSERT_TRUE(titleBecomes("Plain"));
    EXPECT_TRUE(webEngineLoaded());
    // A page without a background of its own is drawn on the light colour of the title bar
    // above it, not on the app's (dark) page.
    EXPECT_EQ(webView()->property("backgroundColor").value<QColor>(),
              find("webViewTitleBar")->property("color").value<QColor>());
    const qint64 after = residentKiB();
    RecordProperty("rss_before_kib", QString::number(before).toStdString());
    RecordProperty("rss_with_page_kib", QString::number(after).toStdString());
    std::printf("resident memory: %lld KiB before the page, %lld KiB with it\n",
                static_cast<long long>(before), static_cast<long long>(after));
}

TEST_F(CommercePaymentE2eTest, APlanPaidInTheWebViewEndsInSuccessAndTheNewPlan) {
    // Only the page's own "Pay" marks this payment paid.
    devbackend::setPaymentOutcome(app.backend, devbackend::PaymentOutcome::never);
    roadToThePaymentPage();
    EXPECT_FALSE(purchase.isPolling()) << "the poll starts once the page is closed";

    runScript("document.getElementById('pay').click()");
    ASSERT_TRUE(titleBecomes("Paid"));
    const int reloadsBefore = requestsTo("GET", "/subscription");
    click(find("webViewBack"));
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() != "/webview"; }));
    EXPECT_TRUE(waitUntil([&] { return requestsTo("GET", "/subscription") > reloadsBefore; }))
        << "back reloads at once";
    ASSERT_TRUE(waitForTopPopup(PopupNames::kSubscriptionSuccessPopup));
    EXPECT_EQ(info.state().plan->callback, "legend365days") << "the subscription is refreshed";
}

// Where the engine cannot start (as root with its sandbox on) it would end the whole program.
class EngineThatCannotStart : public WebEngineCheck {
public:
    QString blocker() const override { return QStringLiteral("no engine here"); }
};

TEST_F(CommercePaymentE2eTest, WhereTheEngineCannotStartThePaymentGoesToTheBrowserAndIsPolled) {
    EngineThatCannotStart noEngine;
    seams.use<WebEngineCheck>(noEngine);
    devbackend::setPaymentOutcome(app.backend, devbackend::PaymentOutcome::paid);
    roadToThePaymentLink();
    ASSERT_TRUE(
        waitUntil([&] { return purchase.isPolling() || purchase.state().isPurchaseSuccess; }));
    ASSERT_TRUE(purchase.state().paymentUrl || purchase.state().isPurchaseSuccess);
    EXPECT_EQ(launched.size(), 1);
    EXPECT_TRUE(launched.value(0).contains("/pay/")) << launched.join(' ').toStdString();
    EXPECT_EQ(webView(), nullptr) << "the engine was never asked to start";
    ASSERT_TRUE(waitUntil([&] { return topPopup() == PopupNames::kSubscriptionSuccessPopup; }));
    EXPECT_EQ(info.state().plan->callback, "legend365days");
    // The success popup's "Continue" leads home, where the app run's start-up then runs: both
    // are over before the next page opens, or they would replace it.
    ASSERT_TRUE(waitFor("subscriptionSuccessContinueButton"));
    click(find("subscriptionSuccessContinueButton"));
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == "/home"; }));
    ASSERT_TRUE(testsupport::finishHomeStartUp(router));

    // No browser takes the page either: the page says so, and going back closes it.
    launched.clear();
    launcher.onLaunch = [](const QUrl&) { return false; };
    router.go("/settings");
    router.push("/webview", QStringLiteral("https://pay.vovezaz.test/pay/x"));
    ASSERT_TRUE(waitFor("webViewUnavailable"));
    EXPECT_EQ(find("webViewProgress"), nullptr);
    EXPECT_EQ(webView(), nullptr);
    click(find("webViewBack"));
    EXPECT_TRUE(waitUntil([&] { return router.currentLocation() == "/settings"; }));
}

TEST_F(CommercePaymentE2eTest, APageClosedBeforePayingEndsThePollWithoutSuccess) {
    devbackend::setPaymentOutcome(app.backend, devbackend::PaymentOutcome::never);
    roadToThePaymentPage();
    click(find("webViewBack"));
    ASSERT_TRUE(waitUntil([&] { return purchase.isPolling(); }));
    // The poll asks every 2 s for at most 180 s.
    for (int second = 0; second < 200 && purchase.isPolling(); ++second) {
        clock().advance(1s);
        // Each question is answered before the clock moves on, however busy the machine.
        waitUntil([] { return HttpClient::activeTransfers() == 0; });
        testsupport::runUntilIdle();
    }
    EXPECT_FALSE(purchase.isPolling());
    EXPECT_GT(requestsTo("GET", "/payment/status/"), 50);
    EXPECT_NE(topPopup(), PopupNames::kSubscriptionSuccessPopup);
    EXPECT_FALSE(purchase.state().isPurchaseSuccess);
    EXPECT_NE(info.state().plan->callback, "legend365days") << "nothing was bought";
}

TEST_F(CommercePaymentE2eTest, PromoCodeSuccessThenFailureEachShowsItsOwnResult) {
    router.go("/subscription_desktop");
    ASSERT_TRUE(waitFor("enterPromocodeButton"));
    const auto openEntry = [&] {
        click(find("enterPromocodeButton"));
        ASSERT_TRUE(waitFor("promocodeInput"));
        QQuickItem* field = find("promocodeInput")->property("field").value<QQuickItem*>();
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus();
        ASSERT_TRUE(waitUntil([&] { return find("promocodeApplyButton") != nullptr; }));
    };
    const int reloads = requestsTo("GET", "/subscription");

    openEntry();
    click(find("promocodeApplyButton"));
    pass(100ms);
    EXPECT_EQ(requestsTo("POST", "/promocode/apply"), 0) << "an empty field sends nothing";

    typeText(devbackend::fake::kPromoCode);
    click(find("promocodeApplyButton"));
    ASSERT_TRUE(waitUntil([&] { return subscriptionPane() == PopupNames::kApplyPromocodePopup; }));
    EXPECT_EQ(subscriptionPaneArguments().value("mode"), "youUsedGiftPromocode");
    ASSERT_TRUE(waitUntil([&] { return !promocodes.state().isLoading; }));
    pass(200ms);
    EXPECT_EQ(requestsTo("GET", "/subscription"), reloads + 1) << "one reload after a success";

    // Back to the entry for another code, which was used before.
    sl.get<AdaptiveScreenCubit>().resetSubscriptionWidget();
    openEntry();
    typeText(devbackend::fake::kUsedPromoCode);
    click(find("promocodeApplyButton"));
    ASSERT_TRUE(waitUntil(
        [&] { return subscriptionPaneArguments().value("mode") == "errorAlreadyAppliedPromo"; }));
    pass(300ms);
    EXPECT_EQ(subscriptionPaneArguments().value("mode"), "errorAlreadyAppliedPromo")
        << "the failure stays; the earlier success is not shown again";
    EXPECT_FALSE(promocodes.state().isError) << "the error flag is reset";
    EXPECT_EQ(requestsTo("GET", "/subscription"), reloads + 1) << "a failure reloads nothing";
}

TEST_F(CommercePaymentE2eTest, TheApplyButtonFollowsTheFieldsFocus) {
    router.go("/subscription_desktop");
    ASSERT_TRUE(waitFor("enterPromocodeButton"));
    click(find("enterPromocodeButton"));
    ASSERT_TRUE(waitFor("promocodeInput"));
    EXPECT_EQ(find("promocodeApplyButton"), nullptr) << "idle: no button";
    QQuickItem* field = find("promocodeInput")->property("field").value<QQuickItem*>();
    field->forceActiveFocus();
    ASSERT_TRUE(waitUntil([&] { return find("promocodeApplyButton") != nullptr; }));
    typeText("SPRING");
    find("enterPromocodeButton")->forceActiveFocus();
    EXPECT_TRUE(waitUntil([&] { return find("promocodeApplyButton") == nullptr; }))
        << "text left in the field keeps no button without focus";
}

TEST_F(CommercePaymentE2eTest, DevicePermissionsAreRefusedWithoutAsking) {
    openPage(servePage("/dev/page/camera",
                       "<title>Camera</title><script>"
                       "navigator.mediaDevices.getUserMedia({video: true}).then("
                       "() => { document.title = 'camera:granted'; },"
                       "e => { document.title = 'camera:' + e.name; });</script>"));
    ASSERT_TRUE(titleBecomes("camera:NotAllowedError")) << pageTitle().toStdString();
    EXPECT_TRUE(topPopup().isEmpty()) << "no question was asked";
}

TEST_F(CommercePaymentE2eTest, NotificationsAreAskedForAndGrantedOnlyWhenAllowed) {
    const QByteArray page =
        "<title>Ask</title><script>function ask() { Notification.requestPermission().then("
        "r => { document.title = 'notifications:' + r; }); }</script>";
    openPage(servePage("/dev/page/notifications", page));
    ASSERT_TRUE(titleBecomes("Ask"));
    runScript("ask()");
    ASSERT_TRUE(waitForTopPopup(PopupNames::kWebViewPermissionPopup));
    ASSERT_TRUE(waitFor("webViewPermissionFeature"));
    EXPECT_TRUE(textOf(find("webViewPermissionFeature")).startsWith("Requested: notifications"))
        << textOf(find("webViewPermissionFeature")).toStdString();
    click(find("webViewPermissionAllow"));
    EXPECT_TRUE(titleBecomes("notifications:granted")) << pageTitle().toStdString();
}

TEST_F(CommercePaymentE2eTest, ClosingThePermissionQuestionRefuses) {
    openPage(servePage("/dev/page/notifications",
                       "<title>Ask</title><script>function ask() { "
                       "Notification.requestPermission().then("
                       "r => { document.title = 'notifications:' + r; }); }</script>"));
    ASSERT_TRUE(titleBecomes("Ask"));
    runScript("ask()");
    ASSERT_TRUE(waitForTopPopup(PopupNames::kWebViewPermissionPopup));
    router.pop();
    EXPECT_TRUE(titleBecomes("notifications:denied")) << pageTitle().toStdString();
}

TEST_F(CommercePaymentE2eTest, APageThatOpensWindowsStaysAlone) {
    const qsizetype windows = QGuiApplication::topLevelWindows().size();
    openPage(servePage("/dev/page/popup",
                       "<title>Opener</title><a id='link' target='_blank' href='/dev/page/popup'>"
                       "more</a><script>function open2() { const w = window.open('/pay/x');"
                       "document.getElementById('link').click();"
                       "document.title = 'opened:' + (w === null ? 'none' : 'window'); }"
                       "</script>"));
    ASSERT_TRUE(titleBecomes("Opener"));
    runScript("open2()");
    ASSERT_TRUE(titleBecomes("opened:none"));
    pass(500ms);
    EXPECT_EQ(QGuiApplication::topLevelWindows().size(), windows);
    EXPECT_EQ(router.currentLocation(), "/webview");
    EXPECT_EQ(router.stack().size(), 2) << "no other page or popup";
}

TEST_F(CommercePaymentE2eTest, APageThatFailsToLoadOrIsNoWebAddressClosesTheRoute) {
    router.go("/settings");
    router.push("/webview", QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_TRUE(waitUntil([&] { return router.currentLocation() == "/settings"; }));

    router.push("/webview", QStringLiteral("file:///etc/hostname"));
    EXPECT_TRUE(waitUntil([&] { return router.currentLocation() == "/settings"; }));
}

TEST_F(CommercePaymentE2eTest, AnUntitledPageLeavesTheBarBlankAndBackReloads) {
    signIn();
    router.go("/settings");
    openPage(servePage("/dev/page/untitled", "<p>no title</p>"));
    ASSERT_TRUE(waitUntil(
        [&] { return !webView()->property("loading").toBool() && !pageTitle().isEmpty(); }));
    pass(200ms);
    EXPECT_EQ(titleBar(), " ");
    const int reloads = requestsTo("GET", "/subscription");
    click(find("webViewBack"));
    ASSERT_TRUE(waitUntil([&] { return router.currentLocation() == "/settings"; }));
    EXPECT_TRUE(waitUntil([&] { return requestsTo("GET", "/subscription") == reloads + 1; }))
        << "going back reloads the subscription even when nothing was paid";
}

}  // namespace
