/*
 * Exercises AppRouter's stack of pages and popups from C++, with no view loaded. Popups are asked
 * for through a PopupRequester and land on the router's stack while a popup host is attached;
 * pages arrive by the router's own calls or through PlatformService once installPlatformNavigation
 * has run. Results are read back from stack(), bottom entry first, where an entry's key serves to
 * close or dismiss it. Callers that await a popup or page are coroutines, resumed with the value
 * it was closed with. The last tests need no router instance: they cover the popup frame's
 * geometry and the popup names against the view table.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMarginsF>
#include <QMetaProperty>
#include <QSet>
#include <functional>
#include <vector>

#include "await_task.h"
#include "core/utils/services/platform_service.h"
#include "core/utils/services/popup_requester.h"
#include "presentation/router/app_router.h"
#include "scoped_popup_requester.h"
#include "presentation/router/popup_names.h"
#include "presentation/router/view_table.h"

using testsupport::awaitTask;

namespace {

// The stack as "page:/location" and "popup:Component" lines, bottom first.
QStringList describe(const AppRouter& router) {
    QStringList lines;
    // Branch pages that are kept but hidden do not appear in stack(), so these lines show only the
    // current road; entries() counts the hidden ones too.
    for (const RouterEntry& entry : router.stack())
        lines << (entry.isPopup ? QStringLiteral("popup:") + entry.routeName
                                : QStringLiteral("page:") + entry.location);
    return lines;
}

class AppRouterTest : public ::testing::Test {
public:  // the table's steps drive the fixture
    // Without an attached host a popup request leaves the stack as it is, so the fixture attaches
    // one before any test asks for a popup.
    AppRouterTest() { router.attachPopupHost(); }

    // A popup nobody waits for, as a view or a holder would ask for it.
    void requestPopup(const QString& component, bool isDismissible = true) {
        // The last argument is false because no caller waits for a result; awaited popups are
        // opened through PlatformService::openPopup instead.
        popups->request(component, {}, {{QStringLiteral("isDismissible"), isDismissible}}, false);
    }

    // Declared before the router, which is given a pointer to it: members are built in this order
    // and destroyed in reverse, so the requester outlives the router.
    testsupport::ScopedPopupRequester popups;
    AppRouter router{&*popups, nullptr};
};

TEST_F(AppRouterTest, PagesAndPopupsShareOneStack) {
    struct Case {
        const char* name;
        std::function<void(AppRouterTest&)> steps;
        QStringList stack;
        bool canPop;
    };
    // The cases share one router, so the expected stacks count from the lone splash page that the
    // loop below restores before the steps run.
    const std::vector<Case> cases = {
        {"starts on the splash page", [](AppRouterTest&) {}, {"page:/splash"}, false},
        {"push adds a page",
         [](AppRouterTest& t) { t.router.push("/faq"); },
         {"page:/splash", "page:/faq"},
         true},
        {"a popup lands above the pages",
         [](AppRouterTest& t) {
             t.router.push("/faq");
             t.requestPopup("RatePopup");
         },
         {"page:/splash", "page:/faq", "popup:RatePopup"},
         true},
        {"pop closes a popup first",
         [](AppRouterTest& t) {
             t.router.push("/faq");
             t.requestPopup("RatePopup");
             EXPECT_TRUE(t.router.pop());
         },
         {"page:/splash", "page:/faq"},
         true},
        {"a page pushed over a popup pops before it",
         [](AppRouterTest& t) {
             t.requestPopup("RatePopup");
             t.router.push("/dns");
             EXPECT_TRUE(t.router.pop());
         },
         {"page:/splash", "popup:RatePopup"},
         true},
        {"the last page stays",
         [](AppRouterTest& t) { EXPECT_FALSE(t.router.pop()); },
         {"page:/splash"},
         false},
        {"replace swaps the top page",
         [](AppRouterTest& t) {
             t.router.push("/faq");
             t.router.replace("/dns");
         },
         {"page:/splash", "page:/dns"},
         true},
        {"replace on a popup swaps the popup for a page",
         [](AppRouterTest& t) {
             t.requestPopup("RatePopup");
             t.router.replace("/dns");
         },
         {"page:/splash", "page:/dns"},
         true},
        {"popUntil leaves the named page on top",
         [](AppRouterTest& t) {
             // go makes /home the only page, so popUntil has /dns, the popup and /faq to remove,
             // and canPop is false afterwards because a single page is left.
             t.router.go("/home");
             t.router.push("/faq");
             t.requestPopup("RatePopup");
             t.router.push("/dns");
             t.router.popUntil("/home");
         },
         {"page:/home"},
         false},
        {"popUntil an absent page keeps the bottom one",
         [](AppRouterTest& t) {
             t.router.push("/faq");
             t.requestPopup("RatePopup");
             t.router.popUntil("/nowhere");
         },
         {"page:/splash"},
         false},
        {"go replaces pages and popups alike",
         [](AppRouterTest& t) {
             t.router.push("/faq");
             t.requestPopup("RatePopup");
             t.router.go("/settings");
         },
         {"page:/settings"},
         false},
        {"a non-dismissible popup ignores a click outside but not pop",
         [](AppRouterTest& t) {
             t.requestPopup(PopupNames::kAuthSuccessPopup, false);
             // The popup was requested last, so the top entry's key is its own. The refusal leaves
             // it in place, and canPop stays true because pop ignores the isDismissible option.
             EXPECT_FALSE(t.router.dismissPopup(t.router.stack().last().key));
         },
         {"page:/splash", "popup:AuthSuccessPopup"},
         true},
        {"a full-window popup has no outside to click",
         [](AppRouterTest& t) {
             // No isDismissible is passed here, so the refusal comes from isFullScreen alone.
             t.popups->request(PopupNames::kSpeedtestCheckPopup, {}, {{"isFullScreen", true}},
                               false);
             EXPECT_FALSE(t.router.dismissPopup(t.router.stack().last().key));
         },
         {"page:/splash", "popup:SpeedtestCheckPopup"},
         true},
        {"a dismissible popup closes on a click outside",
         [](AppRouterTest& t) {
             t.requestPopup("RatePopup");
             EXPECT_TRUE(t.router.dismissPopup(t.router.stack().last().key));
         },
         {"page:/splash"},
         false},
        {"closing an entry closes what lies above it",
         [](AppRouterTest& t) {
             // push returns the key of the new entry. Closing by that key removes /faq together
             // with the popup and /dns above it, which leaves only the splash page.
             const int faq = t.router.push("/faq");
             t.requestPopup("RatePopup");
             t.router.push("/dns");
             EXPECT_TRUE(t.router.closeEntry(faq));
         },
         {"page:/splash"},
         false},
        {"the host going away takes its popups",
         [](AppRouterTest& t) {
             // One popup lies under a page and one on top. Detaching the host removes both and
             // keeps /dns, so popups are taken out wherever they are in the stack.
             t.requestPopup("RatePopup");
             t.router.push("/dns");
             t.requestPopup("OtherPopup");
             t.router.detachPopupHost();
         },
         {"page:/splash", "page:/dns"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // go drops whatever pages and popups the previous case left, and attaching the host again
        // undoes a case that detached it. Without both, the result of a case would depend on its
        // neighbours.
        router.go("/splash");
        router.attachPopupHost();
        c.steps(*this);
        EXPECT_EQ(describe(router), c.stack);
        EXPECT_EQ(router.canPop(), c.canPop);
    }
}

TEST_F(AppRouterTest, BranchPagesAreKeptAcrossSwitchesAndOnlyTheShownBranchStartsOver) {
    // Equal keys mean the very same entry came back, which equal locations alone could not prove.
    // The answer is 0 when no shown page has the location.
    const auto keyOf = [this](const QString& location) {
        for (const RouterEntry& entry : router.stack())
            if (!entry.isPopup && entry.location == location) return entry.key;
        return 0;
    };
    // Counts the rows of the router's model, hidden branch pages included, whereas stack() gives
    // only the entries in use.
    const auto rows = [this] { return router.entries()->rowCount(); };
    router.go("/home");
    const int home = keyOf("/home");
    router.go("/settings");
    const int settings = keyOf("/settings");
    EXPECT_EQ(describe(router), QStringList{"page:/settings"});
    EXPECT_EQ(rows(), 2) << "the home page lives on, hidden";

    router.go("/home");
    EXPECT_EQ(keyOf("/home"), home) << "the same page comes back";
    // Two entries now stand above /home. Switching to branch 2 discards them but keeps /home
    // itself, so the model is back to two rows, /home and /settings, after the return.
    router.push("/quests");
    requestPopup("RatePopup");
    router.goBranch(2);
    EXPECT_EQ(describe(router), QStringList{"page:/settings"});
    EXPECT_EQ(keyOf("/settings"), settings);
    router.goBranch(0);
    EXPECT_EQ(keyOf("/home"), home) << "pages pushed above a branch do not stay";
    EXPECT_EQ(rows(), 2);

    // Only the branch shown starts over; the others keep their pages.
    router.goBranch(0);
    // Branch 0 was already showing, so choosing it again gives it a fresh page under a new key.
    // The old page is replaced rather than added to, hence still two rows.
    EXPECT_NE(keyOf("/home"), home);
    EXPECT_EQ(rows(), 2);
    router.goBranch(2);
    EXPECT_EQ(keyOf("/settings"), settings);

    // A full-window page replaces the stack; the branch pages wait for the shell.
    router.go("/faq");
    // The three rows are /faq and the two hidden branch pages. Going to /settings then finds its
    // old page under the same key.
    EXPECT_EQ(rows(), 3);
    router.go("/settings");
    EXPECT_EQ(keyOf("/settings"), settings);

    // A branch without a button is a step of a road and ends when left.
    router.go("/auth");
    router.go("/home");
    // The two rows are /home and /settings. Had the /auth page been kept like theirs, there would
    // be three.
    EXPECT_EQ(rows(), 2) << "the sign-in page is not kept";
}

TEST_F(AppRouterTest, LocationsResolveThroughTheRouteTable) {
    struct Case {
        QString location;
        QString view;
        QVariantMap arguments;
        int branch;
        bool instant;
    };
    // A branch of -1 marks a page outside the branches. Path parameters arrive percent-decoded, so
    // year%20plan becomes "year plan", and a query neither hinders the match nor turns into an
    // argument. Matching is exact otherwise: a trailing slash, a missing leading slash, or a
    // missing or surplus segment all count as no route.
    const std::vector<Case> cases = {
        {"/home", "HomeScreen", {}, 0, false},
        {"/settings", "SettingsScreen", {}, 2, false},
        {"/white_list_traffic", "TrafficScreen", {}, 8, false},
        {"/faq", "FaqScreen", {}, -1, false},
        {"/talker", "TalkerScreen", {}, -1, false},
        {"/story/42", "StoryViewerScreen", {{"id", "42"}}, -1, true},
        {"/product_details/year%20plan", "ProductDetail", {{"key", "year plan"}}, -1, false},
        {"/faq?from=tray", "FaqScreen", {}, -1, false},
        // Locations without a route show the splash page.
        {"/nowhere", "SplashScreen", {}, -1, false},
        {"/story", "SplashScreen", {}, -1, false},
        {"/story/", "SplashScreen", {}, -1, false},
        {"/story/1/2", "SplashScreen", {}, -1, false},
        {"/home/", "SplashScreen", {}, -1, false},
        {"faq", "SplashScreen", {}, -1, false},
        {"", "SplashScreen", {}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        // Nothing is reset between the cases; the pages pile up and only the newest entry is
        // looked at.
        router.push(c.location);
        const RouterEntry& top = router.stack().last();
        EXPECT_EQ(top.routeName, c.view);
        // The entry keeps the location as it was asked for, even when the splash page stands in
        // for a route that does not exist.
        EXPECT_EQ(top.location, c.location);
        EXPECT_EQ(top.arguments, c.arguments);
        EXPECT_EQ(top.branch, c.branch);
        EXPECT_EQ(top.instant, c.instant);
    }

    // The web page gets its address as the navigation's extra.
    router.push("/webview", QStringLiteral("https://example.test/pay"));
    // The extra travels in the same argument map as the path parameters, under the key "extra".
    EXPECT_EQ(router.stack().last().arguments.value("extra").toString(),
              u"https://example.test/pay");
}

TEST_F(AppRouterTest, RedirectShowsTheBottomPageOrTheSplash) {
    struct Case {
        const char* name;
        QStringList before;  // go to the first, push the rest
        QString expected;
    };
    const std::vector<Case> cases = {
        {"at start-up", {}, "/splash"},
        {"on a branch with pages above it", {"/settings", "/faq", "/dns"}, "/settings"},
        {"on a full-window page", {"/onboarding"}, "/onboarding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new router for each case starts on the splash page, which is what the first case, with
        // no navigation before the redirect, depends on.
        AppRouter fresh(nullptr, nullptr);
        // The first location goes in by go, so it becomes the bottom page, and the later ones are
        // pushed above it. The cast to void gives both arms of the conditional the same type, as
        // push returns a key.
        for (qsizetype i = 0; i < c.before.size(); ++i)
            i == 0 ? fresh.go(c.before[i]) : void(fresh.push(c.before[i]));
        // The redirecting location never shows up in the path list itself. With /settings, /faq
        // and /dns stacked, the two upper pages go and /settings remains.
        fresh.go(QStringLiteral("/2MSU/anyUrlId"));
        EXPECT_EQ(fresh.getRouterPathList(), QStringList{c.expected});
        // match() is dereferenced without a check, so an expected location in the table above must
        // have a route.
        EXPECT_EQ(fresh.stack().last().routeName, route_table::match(c.expected)->route.view);
    }
}

TEST_F(AppRouterTest, PlatformNavigationGoesThroughTheRouter) {
    // The second router below uses the same requester, so the fixture's router gives up hosting
    // first.
    router.detachPopupHost();
    {
        // The inner block ends this router's life before the last two checks, which need
        // PlatformService to have no router behind it.
        AppRouter installed(&*popups, nullptr);
        installed.installPlatformNavigation();
        installed.go("/home");
        std::vector<QString> seen;
        // Connected after go("/home"), so that navigation is not among the recorded ones.
        QObject::connect(&installed, &AppRouter::navigated,
                         [&seen](const QString& action, const RouterEntry& entry) {
                             seen.push_back(action + u' ' + entry.location);
                         });
        EXPECT_EQ(PlatformService::getRouterPathList(), QStringList{"/home"});
        EXPECT_TRUE(PlatformService::pushRoute(QStringLiteral("/faq")));
        // Not shown: nothing hosted popups yet.
        popups->request(QStringLiteral("RatePopup"), {}, {}, false);
        installed.attachPopupHost();
        popups->request(QStringLiteral("RatePopup"), {}, {}, false);
        // Popups are no pages of the path list.
        EXPECT_EQ(PlatformService::getRouterPathList(), (QStringList{"/home", "/faq"}));
        // The popup is on top at this point, yet the current location is that of the page beneath
        // it.
        EXPECT_EQ(installed.currentLocation(), u"/faq");
        installed.pop();
        // A popup entry has an empty location, so its lines end right after the space. The request
        // made before the host was attached left no line, and the pop closed the popup, not /faq.
        EXPECT_EQ(seen, (std::vector<QString>{"push /faq", "push ", "pop "}));
    }
    // A router that is gone navigates nothing.
    EXPECT_FALSE(PlatformService::pushRoute(QStringLiteral("/faq")));
    EXPECT_FALSE(PlatformService::getRouterPathList().has_value());
}

TEST_F(AppRouterTest, AwaitedPopupResumesItsCallerWithTheResult) {
    struct Case {
        const char* name;
        std::function<void(AppRouter&, int key)> close;
        QVariant expected;
    };
    // Only the first two ways of closing carry a value. In the others the caller still resumes,
    // with an invalid QVariant, so no way out leaves it suspended.
    const std::vector<Case> cases = {
        {"popped with a result", [](AppRouter& r, int) { r.pop(QStringLiteral("chosen")); },
         QStringLiteral("chosen")},
        {"closed by the view", [](AppRouter& r, int key) { r.closeEntry(key, 7); }, 7},
        {"dismissed by a click outside", [](AppRouter& r, int key) { r.dismissPopup(key); },
         QVariant()},
        {"swept away by go", [](AppRouter& r, int) { r.go("/home"); }, QVariant()},
        {"its host gone", [](AppRouter& r, int) { r.detachPopupHost(); }, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed because a case may have detached the host; the popup would otherwise not reach
        // the stack.
        router.attachPopupHost();
        PopupOptions options;
        options.maxWidth = 400;
        options.customPadding = QMarginsF(1, 2, 3, 4);
        bool finished = false;
        QVariant result;
        const QString component = PopupNames::kAuthSuccessPopup;
        const QVariantMap arguments{{QStringLiteral("plan"), 1}};
        // Named, so its captures outlive the suspended coroutine; no temporaries in co_await.
        auto body = [&]() -> QCoro::Task<> {
            result = co_await PlatformService::openPopup(component, arguments, options);
            finished = true;
        };
        // A QCoro task starts running at the call and returns at its first suspension, so the
        // popup is already on the stack when the next line looks.
        auto waiting = body();
        ASSERT_TRUE(router.stack().last().isPopup);
        // Taken as a copy, since closing the popup removes the entry from the stack while its key
        // is still needed.
        const RouterEntry popup = router.stack().last();
        EXPECT_EQ(popup.routeName, PopupNames::kAuthSuccessPopup);
        EXPECT_EQ(popup.arguments.value("plan").toInt(), 1);
        EXPECT_EQ(popup.options.value("maxWidth").toDouble(), 400);
        // Gives the coroutine a chance to finish too early; it must still be waiting until the
        // popup is closed.
        QCoreApplication::processEvents();
        EXPECT_FALSE(finished);
        c.close(router, popup.key);
        // The caller may resume only on a later turn of the event loop, so the flag and the result
        // are read after the task has been awaited.
        awaitTask(std::move(waiting));
        EXPECT_TRUE(finished);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(router.stack().last().isPopup);
    }
}

TEST_F(AppRouterTest, PushedPageAnswersWhatItWasClosedWith) {
    router.go("/home");
    bool finished = false;
    QVariant result;
    auto body = [&]() -> QCoro::Task<> {
        const QString location = QStringLiteral("/promocode");
        // The page is on the stack as soon as this suspends, which the check right after body()
        // relies on.
        result = co_await router.pushForResult(location);
        finished = true;
        // The caller may navigate at once; the stack it sees is final.
        router.push(QStringLiteral("/faq"));
    };
    auto waiting = body();
    EXPECT_EQ(router.getRouterPathList(), (QStringList{"/home", "/promocode"}));
    EXPECT_FALSE(finished);
    router.pop(QStringLiteral("CODE1"));
    awaitTask(std::move(waiting));
    EXPECT_TRUE(finished);
    EXPECT_EQ(result.toString(), u"CODE1");
    // /promocode was already gone when the resumed caller pushed /faq; otherwise it would still
    // stand between the two.
    EXPECT_EQ(router.getRouterPathList(), (QStringList{"/home", "/faq"}));
}

TEST(PopupFrameTest, DialogKeepsItsInsetsPaddingAndWidth) {
    struct Case {
        const char* name;
        QVariantMap options;
        double x, top, width, maxHeight, radius;
        QList<double> padding;  // left, top, right, bottom
    };
    const QVariantMap custom{{"left", 1}, {"top", 2}, {"right", 3}, {"bottom", 4}};
    // In an 800 by 600 window the default insets are 160 at the sides and 16 above and below: 800
    // - 320 = 480 wide and 600 - 32 = 568 high. A maxWidth of 300 is centred at (800 - 300) / 2 =
    // 250, while 900 exceeds the 480 available and changes nothing. Full window drops the insets,
    // the radius and the padding.
    const std::vector<Case> cases = {
        {"defaults", {}, 160, 16, 480, 568, 12, {24, 24, 24, 24}},
        {"narrower than the insets", {{"maxWidth", 300}}, 250, 16, 300, 568, 12, {24, 24, 24, 24}},
        {"wider than the insets", {{"maxWidth", 900}}, 160, 16, 480, 568, 12, {24, 24, 24, 24}},
        {"own padding", {{"customPadding", custom}}, 160, 16, 480, 568, 12, {1, 2, 3, 4}},
        {"full window", {{"isFullScreen", true}}, 0, 0, 800, 600, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap frame = AppRouter::popupFrame(800, 600, c.options);
        EXPECT_EQ(frame.value("x").toDouble(), c.x);
        EXPECT_EQ(frame.value("top").toDouble(), c.top);
        EXPECT_EQ(frame.value("width").toDouble(), c.width);
        EXPECT_EQ(frame.value("maxHeight").toDouble(), c.maxHeight);
        EXPECT_EQ(frame.value("radius").toDouble(), c.radius);
        EXPECT_EQ(
            (QList<double>{
                frame.value("paddingLeft").toDouble(), frame.value("paddingTop").toDouble(),
                frame.value("paddingRight").toDouble(), frame.value("paddingBottom").toDouble()}),
            c.padding);
    }
}

// Views open popups and fill side panes by the names of popup_names.h, and the router finds
// their files by the view table's: a popup or pane missing from the names is one a view can only
// reach by a literal, and a name without a view shows a placeholder.
TEST(ViewNamesTest, EveryPopupAndPaneOfTheViewTableIsNamedAndEveryNameHasItsView) {
    PopupNames names;
    QStringList declared;
    // The names are read as Qt properties, so a newly declared one is covered without touching the
    // test. Starting at propertyOffset() skips those inherited from QObject, such as objectName.
    const QMetaObject& meta = PopupNames::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        declared << meta.property(i).read(&names).toString();
    // An empty list would let the uniqueness check and the final loop pass without testing
    // anything.
    ASSERT_FALSE(declared.isEmpty());
    EXPECT_EQ(QSet<QString>(declared.begin(), declared.end()).size(), declared.size())
        << "a name is declared twice";

    QStringList inTable;
    for (const ViewEntry& entry : view_table::entries()) {
        inTable << entry.name;
        // Pages are exempt because they are reached by location. The reverse check below accepts
        // an entry of any kind, so a declared name may also belong to a page.
        if (entry.kind != ViewEntry::Kind::Page) {
            EXPECT_TRUE(declared.contains(entry.name)) << entry.name.toStdString();
        }
    }
    for (const QString& name : declared) EXPECT_TRUE(inTable.contains(name)) << name.toStdString();
}

}  // namespace
