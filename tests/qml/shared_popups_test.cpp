// The configuration check, code-result, share, rating and feedback popups in the real app root:
// how each closes as a dialog and in a side pane, the check's buttons, the share rows and the
// rating flow.

#include <gtest/gtest.h>

#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "home_start_up.h"
#include "core/config/http/http_client.h"
#include "core/config/di/service_locator.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/popup_requester.h"
#include "function_link_launcher.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/theme/tinted_image_provider.h"
#include "pump_until.h"
#include "view_driver.h"
#include "seam_guard.h"
#include "presentation/router/popup_names.h"

using testsupport::pumpUntil;

namespace {

using testsupport::findVisible;

// Every test gets a fresh fixture, and with it a new harness, router and window. The base class is
// constructed before the members, so it receives just the address of `view`; the constructor body
// hands over the loaded root through drive().
class SharedPopupsTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    SharedPopupsTest() : ViewDriver(&view) {
        // Stands in for opening a real link: it records the URL percent-encoded, so tests can
        // compare it with encoded text, and answers with `linkOpens`. The flag is read at each
        // call, so a test can change it between cases.
        launcher.onLaunch = [this](const QUrl& url) {
            opened << url.toString(QUrl::FullyEncoded);
            return linkOpens;
        };
        linkSeams.use<LinkLauncher>(launcher);
        // A code error in the pane brings the code entry back, which has a close icon of the
        // same name as the popup's: its named placeholder keeps the check on the popup alone.
        sl.get<AppRouter>().registerView(QStringLiteral("PromocodeScreen"), QUrl());
        // Loaded once the launcher and the placeholder are in place, so the root starts with both.
        // drive() needs the root object, which exists only after this call.
        view.loadRoot();
        drive(&view, view.rootObject());
        // A constructor can't use the ASSERT macros, since they return. A start-up that fails is
        // therefore reported here while the test body still runs.
        EXPECT_TRUE(testsupport::finishHomeStartUp(router));
    }
    ~SharedPopupsTest() override {
        // Requests the app started (or a popup did) end before the app does.
        EXPECT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
        testsupport::runUntilIdle();
        view.closeRoot();
        // Read after the root has closed, so warnings raised while the QML is torn down fail the
        // test as well.
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // What a button shows.
    static QString label(QQuickItem* button) {
        // A button without a visible label gives an empty string, so a comparison fails with a
        // readable message instead of dereferencing null.
        QQuickItem* text = findVisible(button, "buttonLabel");
        return text ? text->property("shownText").toString() : QString();
    }
    // Opens `popup` as a dialog over `location`; answers the request's id.
    int openDialog(const QString& location, const QString& popup, const QVariantMap& arguments) {
        router.go(location);
        return popups.request(popup, arguments, {}, true);
    }
    // Looks at the top entry alone: a popup lying under a page doesn't count, and an empty stack
    // answers false.
    bool hasPopup() const {
        const QList<RouterEntry>& stack = router.stack();
        return !stack.isEmpty() && stack.last().isPopup;
    }
    static QString paneOf(const std::optional<PaneView>& pane) {
        return pane ? pane->view : QString();
    }
    // A check of ten variants, staged at `progress`, that the popup does not start itself.
    void stageCheck(int progress, bool paused) {
        // Starts from the current state, so fields not set here keep their values. With 4 of 10
        // variants checked, the matching progress is 40; a caller may stage another number to see
        // whether it gets recomputed.
        SpeedtestState state = speedtest.state();
        state.testConfigList = QList<ConfigModel>(10);
        state.totalProgress = progress;
        state.checkedConfigNumber = 4;
        state.isCheckConfigPaused = paused;
        speedtest.seed(state);
    }

    // Declaration order matters. The harness comes first, so it exists before the sl.get calls
    // below and is destroyed last. `linkSeams` goes before `launcher`, which it refers to, and
    // `view` goes first of all.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    testsupport::FunctionLinkLauncher launcher;
    testsupport::SeamGuard linkSeams;
    QStringList opened;
    bool linkOpens = true;
    AppRouter& router = sl.get<AppRouter>();
    PopupRequester& popups = sl.get<PopupRequester>();
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    SpeedtestCubit& speedtest = sl.get<SpeedtestCubit>();
    testsupport::AppRootWindow view;
};

// Every popup that may also stand in a side pane, closed by its own control in each host.
TEST_F(SharedPopupsTest, ClosingAsADialogAndInASidePane) {
    const QVariantMap staged{{"autoStart", false}};
    const QVariantMap gift{{"mode", "youUsedGiftPromocode"}, {"daysPromocode", 7}};
    const QVariantMap error{{"mode", "errorCommon"}};
    // Both panes are set to "Other" before each case, so "Other" in the last two columns means
    // closing left that pane alone. The check and crash report popups reset the settings pane even
    // when closed as dialogs, while a code popup changes the subscription pane only when it stands
    // there.
    const struct {
        QString popup;
        QVariantMap arguments;
        const char* host;  // "dialog", or the location whose pane shows it
        const char* control;
        const char* settingsPaneAfter;
        const char* subscriptionPaneAfter;
    } cases[] = {
        {PopupNames::kConfigCheckPopup, staged, "dialog", "imagePopupSecondaryButton",
         "DesktopAdditionalWidget", "Other"},
        {PopupNames::kConfigCheckPopup, staged, "/settings", "imagePopupSecondaryButton",
         "DesktopAdditionalWidget", "Other"},
        {PopupNames::kApplyPromocodePopup, gift, "dialog", "imagePopupClose", "Other", "Other"},
        {PopupNames::kApplyPromocodePopup, gift, "/subscription_desktop", "imagePopupClose",
         "Other", "AboutUsBlock"},
        {PopupNames::kApplyPromocodePopup, error, "dialog", "imagePopupClose", "Other", "Other"},
        // An error in the pane brings the code entry back for another try.
        {PopupNames::kApplyPromocodePopup, error, "/subscription_desktop", "imagePopupClose",
         "Other", "PromocodeScreen"},
        {PopupNames::kCrashreportSendSuccessPopup,
         {},
         "dialog",
         "screenHeaderClose",
         "DesktopAdditionalWidget",
         "Other"},
        {PopupNames::kCrashreportSendSuccessPopup,
         {},
         "/settings",
         "screenHeaderClose",
         "DesktopAdditionalWidget",
         "Other"},
        {PopupNames::kCrashreportSendSuccessPopup,
         {},
         "dialog",
         "crashreportSuccessFollow",
         "DesktopAdditionalWidget",
         "Other"},
        {PopupNames::kCrashreportSendSuccessPopup,
         {},
         "/settings",
         "crashreportSuccessFollow",
         "DesktopAdditionalWidget",
         "Other"},
        {PopupNames::kCrashreportSendErrorPopup,
         {},
         "dialog",
         "screenHeaderClose",
         "DesktopAdditionalWidget",
         "Other"},
        {PopupNames::kCrashreportSendErrorPopup,
         {},
         "/settings",
         "screenHeaderClose",
         "DesktopAdditionalWidget",
         "Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popup.toStdString() + " " + c.host + " " + c.control);
        // Staged anew for each case, because cancelling the check leaves the progress at 0 and the
        // check paused, which would carry over into the next one.
        stageCheck(30, false);
        const bool dialog = QString(c.host) == "dialog";
        router.go(dialog ? "/home" : c.host);
        panes.setSettingsWidget("Other");
        panes.setSubscriptionWidget("Other");
        // Taken before the popup is requested, so the list holds the pages alone. The same list
        // after closing shows that a dialog removed just itself and that a pane popup didn't pop
        // the page it stands on.
        const QStringList pages = router.getRouterPathList();
        if (dialog)
            popups.request(c.popup, c.arguments, {}, false);
        else if (QString(c.host) == "/settings")
            panes.setSettingsWidget(c.popup, c.arguments);
        else
            panes.setSubscriptionWidget(c.popup, c.arguments);
        ASSERT_NE(waitFor(c.control), nullptr);
        EXPECT_EQ(hasPopup(), dialog);

        click(find(c.control));
        // In a pane hasPopup() is false from the start, so there the wait rests on the control
        // disappearing. For a dialog both must hold.
        ASSERT_TRUE(pumpUntil([&] { return !hasPopup() && find(c.control) == nullptr; }));
        EXPECT_EQ(paneOf(panes.state().settingsScreenWidget), c.settingsPaneAfter);
        EXPECT_EQ(paneOf(panes.state().subscriptionScreenWidget), c.subscriptionPaneAfter);
        EXPECT_EQ(router.getRouterPathList(), pages) << "no page was popped";
    }
    // `opened` isn't cleared between the cases, so this covers the whole table: a control that
    // launches a link must not launch an empty one.
    EXPECT_EQ(opened.count(QString()), 0);
}

// The sign-in success counts the account's devices against the given plan and shows that plan
// as an informing card; without a plan the count reads "of 0" and no card shows.
TEST_F(SharedPopupsTest, SignInSuccessCountsDevicesAndShowsTheGivenPlan) {
    SubaccountState devices = sl.get<SubaccountCubit>().state();
    // Three devices against the plan's limit of five give the "3 of 5" expected below.
    devices.deviceList = {DeviceModel{"One", "mac-1"}, DeviceModel{"Two", "mac-2"},
                          DeviceModel{"Three", "mac-3"}};
    sl.get<SubaccountCubit>().seed(devices);
    SubscriptionPlanModel plan;
    plan.callback = QStringLiteral("premium365days");
    plan.period = 365;
    plan.supportedDevices = 5;
    plan.price = 3990;

    for (const bool withPlan : {true, false}) {
        SCOPED_TRACE(withPlan);
        router.go(QStringLiteral("/home"));
        popups.request(PopupNames::kAuthSuccessPopup,
                       withPlan ? QVariantMap{{"plan", QVariant::fromValue(plan)}} : QVariantMap{},
                       {}, false);
        QQuickItem* count = waitFor(QStringLiteral("authSuccessCount"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->property("text").toString(),
                  withPlan ? "3 of 5 devices are connected" : "3 devices are connected");
        QQuickItem* card = find(QStringLiteral("planCard"));
        // Looked up without waiting, since the count found above shows that the popup is already
        // on screen.
        EXPECT_EQ(card != nullptr, withPlan);
        if (card) {
            EXPECT_TRUE(card->property("isInfoView").toBool());
            EXPECT_EQ(findVisible(card, "planNameText")->property("text").toString(), "PREMIUM");
            // The card is the same item that can offer a purchase, so the informing view must show
            // no buy button.
            EXPECT_EQ(findVisible(card, "productButtonBuy"), nullptr);
        }
        // Takes the popup off before the next round, so waitFor can't find the count of the
        // previous one.
        router.pop();
    }
}

TEST_F(SharedPopupsTest, TheCheckButtonsPauseResumeAndCancel) {
    stageCheck(30, false);
    openDialog("/home", PopupNames::kConfigCheckPopup, {{"autoStart", false}});
    QQuickItem* main = waitFor("imagePopupMainButton");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(label(find("imagePopupSecondaryButton")), "CANCEL");
    EXPECT_TRUE(find("configCheckRing")->property("isSpinning").toBool());
    EXPECT_EQ(label(main), "PAUSE");

    click(main);
    ASSERT_TRUE(pumpUntil([&] { return speedtest.state().isCheckConfigPaused; }));
    // The label follows the state through QML, so it gets its own wait after the cubit has
    // changed. `main` is still the same item; only its text differs.
    ASSERT_TRUE(pumpUntil([&] { return label(main) == "START"; }));
    EXPECT_FALSE(find("configCheckRing")->property("isSpinning").toBool());
    // The staged 30 would still stand if pausing merely flipped the flag. Reading 40 shows that
    // the progress is recomputed from the checked variants, 4 * 100 / 10.
    EXPECT_EQ(speedtest.state().totalProgress, 40) << "4 of 10 done";

    // A failed check: the failure with "Start", not a spinning "Pause".
    SpeedtestState failed = speedtest.state();
    // The check was paused just before. Clearing the flag means that "START" below has to come
    // from the error and not from the pause.
    failed.isCheckConfigPaused = false;
    failed.isConfigCheckError = true;
    failed.totalProgress = 0;
    speedtest.seed(failed);
    ASSERT_TRUE(pumpUntil([&] {
        return find("imagePopupTitle")->property("text").toString() ==
               "The configuration check has failed";
    }));
    EXPECT_EQ(label(main), "START");
    EXPECT_FALSE(find("configCheckRing")->property("isSpinning").toBool());

    click(find("imagePopupSecondaryButton"));
    ASSERT_TRUE(pumpUntil([&] { return !hasPopup(); }));
    EXPECT_EQ(speedtest.state().totalProgress, 0);
    // The failed state had progress 0 and wasn't paused, so this flag is the evidence that
    // cancelling acted on the cubit; the zero above held already.
    EXPECT_TRUE(speedtest.state().isCheckConfigPaused);
}

TEST_F(SharedPopupsTest, AShareRowAnswersWhetherItsLinkOpenedAndTheCloseIconFalse) {
    const QVariantMap arguments{{"customText", "a b&c"}, {"mailSubject", "S"}};
    // In the first two rows the result equals what the launcher answered. In the last row the
    // launcher would answer true, so the false comes from the close icon itself, and no link is
    // recorded.
    const struct {
        const char* control;
        bool linkOpens;
        QVariant result;
        QString link;
    } cases[] = {
        {"shareSource_0", true, true, "mailto:?subject=S&body=a%20b%26c"},
        {"shareSource_1", false, false, "https://t.me/share/url?url=a%20b%26c"},
        {"popupHeaderClose", true, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        opened.clear();
        // Set before the click, because the launcher reads it at the moment the row opens its
        // link.
        linkOpens = c.linkOpens;
        const int id = openDialog("/home", PopupNames::kDesktopSelectShareSourcePopup, arguments);
        ASSERT_NE(waitFor(c.control), nullptr);
        click(find(c.control));
        // The wait goes by request id, not by what is on screen, so the result is taken only once
        // this very request has closed.
        ASSERT_TRUE(pumpUntil([&] { return popups.isClosed(id); }));
        EXPECT_EQ(popups.takeResult(id), c.result);
        EXPECT_EQ(opened, c.link.isEmpty() ? QStringList() : QStringList{c.link});
        EXPECT_FALSE(hasPopup());
    }
}

TEST_F(SharedPopupsTest, FiveStarsOpenTheReviewPageOtherGradesSendAndThanksFollow) {
    RatingCubit& rating = sl.get<RatingCubit>();
    // Grades count from zero: 4 is the fifth star and 1 the second. The 4 runs first and leaves
    // the status at initial, so a changed status in the second round comes from that round's own
    // send.
    for (int grade : {4, 1}) {
        SCOPED_TRACE(grade);
        opened.clear();
        // The quests' callback: it marks `counter` each time it runs.
        QObject counter;
        // The counter lives on the stack. An object without a parent that is passed to newQObject
        // may otherwise be owned and deleted by the JavaScript engine, which would end in a double
        // delete.
        QQmlEngine::setObjectOwnership(&counter, QQmlEngine::CppOwnership);
        // The outer function binds the counter, so the callback itself needs no arguments. Each
        // run appends one "x": a name of "x" means one run, "xx" two, and an empty name none.
        const QJSValue callback =
            view.engine()
                ->evaluate("(function(c) { return function() { c.objectName += 'x' } })")
                .call({view.engine()->newQObject(&counter)});
        ASSERT_TRUE(callback.isCallable());
        openDialog("/home", PopupNames::kRatingPopup,
                   {{"sendAction", QVariant::fromValue(callback)}});
        ASSERT_NE(waitFor("ratingStar_0"), nullptr);
        EXPECT_EQ(find("ratingComment"), nullptr) << "no field before a grade";
        EXPECT_EQ(find("imagePopupMainButton"), nullptr) << "no send before a grade";

        click(find(QStringLiteral("ratingStar_%1").arg(grade)));
        ASSERT_TRUE(pumpUntil([&] { return find("ratingComment") != nullptr; }));
        EXPECT_EQ(rating.state().grade, grade);
        // Set straight on the cubit, without typing. The spaces around the word show below that
        // the five-star path leaves the text untouched, not even trimmed.
        rating.setFeedbackText("  slow  ");
        click(find("imagePopupMainButton"));

        ASSERT_NE(waitFor("feedbackSuccessPopup"), nullptr) << "the thank-you popup follows";
        EXPECT_EQ(find("ratingPopup"), nullptr);
        if (grade == 4) {
            EXPECT_EQ(opened.size(), 1) << "the review page";
            EXPECT_EQ(rating.state().status, RatingStatus::initial) << "nothing sent";
            EXPECT_EQ(rating.feedbackText(), "  slow  ") << "the comment stays";
        } else {
            EXPECT_TRUE(opened.isEmpty());
            // How the request ends depends on the network, so the check asks only that the status
            // has left initial, which holds for success, failure and a send still under way.
            EXPECT_NE(rating.state().status, RatingStatus::initial) << "sent (or failed to)";
        }
        EXPECT_EQ(counter.objectName(), "x") << "the callback ran once, on send";
        // Closing the thank-you popup must leave no popup at all, which also lets the next grade
        // start from a plain home page.
        click(find("feedbackSuccessContinue"));
        ASSERT_TRUE(pumpUntil([&] { return !hasPopup(); }));
    }
}

}  // namespace
