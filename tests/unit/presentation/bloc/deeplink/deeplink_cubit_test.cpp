/*
 * Feeds scanned texts and command-line arguments to DeeplinkCubit and checks where they lead: a
 * promo code applied or kept waiting, a page pushed, or a device added after confirmation. The
 * navigator is faked, popups are answered from a table, and the promo and subaccount cubits talk
 * to the fixture's backend, so effects are read from recorded pushes, popup requests and HTTP
 * requests. Applying a promo code can outlast handleDeeplink(), so tests pump the event loop until
 * the code stops waiting before they count anything. The later tests cover overlapping requests,
 * vanished views and errors that must reach the caller.
 */
#include "presentation/bloc/deeplink/deeplink_cubit.h"

#include <stdexcept>

#include "../promocode/promo_fixture.h"
#include "backend_routes.h"
#include "data/models/dio_error_model.h"
#include "pump_until.h"
#include "presentation/router/popup_names.h"

using namespace promotest;
using testsupport::awaitTask;
namespace fake = devbackend::fake;

namespace {

// Stands in for the router. The value in pages decides whether a promo code is applied, waits or
// is dropped, with nullopt meaning that there is no view yet. A failing push throws before
// recording, so pushed holds successful pushes only.
class FakeNavigator : public DeeplinkNavigator {
public:
    std::optional<QStringList> routerPathList() const override { return pages; }
    bool push(const QString& route) override {
        if (failPush) throw std::runtime_error("navigator is gone");
        pushed << route;
        return true;
    }
    std::optional<QStringList> pages = QStringList{QStringLiteral("/home")};
    QStringList pushed;
    bool failPush = false;
};

const QString kNewDevice = QStringLiteral("b0b0cafe_k3y");

class DeeplinkCubitTest : public PromoFixture {
protected:
    // Signing in here puts the account in place before a test body creates its cubits or sends a
    // link.
    DeeplinkCubitTest() { signIn(fake::kAccountId); }

    // Counts requests since the last clearRequests(), or since the start of the test if it was
    // never called.
    int sent(const char* method, const QString& path) const {
        return backend.requests(QString::fromLatin1(method), path).size();
    }

    FakeNavigator navigator;
    PopupHost popups;
};

TEST_F(DeeplinkCubitTest, ActionsAreDispatchedByTheirWord) {
    // The defaults describe a link that arrives on the home page and has no effect, so a row names
    // just its input and what differs. A row without expectations therefore asserts that nothing
    // was sent, pushed or asked.
    struct Case {
        const char* what;
        std::optional<QString> link;  // a scanned text; none: the command line below
        QStringList args;
        std::optional<QStringList> pages = QStringList{QStringLiteral("/home")};
        // An invalid QVariant stands for a popup that was closed without an answer.
        QVariant confirm = true;  // the user's answer to the device confirmation
        // What must follow.
        int promoRequests = 0;
        // The code still held in the cubit's state afterwards; empty both when it was applied and
        // when it was dropped.
        QString waitingCode;
        QStringList pushed;
        int confirmations = 0;
        int addRequests = 0;
    } cases[] = {
        {.what = "a promo link on the home page is applied at once",
         .link = "https://go.vovezaz.test/suoj4s3a?" + fake::kPromoCode,
         .promoRequests = 1},
        {.what = "a promo link from the command line",
         .args = {"vovezaz://open/suoj4s3a/" + fake::kPromoCode},
         .promoRequests = 1},
        {.what = "a promo link during the splash page waits",
         .link = "suoj4s3a?" + fake::kPromoCode,
         .pages = QStringList{"/splash"},
         .waitingCode = fake::kPromoCode},
        {.what = "a promo link on the promo-code page waits",
         .link = "suoj4s3a?" + fake::kPromoCode,
         .pages = QStringList{"/promocode", "/faq"},
         .waitingCode = fake::kPromoCode},
        {.what = "a promo link before any view is dropped",
         .link = "suoj4s3a?" + fake::kPromoCode,
         .pages = std::nullopt},
        {.what = "a promo link without a code does nothing", .args = {"vovezaz://open/suoj4s3a/"}},
        {.what = "no command-line argument does nothing", .args = {}},
        {.what = "an allowed page opens", .link = "x9nyscqk?settings", .pushed = {"/settings"}},
        {.what = "the DNS page opens", .link = "https://x/x9nyscqk?dns", .pushed = {"/dns"}},
        {.what = "the quests page opens", .link = "x9nyscqk?quests", .pushed = {"/quests"}},
        {.what = "a branch without a button opens",
         .link = "x9nyscqk?white_list_traffic",
         .pushed = {"/white_list_traffic"}},
        {.what = "a page with a parameter stays closed", .link = "x9nyscqk?story&1"},
        {.what = "the start-up page never opens by link", .link = "x9nyscqk?splash"},
        {.what = "the first-run pages never open by link", .link = "x9nyscqk?onboarding"},
        {.what = "a page outside the list stays closed", .link = "x9nyscqk?settings&dns"},
        {.what = "the log viewer never opens by link", .link = "x9nyscqk?talker"},
        {.what = "the web view never opens by link", .link = "x9nyscqk?webview"},
        {.what = "the developer page never opens by link", .link = "x9nyscqk?ziraza_davud_azir"},
        {.what = "a climbing path stays closed", .link = "x9nyscqk?..&home"},
        {.what = "a page action without a page does nothing", .link = "x9nyscqk?"},
        {.what = "a device from the command line has no name: nothing",
         .args = {"vovezaz://open/qgv0o829/" + kNewDevice}},
        {.what = "a scanned device is added after the user confirmed it",
         .link = "https://go.vovezaz.test/2MSU/qgv0o829?" + kNewDevice + "&Kitchen_PC",
         .confirmations = 1,
         .addRequests = 1},
        {.what = "a declined device is not added",
         .link = "qgv0o829?" + kNewDevice + "&Kitchen_PC",
         .confirm = false,
         .confirmations = 1},
        {.what = "a dismissed confirmation adds nothing",
         .link = "qgv0o829?" + kNewDevice + "&Kitchen_PC",
         .confirm = QVariant(),
         .confirmations = 1},
        {.what = "an action word in another case is not one", .link = "X9NYSCQK?settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests, popups and pushes are cleared for each row, because the checks below compare
        // exact counts.
        backend.clearRequests();
        popups.requests.clear();
        popups.answers = {{PopupNames::kConfirmAddDevicePopup, c.confirm}};
        navigator.pages = c.pages;
        navigator.pushed.clear();
        // New cubits per row keep a waiting code or a "device added" flag from leaking into the
        // next row. They are declared before the DeeplinkCubit that uses them, so they are
        // destroyed after it.
        SubaccountCubit subaccountHolder{logger, subaccounts};
        PromocodeCubit promoHolder{logger, promotions};
        DeeplinkCubit cubit{logger, promoHolder, subaccountHolder, navigator};

        // Only a declined device answers false: the caller (the scan page) goes on scanning.
        EXPECT_EQ(awaitTask(cubit.handleDeeplink(c.link, c.args)),
                  c.confirmations == 0 || c.confirm.toBool());
        // An immediate promo code is applied without being awaited.
        if (c.promoRequests) {
            // The code leaves the state once applying has finished, so this wait also ensures that
            // the request and the result popup exist before they are counted.
            ASSERT_TRUE(testsupport::pumpUntil([&] { return !cubit.hasPromocodeDeeplink(); }));
        }

        EXPECT_EQ(sent("POST", "/promocode/apply"), c.promoRequests);
        EXPECT_EQ(cubit.state().promocode, c.waitingCode);
        EXPECT_EQ(navigator.pushed, c.pushed);
        const QList<PopupRequest> asked = popups.named(PopupNames::kConfirmAddDevicePopup);
        // Fatal on a mismatch, so that first() below is not reached with an unexpected number of
        // popups.
        ASSERT_EQ(asked.size(), c.confirmations);
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.first().arguments.value("deviceName"), "Kitchen_PC");
            // The confirmation names the device, never its id.
            EXPECT_FALSE(asked.first().arguments.values().contains(kNewDevice));
        }
        EXPECT_EQ(sent("POST", "/subaccount/add"), c.addRequests);
        // The holder raises its popup flag for an added device only; declined and dismissed rows
        // must leave it down.
        EXPECT_EQ(subaccountHolder.state().showNewDeviceAddedPopup, c.addRequests > 0);
        if (c.promoRequests) {
            const QList<PopupRequest> result = popups.named(PopupNames::kApplyPromocodePopup);
            ASSERT_EQ(result.size(), 1);
            EXPECT_EQ(result.first().arguments.value("mode"), "youUsedGiftPromocode");
            EXPECT_EQ(result.first().arguments.value("daysPromocode").toLongLong(), 7);
            EXPECT_TRUE(result.first().options.value("isFullScreen").toBool());
        }
    }
}

TEST_F(DeeplinkCubitTest, WaitingCodeIsAppliedByTheHomeScreenAndStopsWaitingEvenWhenItFails) {
    PromocodeCubit promoHolder{logger, promotions};
    DeeplinkCubit cubit{logger, promoHolder, subaccountCubit, navigator};
    // A first-run page is on top, so the code is kept instead of being applied.
    navigator.pages = QStringList{QStringLiteral("/onboarding")};
    awaitTask(cubit.handleDeeplink(QStringLiteral("suoj4s3a?") + fake::kUsedPromoCode));
    ASSERT_TRUE(cubit.hasPromocodeDeeplink());

    // The home screen's view went away while the code was applied: no popup, code cleared.
    {
        // The order matters: the task is started with a live view, the view is destroyed while the
        // delayed reply is still on its way, and only then is the task awaited. Without the delay,
        // the reply could come before the view is gone.
        auto view = std::make_unique<QObject>();
        backend.setDelay("/promocode/apply", 50);
        QCoro::Task<> applying = cubit.applyPromocode(view.get());
        view.reset();
        awaitTask(std::move(applying));
    }
    EXPECT_FALSE(cubit.hasPromocodeDeeplink());
    // The promo cubit outlives the view, so the failure is still recorded in its state; only the
    // popup is suppressed.
    EXPECT_TRUE(promoHolder.state().isError);
    EXPECT_TRUE(popups.named(PopupNames::kApplyPromocodePopup).isEmpty());

    // Nothing waits any more: applying again sends nothing.
    backend.clearRequests();
    awaitTask(cubit.applyPromocode());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(DeeplinkCubitTest, OneLinkAppliesItsCodeOnceWhoeverElseAsks) {
    // The link arrives on the home page and is applied at once; the home screen's start-up asks
    // for the same code while that request is still on its way.
    PromocodeCubit promoHolder{logger, promotions};
    DeeplinkCubit cubit{logger, promoHolder, subaccountCubit, navigator};
    // The delay keeps the first request open while applyPromocode() is called below, which makes
    // the two overlap.
    backend.setDelay("/promocode/apply", 100);
    // Returns before the code has been applied, so the next call finds it still in the state.
    awaitTask(cubit.handleDeeplink("suoj4s3a?" + fake::kPromoCode));
    QObject homeScreen;
    awaitTask(cubit.applyPromocode(&homeScreen));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !cubit.hasPromocodeDeeplink(); }));
    // A third attempt after completion has to find nothing left to apply.
    awaitTask(cubit.applyPromocode(&homeScreen));
    // Gives a stray second request the time to show up before requests are counted.
    testsupport::runUntilIdle();

    EXPECT_EQ(sent("POST", "/promocode/apply"), 1);
    EXPECT_FALSE(promoHolder.state().isError) << "a single-use code is not spent twice";
    EXPECT_EQ(popups.named(PopupNames::kApplyPromocodePopup).size(), 1);
}

TEST_F(DeeplinkCubitTest, DeviceLimitRefusalAndFailedPagesReachTheCaller) {
    // The same answer serves every confirmation in this test, so the refusal further down comes
    // from the backend and not from the user.
    popups.answers = {{PopupNames::kConfirmAddDevicePopup, true}};
    DeeplinkCubit cubit{logger, promocodes, subaccountCubit, navigator};
    // The account starts with two devices; three more fill it.
    for (int i = 0; i < 3; ++i)
        awaitTask(cubit.handleDeeplink(QStringLiteral("qgv0o829?dev%1_key&PC_%1").arg(i)));
    // The index fills both placeholders, so the last round adds the id dev2_key named PC_2. Two
    // devices plus three reach the limit of five.
    EXPECT_EQ(subaccountCubit.state().deviceList.size(), fake::kDeviceLimit);
    // A device is listed under the part of its id before "_".
    EXPECT_EQ(subaccountCubit.state().deviceList.last().mac, "dev2");

    // The sixth device is confirmed but refused by the server. The error is logged and stored by
    // the subaccount cubit, logged again by the deeplink cubit, and still thrown to the caller.
    EXPECT_THROW(awaitTask(cubit.handleDeeplink(QStringLiteral("qgv0o829?dev9_key&PC_9"))),
                 DioErrorModel);
    EXPECT_TRUE(logged("deeplink_cubit _handleAddSubaccount error: "));
    EXPECT_TRUE(logged("subaccount_cubit addDevice error: "));
    EXPECT_EQ(subaccountCubit.state().status, SubaccountStatus::error);
    EXPECT_EQ(subaccountCubit.state().errorMessage, "Device limit reached");

    // A page that cannot be pushed is raised from a scanned link and only logged from the
    // command line.
    navigator.failPush = true;
    EXPECT_THROW(awaitTask(cubit.handleDeeplink(QStringLiteral("x9nyscqk?faq"))),
                 std::runtime_error);
    EXPECT_TRUE(logged("deeplink_cubit _handleRedirect error: "));
    // Awaited without EXPECT_THROW: an exception that escaped here would fail the test.
    awaitTask(cubit.handleDeeplinkSafely({QStringLiteral("vovezaz://open/x9nyscqk/platforms")}));
    EXPECT_TRUE(logged("deeplink_cubit handleDeeplinkSafely error: navigator is gone"));
}

TEST_F(DeeplinkCubitTest, WithoutAViewToConfirmNoDeviceIsAdded) {
    DeeplinkCubit cubit{logger, promocodes, subaccountCubit, navigator};
    // No popup host listens.
    popups.detach();
    awaitTask(cubit.handleDeeplink("qgv0o829?" + kNewDevice + "&Kitchen_PC"));
    EXPECT_EQ(sent("POST", "/subaccount/add"), 0);
    EXPECT_TRUE(logged("deeplink_cubit _handleAddSubaccount: no view to confirm the device"));
}

}  // namespace
