// The error, notice and update popups in the app's router view over the whole app logic (the
// local backend with its support chat, the stand-in core): what each shows, what its buttons
// do, and how it closes.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <memory>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/permissions_service.h"
#include "core/utils/services/popup_requester.h"
#include "data/models/config_model.h"
#include "data/models/notification_model.h"
#include "function_link_launcher.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/google_play_purchase_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/update/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/common_widgets/popup/common_popup_actions.h"
#include "presentation/common_widgets/popup/notification_popup_flow.h"
#include "presentation/common_widgets/popup/update_popup_flow.h"
#include "presentation/router/app_router.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/tinted_image_provider.h"
#include "pump_until.h"
#include "view_driver.h"
#include "seam_guard.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using testsupport::pumpUntil;
using testsupport::runUntilIdle;

namespace {

// The tests pass this one pattern to both setStall() and setReply(), so the route that is held
// back is also the one that gets the failing answer. The parts in braces are left unfilled here,
// and postedWith() compares only the end of a recorded path.
const QString kMessagesPath = QStringLiteral(
    "/chat/public/api/v1/inboxes/{inbox}/contacts/{contact}/conversations/{conversation}/"
    "messages");

// The app's router view with the root screen's reactions (a failed store purchase opens the
// payment error popup), over a quiet page.
const QByteArray kGround = R"(
import QtQuick
import QtQuick.Window
import VoveZaz
Window {
    width: 800; height: 652; visible: true
    RouterView { anchors.fill: parent }
    RootScreenFlow {}
}
)";

using testsupport::findVisible;

// Every test gets its own app logic, QML engine and window. A test opens a popup through open(),
// presses its buttons with the ViewDriver helpers, and then judges the outcome from three records:
// the router's stack, the requests the local backend has seen, and the links collected in
// `launched`. A negative check ("nothing more happened") comes after runUntilIdle(), because a
// late effect would otherwise slip past it.
class CommonPopupsTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    // The order matters: the chat address and the link launcher are set before any page exists,
    // the engine is prepared before the component is compiled, and the route is changed last, when
    // there is a window to show it. Members are initialised before this body runs, so the backend
    // already has its base URL here.
    CommonPopupsTest() {
        // The support chat on the local backend.
        QJsonObject settings =
            QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
        // Replaces a single key and keeps the other compiled settings as they are.
        settings.insert(QStringLiteral("CHAT_LINK"), app.backend.baseUrl() + "/chat");
        ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
        // Only records the address. Returning true reports a successful launch to the caller.
        launcher.onLaunch = [this](const QUrl& url) {
            launched << url.toString();
            return true;
        };
        seams.use<LinkLauncher>(launcher);

        // The import path has to be known before setData(), which compiles the text and resolves
        // `import VoveZaz`, and the image provider before create(), when items start to load their
        // pictures.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        installTintedImageProvider(engine);
        // The connection has no context object, so it lasts as long as the engine. That is why
        // `warnings` is declared before `engine`: the list outlives whatever the engine still
        // reports while it is destroyed.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& e : errors) warnings << e.toString();
        });
        QQmlComponent component(&engine);
        // The URL only names the inline text, for messages and for resolving relative paths; the
        // content comes from kGround.
        component.setData(kGround, QUrl(QStringLiteral("qrc:/test/popup_ground.qml")));
        // create() is called without a parent, so the window belongs to this pointer. The cast
        // gives null both when the text did not compile and when its root is no window;
        // errorString() then tells the first case from the second.
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_NE(window, nullptr) << component.errorString().toStdString();
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
        drive(window.get());
        // Leaves FaqScreen as the only entry of the stack. Many tests rely on this and compare
        // stackNames() with just that name to show that everything above it has closed.
        router.go(QStringLiteral("/faq"));
        runUntilIdle();
    }
    ~CommonPopupsTest() override {
        // The window goes first, while the services its pages are bound to still exist; `app` is
        // destroyed only after this body. The warnings are checked last, so a QML warning raised
        // at any time since the window was built, teardown included, fails a test whose own checks
        // all passed.
        window.reset();
        // A request still out when the app logic goes would resume into it later.
        app.backend.reset();
        EXPECT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }

    void open(const QString& name, const QVariantMap& arguments = {},
              const PopupOptions& options = {}) {
        // Waits for the entry to reach the top of the stack, then lets the event loop settle so
        // that the caller can look up items. The wait looks only at the name: if a popup of the
        // same name is still on top, it is satisfied at once, so a loop has to close the old one
        // first. A failed assertion here leaves only this helper, not the test that called it.
        sl.get<PopupRequester>().request(name, arguments, options.toVariantMap(), false);
        ASSERT_TRUE(pumpUntil([&] { return topName() == name; }));
        runUntilIdle();
    }
    // Ordered from the bottom page to the topmost popup.
    QStringList stackNames() const {
        QStringList names;
        for (const RouterEntry& entry : router.stack()) names << entry.routeName;
        return names;
    }
    // Needs a stack that is not empty, which the page opened in the constructor provides.
    QString topName() const { return router.stack().last().routeName; }
    // A click on the dimmed page beside the dialog (below the title bar, which is not dimmed).
    void clickOutside() { clickAt(QPoint(8, 100)); }
    // The item must be on screen, as the result of find() is used directly. A property that does
    // not exist reads as an empty string, not as an error.
    QString textOf(const char* name) { return find(name)->property("shownText").toString(); }
    // Messages posted to support whose body holds `text`.
    int postedWith(const QString& text) const {
        // Counts what the backend has recorded since its last reset or clear. The body is searched
        // as raw UTF-8 bytes, so the phrase has to be one that the encoding of the message leaves
        // unchanged, such as plain capital letters and spaces.
        int count = 0;
        for (const auto& request : app.backend.requests())
            if (request.method == u"POST" && request.path.endsWith(u"/messages") &&
                request.body.contains(text.toUtf8()))
                ++count;
        return count;
    }
    int readMarks() const {
        // The total covers the whole record, so callers clear the requests before the action whose
        // marks they want to count.
        int count = 0;
        for (const auto& request : app.backend.requests())
            if (request.method == u"PUT" && request.path.startsWith(u"/notifications/")) ++count;
        return count;
    }

    // Declared first, so it is built before `router` and the tests ask the service locator for
    // anything, and destroyed after the window and the engine.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    testsupport::FunctionLinkLauncher launcher;
    QStringList launched;
    // Declared after `launcher`, so the guard is destroyed before the object it was given.
    testsupport::SeamGuard seams;
    AppRouter& router = sl.get<AppRouter>();
    QStringList warnings;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
};

// ---- send logs ----------------------------------------------------------------------------

TEST_F(CommonPopupsTest, SendLogsTurnsBusyAtOnceSendsOnceThenShowsTheResult) {
    // The send button of the server error popup is present only for the configuration named
    // "default"; ServerErrorOffersLogsForTheBuiltInConfigurationElseItsReset below covers the
    // other names.
    const ConfigModel builtIn{.testName = QStringLiteral("default")};
    const struct {
        QString popup;
        QVariantMap arguments;
        const char* button;
        // The phrase expected in the posted body. The first popup receives it as an argument; the
        // second is given only a configuration and has to supply the phrase itself.
        QString logText;
    } popups[] = {
        {PopupNames::kErrorWithLogsPopup,
         {{"title", "Connection error"},
          {"message", "Please try again or select other server"},
          {"logText", "CONNECTION ERROR"}},
         "errorWithLogsSend",
         "CONNECTION ERROR"},
        {PopupNames::kServerErrorPopup,
         {{"config", QVariant::fromValue(builtIn)}},
         "serverErrorSend",
         "SERVER ERROR"},
    };
    for (const auto& p : popups) {
        for (const bool fails : {false, true}) {
            SCOPED_TRACE(p.popup.toStdString() + (fails ? " failing" : " delivered"));
            // Both rounds of a popup post the same phrase, so without a fresh record the failing
            // round would count 2 messages instead of 1. It also starts each round without the
            // stall and the reply set up by the one before.
            app.backend.reset();
            // Holding the answer back keeps the busy state in place for the second press. An
            // immediate answer could close the popup between the two clicks.
            app.backend.setStall(kMessagesPath);
            if (fails)
                app.backend.setReply("POST", kMessagesPath,
                                     devbackend::Reply::json(QJsonObject{{"detail", "down"}}, 500));
            open(p.popup, p.arguments);
            QQuickItem* send = find(p.button);
            ASSERT_NE(send, nullptr);
            EXPECT_FALSE(send->property("isLoading").toBool());

            click(send);
            // Busy before anything came back, so the second press meets the ring.
            EXPECT_TRUE(send->property("isLoading").toBool());
            click(send);
            // Once a request is held at the backend, the send is known to be under way, so the
            // next check really looks at the popup during the sending and not before it.
            ASSERT_TRUE(pumpUntil([&] { return app.backend.stalledCount() > 0; }));
            EXPECT_EQ(topName(), p.popup) << "open while the logs go out";

            app.backend.setStall(kMessagesPath, false);
            const QString expected = fails ? PopupNames::kCrashreportSendErrorPopup
                                           : PopupNames::kCrashreportSendSuccessPopup;
            // Releasing the stall lets the prepared answer through: the failing round gets status
            // 500 and must end in the error popup, the other in the success popup.
            ASSERT_TRUE(pumpUntil([&] { return topName() == expected; }))
                << stackNames().join(", ").toStdString();
            EXPECT_FALSE(stackNames().contains(p.popup)) << "closed before the result shows";
            // Gives a second send, had the second press started one, the time to arrive before the
            // messages are counted.
            runUntilIdle();
            EXPECT_EQ(postedWith(p.logText), 1) << "one send for two presses";
            // Takes the result popup off, so the next round starts from the FAQ page again.
            router.pop();
            runUntilIdle();
        }
    }
}

TEST_F(CommonPopupsTest, APopupClosedWhileSendingShowsNothingAfterwards) {
    // The stall creates the situation under test: the message has left but has no answer yet when
    // the popup is closed.
    app.backend.setStall(kMessagesPath);
    open(PopupNames::kErrorWithLogsPopup, {{"title", "No Internet connection"},
                                           {"message", "Please check your internet connection"},
                                           {"logText", "NETWORK ERROR"}});
    click(find("errorWithLogsSend"));
    ASSERT_TRUE(pumpUntil([&] { return app.backend.stalledCount() > 0; }));
    // This closes the popup because open() was called with default options, and a send in progress
    // does not prevent it.
    clickOutside();
    ASSERT_TRUE(pumpUntil([&] { return topName() == "FaqScreen"; }));

    app.backend.setStall(kMessagesPath, false);
    ASSERT_TRUE(pumpUntil([&] { return postedWith("NETWORK ERROR") == 1; }));
    // The answer has been released, so a result popup would appear during this wait. The exact
    // comparison afterwards proves that none did.
    runUntilIdle();
    EXPECT_EQ(stackNames(), QStringList{"FaqScreen"});
}

// ---- server error ---------------------------------------------------------------------------

TEST_F(CommonPopupsTest, ServerErrorOffersLogsForTheBuiltInConfigurationElseItsReset) {
    const struct {
        QString testName;
        bool custom;
    } cases[] = {{"default", false}, {"reality-nl-2", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.testName.toStdString());
        open(PopupNames::kServerErrorPopup,
             {{"config", QVariant::fromValue(ConfigModel{.testName = c.testName})}});
        // Comparing presence with the flag checks both directions in one line. For "default" the
        // send and OK buttons must exist and the restore button must not; for "reality-nl-2" it is
        // the reverse.
        EXPECT_EQ(find("serverErrorSend") != nullptr, !c.custom);
        EXPECT_EQ(find("serverErrorOk") != nullptr, !c.custom);
        EXPECT_EQ(find("serverErrorRestore") != nullptr, c.custom);
        if (c.custom) {
            // Looked up by hand instead of through textOf(), so that a missing label fails an
            // assertion before it is used.
            QQuickItem* name = findVisible(window->contentItem(), "serverErrorConfigName");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->property("shownText").toString(), c.testName);
            // Closes at once; the reset finishes behind it.
            click(find("serverErrorRestore"));
            EXPECT_EQ(topName(), "FaqScreen");
        } else {
            click(find("serverErrorOk"));
            ASSERT_TRUE(pumpUntil([&] { return topName() == "FaqScreen"; }));
        }
        // After a restore, work may still be running behind the closed popup; it has to settle
        // before the next case opens the same popup.
        runUntilIdle();
    }
}

// ---- payment error ----------------------------------------------------------------------------

TEST_F(CommonPopupsTest, StoreRetryGoesBackToThePaymentMethodChoiceInsteadOfFailingAgain) {
    // The popup is opened directly, with no store purchase behind it. RootScreenFlow in the test
    // window opens this same popup when a store purchase fails, so a retry that started a purchase
    // which failed would bring it back onto the stack compared below.
    open(PopupNames::kErrorPaymentPopup, {{"paymentMethod", "google"}});
    click(find("errorPaymentRetry"));
    ASSERT_TRUE(pumpUntil([&] { return topName() == PopupNames::kSelectPaymentMethodPopup; }));
    runUntilIdle();
    // No failed store purchase, so the payment error does not come back.
    EXPECT_EQ(stackNames(), (QStringList{"FaqScreen", PopupNames::kSelectPaymentMethodPopup}));
    EXPECT_FALSE(sl.get<GooglePlayPurchaseCubit>().state().purchaseError.has_value());
}

TEST_F(CommonPopupsTest, RetryOfAWebPaymentAsksForANewLinkWithTheSameProvider) {
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    // The retry needs a product to buy again. The plans are loaded first because that is what
    // fills selectedPlan, and the selected plan is then recorded as the purchased product.
    awaitTask(purchase.initializeSubscriptionPlan());
    ASSERT_TRUE(purchase.state().selectedPlan.has_value());
    awaitTask(purchase.setPurchasedProduct(*purchase.state().selectedPlan));
    // Drops the requests made while preparing, so a create request found later can only come from
    // the retry.
    app.backend.clearRequests();

    open(PopupNames::kErrorPaymentPopup, {{"paymentMethod", "stripe"}});
    click(find("errorPaymentRetry"));
    // Checked without pumping the event loop: the popup has to be gone by the time the click
    // returns, before any link arrives.
    EXPECT_NE(topName(), PopupNames::kErrorPaymentPopup);
    ASSERT_TRUE(pumpUntil(
        [&] { return !app.backend.requests("POST", "/payment/stripe/create").isEmpty(); }));
    EXPECT_FALSE(stackNames().contains(PopupNames::kSelectPaymentMethodPopup));
}

// The payment method reaches the popup as text, like the "stripe" argument above. A bare name and
// one with the "PaymentService." prefix give the same kind of result, while empty or unknown text
// gives std::nullopt rather than some default provider.
TEST(PaymentServiceNames, ProviderNamesAreReadWithOrWithoutTheirPrefix) {
    EXPECT_EQ(CommonPopupActions::paymentServiceFrom("google"), PaymentService::google);
    EXPECT_EQ(CommonPopupActions::paymentServiceFrom("PaymentService.sbp"), PaymentService::sbp);
    EXPECT_EQ(CommonPopupActions::paymentServiceFrom("russianCard"), PaymentService::russianCard);
    EXPECT_EQ(CommonPopupActions::paymentServiceFrom(""), std::nullopt);
    EXPECT_EQ(CommonPopupActions::paymentServiceFrom("paypal"), std::nullopt);
}

// ---- notification -----------------------------------------------------------------------------

NotificationModel notification(qint64 id, std::optional<QString> buttonUrl,
                               bool isClickMandatory = false) {
    // The two languages get different texts so that a test can tell which one is shown. No button
    // label and no picture are set: tests that want them add them, and the others see the fixed
    // label.
    NotificationModel model;
    model.id = id;
    model.messageEn = QStringLiteral("New servers");
    model.messageRu = QStringLiteral("Новые серверы");
    model.buttonUrl = std::move(buttonUrl);
    model.isClickMandatory = isClickMandatory;
    return model;
}

TEST(NotificationLinks, OnlyHttpsAddressesWithAHostAreOpenable) {
    const struct {
        QVariant url;
        bool openable;
    } cases[] = {
        {"https://vovezaz.example/news?id=3", true},
        {"HTTPS://vovezaz.example/", true},
        {" https://vovezaz.example/ ", true},
        {"http://vovezaz.example/", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"tg://resolve?domain=vovezaz", false},
        {"mailto:help@vovezaz.example", false},
        {"https://", false},
        {"https:relative/path", false},
        {"vovezaz.example/news", false},
        {"", false},
        {QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toString().toStdString());
        EXPECT_EQ(NotificationPopupFlow::isOpenableLink(c.url), c.openable);
    }
}

TEST_F(CommonPopupsTest, TheButtonOpensOnlyAnHttpsLinkAndClosesEitherWay) {
    const struct {
        std::optional<QString> url;
        QStringList opened;
    } cases[] = {
        {QStringLiteral("https://vovezaz.example/news"), {"https://vovezaz.example/news"}},
        {QStringLiteral("http://vovezaz.example/news"), {}},
        {QStringLiteral("file:///C:/Windows/System32/cmd.exe"), {}},
        {std::nullopt, {}},
    };
    // Raised before each use, so the four cases carry the ids 11 to 14 and no case reuses a
    // notification that an earlier one has marked read.
    qint64 id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.value_or("(none)").toStdString());
        launched.clear();
        app.backend.clearRequests();
        const NotificationModel model = notification(++id, c.url, true);
        // With clicks outside refused, it is the button press that closes the popup in each case.
        PopupOptions options;
        options.isDismissible = false;
        open(PopupNames::kNotificationPopup, {{"notification", QVariant::fromValue(model)}},
             options);
        EXPECT_EQ(textOf("notificationMessage"), "New servers");
        // No label of its own: the fixed one.
        EXPECT_EQ(find("notificationButton")->property("shownText").toString(), "CONTINUE");
        EXPECT_EQ(find("notificationPicture"), nullptr);
        click(find("notificationButton"));
        ASSERT_TRUE(pumpUntil([&] { return topName() == "FaqScreen"; }));
        // A link that is not opened still counts as a press: the popup closes and the notification
        // is marked read just as for the https address.
        ASSERT_TRUE(pumpUntil([&] { return readMarks() == 1; }));
        // The comparison below also has to prove that nothing was launched for the last three
        // cases, so a late launch gets its chance first.
        runUntilIdle();
        EXPECT_EQ(launched, c.opened);
    }
}

// A friend's subscription notice names its own days: the picture never claims another figure
// beside it; the app's own text (14 days) keeps the "+14" picture.
TEST_F(CommonPopupsTest, TheReferralPictureNeverContradictsTheNoticesFigure) {
    // Both language texts name 7 days, a figure that differs from the 14 in the "+14" picture, so
    // showing that picture here would be a visible contradiction.
    NotificationModel notice = notification(41, std::nullopt);
    notice.messageEn = QStringLiteral("Your friend used your code: +7 days");
    notice.messageRu = QStringLiteral("Ваш друг применил ваш код: +7 дней");
    const struct {
        const char* name;
        QVariantMap arguments;
        bool plus14;
    } cases[] = {
        {"notice",
         {{"mode", "friendSubscribed"},
          {"isHtml", true},
          {"notification", QVariant::fromValue(notice)}},
         false},
        {"own text", {{"mode", "friendSubscribed"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(QStringLiteral("ApplyPromocodePopup"), c.arguments);
        QQuickItem* picture = find("applyPromocodePicture");
        ASSERT_NE(picture, nullptr);
        // The source is read from the first child of the named item, so that child must exist.
        ASSERT_FALSE(picture->childItems().isEmpty());
        const QString source = picture->childItems().first()->property("source").toString();
        // Without this check the "notice" case would pass with no picture at all, since an empty
        // source does not contain "plus_14" either.
        EXPECT_FALSE(source.isEmpty());
        EXPECT_EQ(source.contains(QStringLiteral("plus_14")), c.plus14) << source.toStdString();
        router.pop();
        // The next case opens a popup of the same name, and open() would take the old one for the
        // new one if it were still on top.
        ASSERT_TRUE(pumpUntil([&] { return topName() != QStringLiteral("ApplyPromocodePopup"); }));
    }
}

TEST_F(CommonPopupsTest, ClosingMarksReadUnlessThePressIsDemanded) {
    // Not demanded: a click outside closes it and marks it read.
    open(PopupNames::kNotificationPopup,
         {{"notification", QVariant::fromValue(notification(21, std::nullopt))}});
    // Cleared after opening, so the single mark expected below stems from the closing and not from
    // showing the popup.
    app.backend.clearRequests();
    clickOutside();
    ASSERT_TRUE(pumpUntil([&] { return topName() == "FaqScreen"; }));
    ASSERT_TRUE(pumpUntil([&] { return readMarks() == 1; }));

    // Demanded: the opener refuses clicks outside, and only the press marks it.
    PopupOptions options;
    options.isDismissible = false;
    open(PopupNames::kNotificationPopup,
         {{"notification", QVariant::fromValue(notification(22, std::nullopt, true))}}, options);
    app.backend.clearRequests();
    clickOutside();
    // Both checks that follow expect nothing to have happened, so the refused click is given time
    // to have an effect.
    runUntilIdle();
    EXPECT_EQ(topName(), PopupNames::kNotificationPopup);
    EXPECT_EQ(readMarks(), 0);
    click(find("notificationButton"));
    ASSERT_TRUE(pumpUntil([&] { return readMarks() == 1; }));
    // The press marks the notification and also closes the popup, and closing alone marks one
    // read, as the first half shows. Waiting before the second count proves that the two together
    // still send only one mark.
    runUntilIdle();
    EXPECT_EQ(readMarks(), 1);
}

TEST_F(CommonPopupsTest, TheSheetFollowsTheLanguageWhileOpen) {
    NotificationModel model = notification(31, std::nullopt);
    // Only the English label is set, which leaves the Russian side without one. "Show" is expected
    // as "SHOW" because shownText holds the label in capitals.
    model.buttonTextEn = QStringLiteral("Show");
    open(PopupNames::kNotificationPopup, {{"notification", QVariant::fromValue(model)}});
    EXPECT_EQ(textOf("notificationButton"), "SHOW");
    // Index 1 is Russian here. The popup is not reopened: its message, button and heading all have
    // to change in place.
    awaitTask(sl.get<LanguageCubit>().setLanguage(1));
    EXPECT_TRUE(pumpUntil([&] { return textOf("notificationMessage") == "Новые серверы"; }));
    // No Russian label: the fixed one.
    EXPECT_EQ(find("notificationButton")->property("shownText").toString(), "ПРОДОЛЖИТЬ");
    EXPECT_EQ(textOf("notificationHeading"), "Важная информация");
}

// The dialog shows the sheet without padding and clips it only to a square, so the sheet and
// its picture round their own corners: 24 at the top, the dialog's 12 at the bottom.
TEST_F(CommonPopupsTest, TheSheetAndItsPictureHaveRoundCorners) {
    // One solid colour makes every point of the picture comparable with a single value, and PNG
    // keeps that value exactly because it is lossless.
    QImage red(320, 180, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    QByteArray png;
    {
        // The inner scope closes the buffer before `png` is handed to a model.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(red.save(&buffer, "PNG"));
    }
    for (const bool withPicture : {false, true}) {
        SCOPED_TRACE(withPicture ? "picture" : "text only");
        NotificationModel model = notification(withPicture ? 41 : 42, std::nullopt);
        if (withPicture) model.imageBytes = png;
        PopupOptions options;
        // Without padding the sheet reaches the edge of the dialog, so its own corners are the
        // ones that show.
        options.customPadding = QMarginsF(0, 0, 0, 0);
        open(PopupNames::kNotificationPopup, {{"notification", QVariant::fromValue(model)}},
             options);
        QQuickItem* frame = find(QStringLiteral("popupFrame"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(find(QStringLiteral("notificationPicture")) != nullptr, withPicture);
        // One grab serves all the checks of a round. The points are computed in scene coordinates
        // but read as image pixels, so the two must have the same scale.
        const QImage shown = window->grabWindow();
        const QRect box =
            frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).toRect();
        const QColor sheet = sl.get<AppTheme>().theme().primaryColor;
        const auto at = [&](int x, int y) { return shown.pixelColor(x, y); };
        // Just inside each corner lies what is behind the dialog, not the sheet or picture.
        const QColor topLeft = at(box.left() + 2, box.top() + 2);
        // At the bottom the radius is 12. QRect::bottom() is the last row inside the box, so this
        // pixel is the second from each edge: 10.5 from the arc's centre in each direction, about
        // 14.8 in all, and so just outside the curve.
        const QColor bottomLeft = at(box.left() + 1, box.bottom() - 1);
        const QColor bottomRight = at(box.right() - 1, box.bottom() - 1);
        for (const QColor& corner : {topLeft, bottomLeft, bottomRight}) {
            EXPECT_NE(corner, sheet);
            EXPECT_NE(corner, QColor(255, 0, 0));
        }
        // Further in, the sheet (or the picture) is there.
        EXPECT_EQ(at(box.center().x(), box.bottom() - 2), sheet);
        EXPECT_EQ(at(box.center().x(), box.top() + 2), withPicture ? QColor(255, 0, 0) : sheet);
        EXPECT_EQ(at(box.left() + 12, box.top() + 12), withPicture ? QColor(255, 0, 0) : sheet);
        click(find(QStringLiteral("notificationButton")));
        ASSERT_TRUE(pumpUntil([&] { return topName() == "FaqScreen"; }));
    }
}

// ---- kill switch and permission ----------------------------------------------------------------

TEST_F(CommonPopupsTest, ReconnectClosesAtOnceWhileTheConnectionIsMade) {
    open(PopupNames::kKillSwitchPopup);
    // Created after the popup is open, so only state changes from the press onwards are counted.
    // One change is enough for the test: it shows that connecting began, not that it succeeded.
    QSignalSpy vpnChanges(&sl.get<VpnCubit>(), &CubitBase::stateChanged);
    click(find("killSwitchReconnect"));
    // Nothing was awaited before closing.
    EXPECT_EQ(stackNames(), QStringList{"FaqScreen"});
    EXPECT_TRUE(pumpUntil([&] { return vpnChanges.count() > 0; })) << "a connect was started";
}

// The notice says in words what the firewall refused (never its command line), promises no
// connect its "Try again" does not make, and offers the settings.
TEST_F(CommonPopupsTest, TheKillSwitchFailureNoticeSaysWhatFailedAndOffersAWayOn) {
    // The two flags say what is still in force after a failed lift, and each combination has its
    // own sentence. A refused block is the opposite case: nothing is blocked, there is nothing to
    // lift again, and the button merely acknowledges.
    const struct {
        const char* what;
        QVariantMap arguments;
        const char* title;
        const char* says;
        const char* primary;
    } cases[] = {
        {"rules stay",
         {{"kind", "lift"}, {"rulesStay", true}, {"ipv6Off", false}},
         "The kill switch could not lift the block",
         "refused to remove the kill switch's rules, so",
         "Try again"},
        {"only IPv6 stays off",
         {{"kind", "lift"}, {"rulesStay", false}, {"ipv6Off", true}},
         "The kill switch could not lift the block",
         "rules were removed, but IPv6 could not be turned back on",
         "Try again"},
        {"both",
         {{"kind", "lift"}, {"rulesStay", true}, {"ipv6Off", true}},
         "The kill switch could not lift the block",
         "rules and to turn IPv6 back on",
         "Try again"},
        {"the block was refused",
         {{"kind", "block"}},
         "The kill switch could not block the traffic",
         "your internet traffic is not blocked",
         "OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(QStringLiteral("KillSwitchLiftPopup"), c.arguments);
        EXPECT_EQ(textOf("popupHeaderTitle"), c.title);
        const QString text = textOf("killSwitchLiftText");
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
        EXPECT_FALSE(text.contains(u"netsh"));
        EXPECT_FALSE(text.contains(u"will connect")) << "a lift alone connects nothing";
        // Read from `text`, the label as it was given, and not from shownText, which holds
        // capitals for other buttons. The same item serves as "Try again" and as "OK", depending
        // on the kind.
        EXPECT_EQ(find("killSwitchLiftRetry")->property("text").toString(), c.primary);
        click(find("killSwitchLiftRetry"));
        // No wait comes before this check: the press has to close the notice at once for both
        // kinds.
        EXPECT_EQ(stackNames(), QStringList{"FaqScreen"});
    }

    // ipv6Off is left out on purpose of this call, so the notice also has to open when that
    // argument is absent.
    open(QStringLiteral("KillSwitchLiftPopup"), {{"kind", "lift"}, {"rulesStay", true}});
    click(find("killSwitchLiftSettings"));
    EXPECT_TRUE(pumpUntil(
        [&] { return sl.get<AppRouter>().currentLocation() == QStringLiteral("/settings"); }));
}

// Answers "denied" to both permission questions without any system dialog, and counts the requests
// for the settings page instead of opening one.
class SettingsPageFacility : public PermissionFacility {
public:
    QCoro::Task<std::optional<QString>> cameraPermission() override { co_return "denied"; }
    QCoro::Task<std::optional<QString>> cameraPermissionStatus() override { co_return "denied"; }
    QCoro::Task<bool> openAppSettings() override {
        ++opened;
        co_return true;
    }
    int opened = 0;
};

TEST_F(CommonPopupsTest, PermissionSettingsOpensTheSystemPageAndTheRequestStays) {
    SettingsPageFacility facility;
    seams.use<PermissionFacility>(facility);
    open(PopupNames::kPermissionRequiredPopup, {{"title", "Grant access to the camera"},
                                                {"text", "This is required to scan the QR code."},
                                                {"isPermanentlyDenied", true}});
    EXPECT_EQ(textOf("popupHeaderTitle"), "Grant access to the camera");
    EXPECT_EQ(textOf("permissionText"), "This is required to scan the QR code.");
    click(find("permissionSettings"));
    ASSERT_TRUE(pumpUntil([&] { return facility.opened == 1; }));
    // The check after this expects the popup to remain: opening the system page does not mean that
    // the permission was granted, so the request must still be there on return.
    runUntilIdle();
    EXPECT_EQ(topName(), PopupNames::kPermissionRequiredPopup);
}

// The QR page's request names the camera it asks for, in either language, and stands inside
// the page without a close icon of its own: the page's header closes the page.
TEST_F(CommonPopupsTest, TheQrPagesCameraRequestSpeaksOfTheCameraUnderOneCloseIcon) {
    SettingsPageFacility facility;
    seams.use<PermissionFacility>(facility);
    // The Russian entries are word stems, so that they match whichever case ending the sentence
    // uses.
    const struct {
        int language;
        const char* word;
    } cases[] = {{0, "camera"}, {1, "камер"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Finished before the page is opened, so the request is built in the language under test.
        awaitTask(sl.get<LanguageCubit>().setLanguage(c.language));
        router.go(QStringLiteral("/qr"));
        QQuickItem* request = waitFor("scanQrPermission");
        ASSERT_NE(request, nullptr);
        const QString hint =
            findVisible(request, "permissionHint")->property("shownText").toString();
        EXPECT_TRUE(hint.contains(QString::fromUtf8(c.word))) << hint.toStdString();
        EXPECT_FALSE(hint.contains(c.language == 0 ? QStringLiteral("notification")
                                                   : QStringLiteral("уведомлен")));
        // Searched inside the request only, while the next line searches the whole window.
        // Together they show that the one close icon belongs to the page's header and not to the
        // request.
        EXPECT_EQ(findVisible(request, "popupHeaderClose"), nullptr);
        EXPECT_NE(find("screenHeaderClose"), nullptr);
        router.go(QStringLiteral("/faq"));
        // The next round looks for an item of the same name, and waitFor() could otherwise find
        // the one left from this language.
        ASSERT_TRUE(waitGone("scanQrPermission"));
    }
    // Opened on its own for another permission, it keeps the text about notifications.
    awaitTask(sl.get<LanguageCubit>().setLanguage(0));
    // No "text" argument is passed, so the hint is the popup's own default.
    open(QStringLiteral("PermissionRequiredPopup"), {{"title", "Allow notifications"}});
    EXPECT_EQ(textOf("permissionHint"), "Please go to settings and turn on notifications now.");
    EXPECT_NE(find("popupHeaderClose"), nullptr);
}

// ---- update ------------------------------------------------------------------------------------

class UpdatePopupTest : public CommonPopupsTest {
protected:
    // Taken from the service locator after the base fixture has built the app logic, so this is
    // the object whose state the popup follows.
    UpdateAppCubit& update = sl.get<UpdateAppCubit>();

    // Starts from the current state and changes four fields, so others, such as isPopupShown,
    // carry over from one call to the next. The state is put in directly, which lets a test show
    // any download stage without a download.
    void seed(bool loading, int percent, bool error) {
        UpdateAppState state = update.state();
        state.shouldUpdate = true;
        state.isLoadingUpdateFile = loading;
        state.downloadPercentage = percent;
        state.isError = error;
        update.seed(state);
    }
    // As the start sequence opens it: no click outside closes it.
    void openUpdate() {
        PopupOptions options;
        options.isDismissible = false;
        open(PopupNames::kUpdateAppPopup, {}, options);
    }
    QString shownView() {
        // Returns the first of the three names that is found, or an empty string when none is
        // visible.
        for (const char* name : {"updatePrompt", "updateLoading", "updateError"})
            if (find(name)) return QString::fromLatin1(name);
        return {};
    }
    // Looks at the whole stack, so the popup counts as open even when something lies above it.
    bool isOpen() const { return stackNames().contains(PopupNames::kUpdateAppPopup); }
};

// These rules are plain functions of the state and need no window. An error outranks loading,
// because a failed download may still carry the loading flag. A download ends only between two
// states: loading before, then neither loading nor in error. From loading to (not loading, error)
// the popup stays, so that the error can be read.
TEST(UpdatePopupRules, ViewIsErrorThenLoadingThenPromptAndOnlyAStopWithoutErrorCloses) {
    using View = UpdatePopupFlow::View;
    const auto state = [](bool loading, bool error) {
        UpdateAppState s;
        s.isLoadingUpdateFile = loading;
        s.isError = error;
        return s;
    };
    EXPECT_EQ(UpdatePopupFlow::viewFor(state(false, false)), View::Prompt);
    EXPECT_EQ(UpdatePopupFlow::viewFor(state(true, false)), View::Loading);
    EXPECT_EQ(UpdatePopupFlow::viewFor(state(true, true)), View::Error);
    EXPECT_EQ(UpdatePopupFlow::viewFor(state(false, true)), View::Error);

    const struct {
        bool wasLoading, loading, error, closes;
    } edges[] = {
        {true, false, false, true},    // the download stopped cleanly
        {true, false, true, false},    // the installer check failed
        {true, true, false, false},    // still downloading
        {false, false, false, false},  // nothing ran
        {false, true, false, false},   // a download starts
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << e.wasLoading << e.loading << e.error);
        EXPECT_EQ(
            UpdatePopupFlow::endsDownload(state(e.wasLoading, false), state(e.loading, e.error)),
            e.closes);
    }
}

TEST_F(UpdatePopupTest, ShowsOfferDownloadWithEveryPercentAndError) {
    seed(false, 0, false);
    openUpdate();
    EXPECT_EQ(shownView(), "updatePrompt");
    EXPECT_EQ(textOf("popupHeaderTitle"), "A new version of the application is available!");

    // The ends of the range are included because 0 and 100 must both still show the loading view;
    // reaching 100 does not close it. After the first round that view is already up and the wait
    // returns at once, so each new percentage has to show without further pumping.
    for (const int percent : {0, 1, 57, 100}) {
        seed(true, percent, false);
        ASSERT_TRUE(pumpUntil([&] { return shownView() == "updateLoading"; }));
        EXPECT_EQ(textOf("loaderPercent"), QString::number(percent) + "%");
    }
    // A failed download keeps the loading flag; the error wins.
    seed(true, 100, true);
    ASSERT_TRUE(pumpUntil([&] { return shownView() == "updateError"; }));
    EXPECT_EQ(textOf("popupHeaderTitle"), "Failed to download update");
    EXPECT_TRUE(isOpen());
}

TEST_F(UpdatePopupTest, ClicksOutsideAreRefusedInEveryView) {
    seed(false, 0, false);
    openUpdate();
    // The key names this entry of the stack. With it the router can be asked directly to dismiss
    // the popup, which checks the refusal itself as well as the click that leads to it.
    const int key = router.stack().last().key;
    // The three pairs stand for the offer, the running download and the failed download, in that
    // order.
    for (const auto& [loading, error] : {std::pair{false, false}, {true, false}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << loading << error);
        seed(loading, 57, error);
        runUntilIdle();
        clickOutside();
        EXPECT_FALSE(router.dismissPopup(key));
        runUntilIdle();
        EXPECT_TRUE(isOpen());
    }
}

// Opened where a click outside may close it, the popup still refuses while it downloads.
TEST_F(UpdatePopupTest, ARunningDownloadRefusesAClickOutsideThatTheOpenerAllows) {
    // Opened with default options, which allow a click outside, so the refusal can only come from
    // the running download.
    seed(true, 40, false);
    open(PopupNames::kUpdateAppPopup);
    clickOutside();
    runUntilIdle();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(shownView(), "updateLoading");

    // The loading flag stays true and only the error is added. The popup may now be closed, so it
    // is the view shown that decides and not the flag alone.
    seed(true, 40, true);
    ASSERT_TRUE(pumpUntil([&] { return shownView() == "updateError"; }));
    clickOutside();
    ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
}

TEST_F(UpdatePopupTest, ClosesItselfOnlyWhenADownloadStopsWithoutError) {
    // Found with no download running: stays.
    seed(false, 0, false);
    openUpdate();
    // Progress and a failed installer check leave it open.
    seed(true, 0, false);
    // Loading goes from true to false in the next step, but with an error, which does not count as
    // a clean end.
    seed(true, 40, false);
    seed(false, 40, true);
    runUntilIdle();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(shownView(), "updateError");
    // Clearing the error without a download stopping: still open, on the offer.
    seed(false, 40, false);
    runUntilIdle();
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(shownView(), "updatePrompt");
    // A download that stops cleanly closes it.
    seed(true, 90, false);
    // Both states follow each other with no event loop turn between them. The popup must react to
    // each change as it comes: by looking only at the last state it would see no download before
    // or after and stay open.
    seed(false, 90, false);
    ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
    EXPECT_EQ(stackNames(), QStringList{"FaqScreen"});
}

TEST_F(UpdatePopupTest, GoToWebsiteClosesOnceOpensTheSiteAndKeepsThePageBelow) {
    // The state of a failed download: the error is set while the loading flag is still true. The
    // press has to clear both, as the last two checks confirm.
    seed(true, 30, true);
    openUpdate();
    ASSERT_EQ(shownView(), "updateError");
    click(find("updateGoToWebsite"));
    ASSERT_TRUE(pumpUntil([&] { return !launched.isEmpty(); }));
    runUntilIdle();
    // Closing twice would take the FAQ page off as well, so the exact stack shows that one entry
    // was removed.
    EXPECT_EQ(stackNames(), QStringList{"FaqScreen"});
    EXPECT_TRUE(update.state().isPopupShown);
    EXPECT_FALSE(update.state().isError);
    EXPECT_FALSE(update.state().isLoadingUpdateFile);
}

// The progress view's way out: it closes and the holder is no longer downloading.
TEST_F(UpdatePopupTest, TheDownloadsCancelClosesItAndEndsTheDownload) {
    seed(true, 30, false);
    openUpdate();
    ASSERT_EQ(shownView(), "updateLoading");
    EXPECT_EQ(textOf("updateCancelDownload"), "CANCEL");
    click(find("updateCancelDownload"));
    ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
    // Lets the cancelling finish before the state is read, since the popup may be gone from the
    // stack earlier.
    runUntilIdle();
    EXPECT_FALSE(update.state().isLoadingUpdateFile);
    EXPECT_FALSE(update.state().isError);
    EXPECT_EQ(stackNames(), QStringList{"FaqScreen"});
}

TEST_F(UpdatePopupTest, LaterAndCancelCloseThenChangeTheState) {
    seed(false, 0, false);
    openUpdate();
    click(find("updateLater"));
    ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
    // Records that the offer has been shown. The flag is carried into the next seed(), and the
    // popup still opens there because openUpdate() asks for it directly.
    EXPECT_TRUE(update.state().isPopupShown);

    seed(true, 30, true);
    openUpdate();
    click(find("updateCancel"));
    ASSERT_TRUE(pumpUntil([&] { return !isOpen(); }));
    // The cancel button belongs to the error view, which is why the state was seeded with an
    // error; leaving through it must not keep that error for the next opening.
    EXPECT_FALSE(update.state().isError);
    EXPECT_EQ(stackNames(), QStringList{"FaqScreen"});
}

}  // namespace
