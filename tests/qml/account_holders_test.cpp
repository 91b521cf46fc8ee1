/*
 * Drives the account-side state holders from small QML views and checks what those views see. Each
 * test registers the holders its view names, loads a QtObject whose bindings mirror their state,
 * and lets its completion handler call the start methods. The event loop is pumped until the
 * view's done property is true; then the test reads the view's properties, the log and what the
 * test doubles recorded. Registration has to come before loading, since the handlers run while the
 * view is being created.
 */
#include <gtest/gtest.h>

#include <QJSValue>
#include <QUrl>
#include <stdexcept>

#include "../unit/presentation/bloc/promocode/promo_fixture.h"
#include "backend_routes.h"
#include "core/config/firebase/firebase_auth.h"
#include "core/utils/services/image_helper.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/platform.h"
#include "data/datasource/local/prefs/can_use_promocode_storage.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/language_repository.h"
#include "function_link_launcher.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/auth/subscription_loader.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/promocode/can_use_promocode_cubit.h"
#include "presentation/bloc/purchase/google_play_purchase_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "qml_fixture.h"

using testsupport::QmlFixture;
namespace fake = devbackend::fake;

namespace {

// Completes at once without loading anything, so AuthCubit can be built and driven without a
// subscription load behind it.
class NoSubscriptionLoad : public SubscriptionLoader {
public:
    QCoro::Task<> loadSubscription() override { co_return; }
};

// Accepts any credential and finishes immediately, which keeps the sign-in tests off the network.
class NoFirebase : public FirebaseAuth {
public:
    QCoro::Task<> signInWithGoogleCredential(QString, QString) override { co_return; }
};

// Plays the router for DeeplinkCubit: it reports "/home" as the current path and keeps the routes
// it was asked to open, in order.
class RecordingNavigator : public DeeplinkNavigator {
public:
    std::optional<QStringList> routerPathList() const override {
        return QStringList{QStringLiteral("/home")};
    }
    bool push(const QString& route) override {
        // The throw comes before the route is recorded, so a route that failed never shows up in
        // pushed. Until a test sets failingRoute it is a null string, which equals only an empty
        // route.
        if (route == failingRoute) throw std::runtime_error("navigator is gone");
        pushed << route;
        return true;
    }
    QStringList pushed;
    QString failingRoute;
};

// The account-side holders on their real repositories against the local backend, each reached by
// a view only through its singleton.
class AccountHoldersTest : public promotest::PromoFixture {
protected:
    // A fixture's own holder, for views.
    template <typename T>
    static void expose(T& instance) {
        // The lambda hands out a reference to the fixture's own member and the locator does not
        // own it. The test and the view therefore work on the same object, and the member must
        // outlive its registration.
        sl.registerLazySingletonUnowned<T>([&instance]() -> T& { return instance; });
    }
    // A holder owned by the locator, which outlives every view of the test.
    template <typename T, typename... Args>
    static T& make(Args&&... args) {
        // Ownership moves into the locator with the unique_ptr. The returned reference is for the
        // test's own calls and is good only while the registration lasts.
        return sl.registerSingleton(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // Loads `qml` and runs the loop until its "done" property holds.
    QObject* run(const QByteArray& qml) {
        // The parameter hides the fixture member of the same name, so the member has to be reached
        // through this.
        QObject* view = this->qml.load(qml);
        // An ASSERT cannot be used in a function that returns a value, so a failed load comes back
        // as null and each test checks for it before reading properties.
        if (!view) return nullptr;
        // A timeout is reported with the QML source, but the view is still returned, so the checks
        // that follow also show how far its chain of calls got.
        EXPECT_TRUE(testsupport::pumpUntil([view] { return view->property("done").toBool(); }))
            << qml.constData();
        return view;
    }

    // Declared before the repository, which is constructed from it: members are built in
    // declaration order and destroyed in reverse.
    LanguageStorage languageStorage;
    LanguageRepository language{languageStorage};
    NoSubscriptionLoad loader;
    NoFirebase firebase;
    CanUsePromocodeStorage canUseStorage;
    RecordingNavigator navigator;
    testsupport::FunctionLinkLauncher launcher;
    QmlFixture qml;  // last: it empties the locator before the holders above go
};

// The terms are accepted only after the record has loaded, because the second call sits in the
// first one's then handler. The bindings are read after both, so they also show that accepting
// leaves the loaded status and the day count in place.
TEST_F(AccountHoldersTest, SubscriptionViewLoadsTheRecordAndAcceptsTheTerms) {
    make<SubscriptionInfoCubit>(logger, subscriptionRepository, payments, auth, subaccounts,
                                popups);
    QObject* view = run(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property bool loaded: SubscriptionInfoCubit.state.status
                                  === SubscriptionInfoStatusEnum.SubscriptionInfoStatus.loaded
            property int days: SubscriptionInfoCubit.state.daysRemaining
            property bool accepted: SubscriptionInfoCubit.state.acceptedTos
            property var answer
            property bool done: false
            Component.onCompleted: SubscriptionInfoCubit.startInitializeActualSubscriptionInfo()
                .then(function() {
                    SubscriptionInfoCubit.startAcceptTos().then(function(ok) {
                        answer = ok
                        done = true
                    })
                })
        }
    )");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->property("loaded").toBool());
    EXPECT_EQ(view->property("days").toInt(), 10);
    // Compared as a QVariant holding a bool, so a promise resolved with undefined or with some
    // other truthy value would fail here.
    EXPECT_EQ(view->property("answer"), QVariant(true));
    EXPECT_TRUE(view->property("accepted").toBool());
}

// The plan travels from one holder's state through QML into another holder's method, which shows
// that the value survives the trip as a plan and not as a generic object.
TEST_F(AccountHoldersTest, PurchaseViewHandsAPlanOfTheStateToTheStore) {
    auto& subscription = make<SubscriptionInfoCubit>(logger, subscriptionRepository, payments, auth,
                                                     subaccounts, popups);
    make<GooglePlayPurchaseCubit>(logger);
    // Loaded from C++ before the view exists, because the view reads state.plan in its handler.
    // Without a plan there, the second purchase call would have nothing to pass on.
    testsupport::awaitTask(subscription.initializeActualSubscriptionInfo());
    ASSERT_TRUE(subscription.state().plan);

    // A value of the wrong kind does nothing; the account's plan reaches the (absent) store.
    QObject* view = run(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property var error: GooglePlayPurchaseCubit.state.purchaseError
            property bool untouchedByText: false
            property bool done: false
            Component.onCompleted: GooglePlayPurchaseCubit.startBuySubscription("premium30days")
                .then(function() {
                    untouchedByText = GooglePlayPurchaseCubit.state.purchaseError == null
                    GooglePlayPurchaseCubit.startBuySubscription(SubscriptionInfoCubit.state.plan)
                        .then(function() { done = true })
                })
        }
    )");
    ASSERT_NE(view, nullptr);
    // The view takes this flag between the two calls. After the second one purchaseError is set,
    // and by then nobody could tell whether the plain string had caused it.
    EXPECT_TRUE(view->property("untouchedByText").toBool());
    // The user gets a sentence to act on, while the log entry below keeps the shorter technical
    // wording; the two texts are checked separately.
    EXPECT_EQ(view->property("error").toString(),
              QStringLiteral("Store unavailable. Please try again later."));
    EXPECT_TRUE(testsupport::logged(
        logger, "subscription_google_play buySubscription error: Store unavailable"));
}

// The puzzle is requested after the failed registration and everything is read at the end. Loading
// it must therefore leave both the errorEmail status and its message standing.
TEST_F(AccountHoldersTest, SignInViewIsToldAboutABadAddressAndLoadsThePuzzle) {
    make<AuthCubit>(logger, auth, loader, language, firebase, GoogleAuthSettings{});
    QObject* view = run(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property bool emailError: AuthCubit.state.status === AuthStatusEnum.AuthStatus.errorEmail
            property string message: AuthCubit.state.errorMessage
            property bool puzzle: AuthCubit.state.captchaData != null
            property bool done: false
            Component.onCompleted: {
                AuthCubit.emailText = "not an address"
                AuthCubit.startRegisterUser().then(function() {
                    AuthCubit.startGetCaptchaData().then(function() { done = true })
                })
            }
        }
    )");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->property("emailError").toBool());
    EXPECT_EQ(view->property("message").toString(), QStringLiteral("Invalid email format"));
    EXPECT_TRUE(view->property("puzzle").toBool());
}

TEST_F(AccountHoldersTest, CodeAndDeviceViewsApplyACodeAndListTheDevices) {
    // The account has to be known before the view starts, since its last step loads that account's
    // devices.
    signIn(fake::kAccountId);
    // The code and device holders belong to the base fixture, so they are only exposed here; the
    // third one is created for this test alone.
    expose(promocodes);
    expose(subaccountCubit);
    make<CanUsePromocodeCubit>(logger, canUseStorage);
    QObject* view = run(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property bool offered: CanUsePromocodeCubit.state.canUsePromocode
            property bool invalid: PromocodeCubit.state.isError
                                   && PromocodeCubit.state.errorType === "invalid"
            property bool listed: SubaccountCubit.state.status === SubaccountStatusEnum.SubaccountStatus.loaded
            property int devices: SubaccountCubit.state.deviceList.length
            property bool done: false
            Component.onCompleted: CanUsePromocodeCubit.startLoadCanUsePromocode().then(function() {
                PromocodeCubit.startApplyCode("NOSUCHCODE").then(function() {
                    SubaccountCubit.startLoadDevices().then(function() { done = true })
                })
            })
        }
    )");
    // The steps run one inside another, so the device list is loaded after a refused code. A
    // refusal must resolve the promise like a success does, or done would stay false.
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->property("offered").toBool());
    EXPECT_TRUE(view->property("invalid").toBool());
    EXPECT_TRUE(view->property("listed").toBool());
    // The expected count is read from the C++ holder itself, which checks that the view sees the
    // same list and ties the test to no fixed number of devices.
    EXPECT_EQ(view->property("devices").toInt(), subaccountCubit.state().deviceList.size());
    EXPECT_TRUE(testsupport::logged(logger, "promocode_cubit applyPromoCode error: "));
}

TEST_F(AccountHoldersTest, ScannedLinkFromAViewOpensOnlyAllowedPagesAndNeverThrows) {
    // Makes the navigator throw for one of the three pages. "platforms" is opened, "logs" is
    // turned away before navigation, and "faq" passes that check and fails inside push.
    navigator.failingRoute = QStringLiteral("/faq");
    make<DeeplinkCubit>(logger, promocodes, subaccountCubit, navigator);
    QObject* view = run(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property int finished: 0
            property bool done: finished === 3
            Component.onCompleted: {
                var links = ["platforms", "logs", "faq"]
                links.forEach(function(page) {
                    DeeplinkCubit.startHandleDeeplink("https://go.vovezaz.test/x9nyscqk?" + page)
                        .then(function() { finished += 1 })
                })
            }
        }
    )");
    // The view is done only when finished reaches 3, so all three promises have to resolve,
    // including the one whose navigation threw.
    ASSERT_NE(view, nullptr);
    // One entry is left of three links: "/logs" was never pushed, and "/faq" threw before it could
    // be recorded.
    EXPECT_EQ(navigator.pushed, QStringList{QStringLiteral("/platforms")});
    EXPECT_TRUE(
        testsupport::logged(logger, "deeplink_cubit _handleRedirect: page not open to links"));
    EXPECT_TRUE(
        testsupport::logged(logger, "deeplink_cubit handleDeeplink error: navigator is gone"));
}

TEST_F(AccountHoldersTest, PlatformOpensLinksAndAnswersSizesAndIcons) {
    QList<QUrl> launched;
    // The launcher records each URL and always reports success. A false answer in the view can
    // therefore only come from a check made before the launch.
    launcher.onLaunch = [&launched](const QUrl& url) {
        launched << url;
        return true;
    };
    // Puts the recording launcher in place of the one that would open a real browser, before the
    // view makes its first call.
    seams.use<LinkLauncher>(launcher);
    make<Platform>(nullptr);
    QObject* view = run(R"(
        import QtQml
        import VoveZaz
        QtObject {
            property real rowUnit: Platform.dynamicHeight(812)
            property real scale: Platform.textScaleFactor
            property bool globe: Platform.buildIcon("").source === Platform.globeIcon
            property var web
            property var file
            property var notAUri
            property bool done: false
            Component.onCompleted: Platform.startOpenLink("https://example.com/help")
                .then(function(ok) {
                    web = ok
                    Platform.startOpenLink("file:///etc/passwd").then(function(ok) {
                        file = ok
                        Platform.startOpenLink("http://[bad").then(function(ok) {
                            notAUri = ok
                            done = true
                        })
                    })
                })
        }
    )");
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->property("rowUnit").toDouble(), 16.0);
    EXPECT_DOUBLE_EQ(view->property("scale").toDouble(), 1.0);
    EXPECT_TRUE(view->property("globe").toBool());
    EXPECT_EQ(view->property("web"), QVariant(true));
    // Both refusals arrive as a resolved false and not as a rejected promise, which is why the
    // view needs no error handler to go on to its next call.
    EXPECT_EQ(view->property("file"), QVariant(false));
    EXPECT_EQ(view->property("notAUri"), QVariant(false));
    // Just the web address got through: the local file and the malformed address were stopped
    // before the launcher was called.
    EXPECT_EQ(launched, QList<QUrl>{QUrl(QStringLiteral("https://example.com/help"))});
    EXPECT_TRUE(testsupport::logged(logger, "link_service openLink error "));
}

}  // namespace
