// The home screen's banners and notices, the server list with its rows and the server popups:
// the choice tables on their own, then the views in the app root against the local backend.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QJSValue>
#include <QQuickItem>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include "app_harness.h"
#include "app_root_window.h"
#include "home_start_up.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/utils/services/popup_requester.h"
#include "data/repositories/subscription_repository.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app_launch/app_launch_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/update/update_app_cubit.h"
#include "presentation/bloc/vpn/inspectors/windows_app.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/screens/home/server_list/server_list_flow.h"
#include "presentation/screens/home/widgets/home_notices.h"
#include "pump_until.h"
#include "view_driver.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using testsupport::findAllVisible;
using testsupport::findVisible;
using testsupport::pumpUntil;

namespace {

// Sets the five fields the banner rules are tested with and leaves the rest at their defaults.
// Seeding the result replaces the whole account the start-up loaded, not just these fields.
SubscriptionInfoState account(SubscriptionInfoStatus status, bool registered, bool freePlan,
                              bool recurring, qint64 daysRemaining) {
    SubscriptionInfoState state;
    state.status = status;
    state.isRegisteredUser = registered;
    state.isFreePlan = freePlan;
    state.isRecurring = recurring;
    state.daysRemaining = daysRemaining;
    return state;
}

// The table pins the order of the rules: no banner until the account is loaded, then the failed
// load, the update, the sign-in, and last the plan offers. Most rows satisfy a later rule too, so
// swapping two rules breaks a case.
TEST(HomeBannerChoice, FirstMatchingRuleWins) {
    using S = SubscriptionInfoStatus;
    using B = HomeNotices::Banner;
    // A free plan alternates with the launch count: 1 and 3 recommend, 2 and 4 offer to buy,
    // whatever the days left. A paid plan that does not renew itself switches between 8 days
    // (recommend) and 7 (buy), while a recurring one still recommends at 1 day.
    const struct {
        const char* what;
        SubscriptionInfoState account;
        bool shouldUpdate;
        qint64 launchCount;
        B expected;
    } cases[] = {
        {"nothing before the account is loaded", account(S::initial, true, false, false, 3), true,
         1, B::NoBanner},
        {"nothing while loading", account(S::loading, false, true, false, 0), false, 1,
         B::NoBanner},
        {"a failed load offers its retry first", account(S::error, false, true, false, 0), true, 2,
         B::LoadFailed},
        {"update before sign-in", account(S::loaded, false, true, false, 0), true, 1, B::UpdateApp},
        {"update before a paid plan's offer", account(S::loaded, true, false, false, 2), true, 2,
         B::UpdateApp},
        {"guest", account(S::loaded, false, true, false, 0), false, 2, B::Auth},
        {"guest on a paid plan", account(S::loaded, false, false, false, 3), false, 1, B::Auth},
        {"free, launch 1", account(S::loaded, true, true, false, 0), false, 1, B::Recommend},
        {"free, launch 2", account(S::loaded, true, true, false, 0), false, 2, B::BuyNow},
        {"free, launch 3", account(S::loaded, true, true, false, 0), false, 3, B::Recommend},
        {"free even with many days", account(S::loaded, true, true, true, 300), false, 4,
         B::BuyNow},
        {"paid, recurring, 1 day", account(S::loaded, true, false, true, 1), false, 2,
         B::Recommend},
        {"paid, 8 days", account(S::loaded, true, false, false, 8), false, 2, B::Recommend},
        {"paid, 7 days", account(S::loaded, true, false, false, 7), false, 1, B::BuyNow},
        {"paid, 0 days", account(S::loaded, true, false, false, 0), false, 1, B::BuyNow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateAppState update;
        update.shouldUpdate = c.shouldUpdate;
        EXPECT_EQ(HomeNotices::chooseBanner(c.account, update, c.launchCount), c.expected);
        // Views hand the holders' states over as values.
        EXPECT_EQ(HomeNotices().bannerFor(QVariant::fromValue(c.account),
                                          QVariant::fromValue(update), c.launchCount),
                  int(c.expected));
    }
    // Variants that hold no state give no banner, not a guess from default values.
    EXPECT_EQ(HomeNotices().bannerFor(QVariant(), QVariant(), 1), int(B::NoBanner));
}

// Name and type are set; speed, availability and the rest keep their defaults.
ServerModel server(const QString& name, PlanCallbackType type = PlanCallbackType::simple) {
    ServerModel model;
    model.name = name;
    model.type = type;
    return model;
}

// Fills the filtered lists but leaves `servers` empty, which the layout takes as nothing loaded
// yet. Wrap the result in `listed` for a list that has servers behind the filter.
ServerState listState(QList<ServerModel> regular, QList<ServerModel> special, PlanCallbackType plan,
                      const QString& query, bool hasBest) {
    ServerState state;
    state.status = ServerStatus::loaded;
    state.filteredServers.regularServers = std::move(regular);
    state.filteredServers.specialServers = std::move(special);
    state.selectedPlanType = plan;
    state.queryText = query;
    if (hasBest) state.bestServer = server(QStringLiteral("Germany"));
    return state;
}

// The same with servers listed that the search or the filter may leave out.
ServerState listed(ServerState state) {
    // These entries matter by being there. The same special-only state for "moscow" gives
    // placeholders without them and the special section with them.
    state.servers = {server(QStringLiteral("Germany")), server(QStringLiteral("Whitelist Moscow"))};
    return state;
}

// Each case is checked twice, through the typed function and through the map handed to views.
TEST(ServerListLayout, QuickConnectAndSpecialOnlyWithEveryPlanAndNoSearch) {
    using P = PlanCallbackType;
    using L = ServerListFlow::Layout;
    // The regular list mixes two plan types, so a filtered case keeps a server of another type:
    // the layout goes by the lists and plan it is given and does not filter again.
    const QList<ServerModel> regular{server("Germany"), server("Finland", P::premium)};
    const QList<ServerModel> special{server("Whitelist Moscow")};
    const L placeholders{.placeholders = true};
    // In the rows with four bare values, the second is quick connect, the third the special
    // section and the fourth the locations. Quick connect needs a best server, an empty query and
    // the simple plan together. The special section goes away under the premium and legend filters
    // even though its list is not empty.
    const struct {
        const char* what;
        ServerState state;
        L expected;
    } cases[] = {
        {"still loading", ServerState{}, placeholders},
        {"only special servers match", listState({}, special, P::simple, "moscow", true),
         placeholders},
        {"nothing listed", listState({}, {}, P::premium, "zzz", false), placeholders},
        {"nothing matches", listed(listState({}, {}, P::premium, "zzz", true)), L{.noMatch = true}},
        // Once servers are listed, a search that leaves only special servers shows them alone,
        // as one that leaves nothing says so: no placeholder pretends to load more.
        {"only special servers of a listed list match",
         listed(listState({}, special, P::simple, "moscow", true)), L{.specialSection = true}},
        {"only special servers listed", listed(listState({}, special, P::simple, "", true)),
         L{.quickConnect = true, .specialSection = true}},
        {"only special servers of a plan the filter hides match",
         listed(listState({}, special, P::premium, "moscow", true)), L{.noMatch = true}},
        {"everything", listState(regular, special, P::simple, "", true),
         L{false, true, true, true}},
        {"no best server", listState(regular, special, P::simple, "", false),
         L{false, false, true, true}},
        {"no special servers", listState(regular, {}, P::simple, "", true),
         L{false, true, false, true}},
        {"a search", listState(regular, special, P::simple, "ger", true),
         L{false, false, true, true}},
        {"premium filter", listState(regular, special, P::premium, "", true),
         L{false, false, false, true}},
        {"legend filter", listState(regular, special, P::legend, "", true),
         L{false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ServerListFlow::layoutFor(c.state), c.expected);
        // A key missing from the map reads as false, so a renamed key is noticed by a case that
        // expects true. Each of the five parts has at least one such case.
        const QVariantMap parts = ServerListFlow().layout(QVariant::fromValue(c.state));
        EXPECT_EQ(parts.value("placeholders").toBool(), c.expected.placeholders);
        EXPECT_EQ(parts.value("quickConnect").toBool(), c.expected.quickConnect);
        EXPECT_EQ(parts.value("specialSection").toBool(), c.expected.specialSection);
        EXPECT_EQ(parts.value("locationsSection").toBool(), c.expected.locationsSection);
        EXPECT_EQ(parts.value("noMatch").toBool(), c.expected.noMatch);
    }
}

// The reaction comes from comparing the values before and after, so a state that merely persists
// triggers nothing. Otherwise each later change of the connection state would reload the list or
// reset the selection again.
TEST(ServerListLayout, ReactsToTheConnectionOnEdgesOnly) {
    using R = ServerListFlow::Reaction;
    // The function takes the statuses as plain integers, hence the casts.
    const int off = int(VpnStatus::disconnected);
    const int connecting = int(VpnStatus::connecting);
    const int on = int(VpnStatus::connected);
    // Ending counts from connected and from connecting alike, but disconnected to disconnected is
    // no end. One call returns one reaction: in the last row the error rises while a white-list
    // connection ends, and the reload wins over the return to quick connect.
    const struct {
        const char* what;
        int before, after;
        bool errorBefore, errorAfter, whiteList;
        R expected;
    } cases[] = {
        {"server error rises", on, on, false, true, false, R::ReloadServers},
        {"server error stays", on, on, true, true, false, R::NoReaction},
        {"server error falls", on, on, true, false, false, R::NoReaction},
        {"white-list connection ends", on, off, false, false, true, R::SelectQuickConnect},
        {"white-list attempt ends", connecting, off, false, false, true, R::SelectQuickConnect},
        {"regular connection ends", on, off, false, false, false, R::NoReaction},
        {"white-list, still disconnected", off, off, false, false, true, R::NoReaction},
        {"white-list connects", off, connecting, false, false, true, R::NoReaction},
        {"both at once: only the reload", on, off, false, true, true, R::ReloadServers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ServerListFlow::vpnReaction(c.before, c.after, c.errorBefore, c.errorAfter,
                                              c.whiteList),
                  c.expected);
    }
}

// The kind of plan is read from the start of the callback, as in "premium365days", and the period
// is passed separately, so the two must agree. Price and name are the same for each plan and play
// no part in the choice.
SubscriptionPlanModel plan(const QString& callback, qint64 period) {
    SubscriptionPlanModel model;
    model.callback = callback;
    model.period = period;
    model.price = 4990;
    model.name = {{QStringLiteral("en"), QStringLiteral("Plan")}};
    return model;
}

// The choice needs both a yearly group and a plan of the server's kind in it. With either missing
// nothing is chosen, and a monthly premium plan does not stand in.
TEST(ServerExtendedList, PreselectsTheFirstYearlyPlanOfTheServersKind) {
    using P = PlanCallbackType;
    const PlanGroup monthly{30, {plan("premium30days", 30), plan("legend30days", 30)}};
    // A legend plan comes first and premium occurs twice, so neither taking the group's first plan
    // nor taking the last match gives "premium365days".
    const PlanGroup yearly{
        365,
        {plan("legend365days", 365), plan("premium365days", 365), plan("premium365days_b", 365)}};
    const PlanGroup yearlyLegendOnly{365, {plan("legend365days", 365)}};
    const struct {
        const char* what;
        QList<PlanGroup> groups;
        P type;
        const char* expected;  // none: ""
    } cases[] = {
        {"no plans", {}, P::premium, ""},
        {"no yearly group", {monthly}, P::premium, ""},
        {"no yearly plan of that kind", {monthly, yearlyLegendOnly}, P::premium, ""},
        {"first premium", {monthly, yearly}, P::premium, "premium365days"},
        {"legend", {yearly, monthly}, P::legend, "legend365days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PurchaseState purchase;
        purchase.plans = c.groups;
        const std::optional<SubscriptionPlanModel> chosen =
            ServerListFlow::planToSelect(purchase, c.type);
        // A null QString equals an empty one, so "" in the table stands for no plan chosen.
        EXPECT_EQ(chosen ? chosen->callback : QString(), QString::fromLatin1(c.expected));
    }
}

// The app root over the whole app logic, on the home screen with the local backend's servers.
class ServersViewTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    // The base is built before the member `view`, so at this point it is handed an address and
    // nothing behind it may be used yet. drive() passes the window again together with the root
    // item, once there is one.
    ServersViewTest() : ViewDriver(&view) {
        view.loadRoot();
        drive(&view, view.rootObject());
        // The start-up has to be through before the tests act: its own navigation would otherwise
        // run into theirs.
        EXPECT_TRUE(testsupport::finishHomeStartUp(router));
        panes.resetHomeWidget();
        // Waits for the load, so each test starts with the local backend's servers in the holder.
        awaitTask(servers.getServers());
    }
    // Placed items go first, while the root they hang under and its engine still exist. Then the
    // root closes and running transfers are waited for, so that no reply arrives in the middle of
    // the teardown. The last check makes a test fail on a recorded QML warning even when its own
    // expectations held.
    ~ServersViewTest() override {
        for (QQuickItem* item : m_placed) delete item;
        view.closeRoot();
        EXPECT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    // Lets the view settle before looking, so rows still being made or removed do not distort the
    // result. The pointers are plain ones: a later search or scroll may delete the rows behind
    // them.
    QList<QQuickItem*> all(const QString& name) {
        settle();
        return findAll(name);
    }

    // A component of the module over the app root, as a screen would place it.
    QQuickItem* place(const QByteArray& body, qreal width = 360) {
        // Uses the app's own engine, so the component sees the same holders that the tests seed.
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport VoveZaz\n" + body,
                          QUrl(QStringLiteral("qrc:/test/placed.qml")));
        // create() leaves the new object to the caller. The visual parent set below does not own
        // it, which is why the destructor deletes it.
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        // An explicit return, because a fatal GoogleTest assertion can be used only in a function
        // returning void. Callers check for null themselves.
        if (!item) return nullptr;
        item->setParentItem(view.rootObject());
        // Raised above the home screen, so it is the placed item that receives clicks.
        item->setZ(1000);
        item->setY(100);
        // Only the width is given; the height stays the component's own, which is what some tests
        // measure.
        item->setWidth(width);
        m_placed << item;
        // Sizes and positions are settled by polishing, so they are not read before it has run.
        EXPECT_TRUE(QQuickTest::qWaitForPolish(&view));
        return item;
    }

    // Empty both for an empty stack and for a page on top. A popup lying under a page is not
    // reported.
    QString topPopup() const {
        const QList<RouterEntry>& stack = router.stack();
        return !stack.isEmpty() && stack.last().isPopup ? stack.last().routeName : QString();
    }

    // Positions are compared in scene coordinates, since a row's own y is relative to its parent
    // and says nothing about items elsewhere in the tree.
    static qreal sceneTop(QQuickItem* item) { return item->mapToScene({0, 0}).y(); }

    // The names of the location rows shown, top to bottom.
    QStringList locationNames() {
        QStringList names;
        // Reads the server behind each tile instead of the drawn text, so the names do not depend
        // on the language.
        for (QQuickItem* tile : all(QStringLiteral("locationTile")))
            names << tile->property("server").value<ServerModel>().name;
        return names;
    }

    // Sets the text on the holder, not through the input field. The wait is for the normalised
    // query: "  GERM " has arrived when the state says "germ". The view may still lag behind, so
    // look at the rows through all() or waitFor() afterwards.
    void search(const QString& text) {
        servers.setSearchText(text);
        EXPECT_TRUE(
            pumpUntil([&] { return servers.state().queryText == text.trimmed().toLower(); }));
    }

    // Must stay the first member: the references below are fetched from the locator in declaration
    // order, and the window, declared later, is destroyed before the app logic it shows.
    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    ServerCubit& servers = sl.get<ServerCubit>();
    VpnCubit& vpn = sl.get<VpnCubit>();
    SubscriptionInfoCubit& subscription = sl.get<SubscriptionInfoCubit>();
    UpdateAppCubit& update = sl.get<UpdateAppCubit>();
    AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
    PurchaseCubit& purchase = sl.get<PurchaseCubit>();
    testsupport::AppRootWindow view;
    // Plain pointers owned by the fixture and deleted in its destructor.
    QList<QQuickItem*> m_placed;
};

TEST_F(ServersViewTest, BannerFollowsTheAccountAndTheUpdateOffer) {
    // Takes away an offer the start-up may have found, since the update banner outranks the
    // sign-in banner expected below.
    update.seed(update.state().copyWith({.shouldUpdate = false}));
    QQuickItem* banner = place("BannerBelowMainButton {}");
    ASSERT_NE(banner, nullptr);
    // Nothing, and no empty frame, before the account is loaded.
    subscription.seed(account(SubscriptionInfoStatus::loading, false, true, false, 0));
    EXPECT_FALSE(banner->isVisible());
    // The implicit height matters besides the visibility: a hidden item that still asked for room
    // could leave a gap in its layout.
    EXPECT_EQ(banner->implicitHeight(), 0);

    subscription.seed(account(SubscriptionInfoStatus::loaded, false, true, false, 0));
    ASSERT_NE(waitFor("authBanner"), nullptr);
    EXPECT_EQ(banner->implicitHeight(), 56);
    EXPECT_EQ(find("homeBannerTitle")->property("text").toString(), "Email is a single login key");
    EXPECT_EQ(find("homeBannerSubtitle")->property("text").toString(), "across all devices.");

    update.seed(update.state().copyWith({.shouldUpdate = true}));
    // The account is still the guest's. The update offer alone replaces the sign-in banner, and
    // the subtitle goes with it.
    ASSERT_NE(waitFor("updateAppBanner"), nullptr);
    EXPECT_EQ(find("authBanner"), nullptr);
    EXPECT_EQ(find("homeBannerSubtitle"), nullptr);

    // The download button opens the update popup, which refuses a click outside.
    click(find("homeBannerButton"));
    ASSERT_TRUE(pumpUntil([&] { return topPopup() == PopupNames::kUpdateAppPopup; }));
    EXPECT_FALSE(router.stack().last().options.value("isDismissible").toBool());
    // Opening the popup from the banner leaves this flag unset.
    EXPECT_FALSE(update.state().isPopupShown);
    // Closed through the router by its key, as a click outside would not close it.
    router.closeEntry(router.stack().last().key);
    EXPECT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));

    // The offer has to go first or it would hide the account's banner. Seven days left on a paid
    // plan is the highest value that still gives the buy banner.
    update.seed(update.state().copyWith({.shouldUpdate = false}));
    subscription.seed(account(SubscriptionInfoStatus::loaded, true, false, false, 7));
    ASSERT_NE(waitFor("buyNowBanner"), nullptr);
    click(find("homeBannerButton"));
    EXPECT_TRUE(pumpUntil([&] { return router.currentLocation() == "/subscription"; }));
}

TEST_F(ServersViewTest, NoInternetNoticeSaysSo) {
    QQuickItem* notice = place("NoInternetConnection {}");
    ASSERT_NE(notice, nullptr);
    // The notice's own height, since place() sets only the width.
    EXPECT_EQ(notice->height(), 68);
    EXPECT_EQ(find("noInternetText")->property("text").toString(), "No Internet connection");
}

TEST_F(ServersViewTest, ConflictingSoftwarePopupNamesTheAppWithItsIcon) {
    // The popup takes the icon as encoded bytes, so a small picture is drawn and written as PNG in
    // memory.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to derive it from.
    picture.save(&buffer, "PNG");
    WindowsApp app;
    app.name = QStringLiteral("OpenVPN GUI");
    app.icon = png;
    // Goes through the requester and not the router, so the way from a request made by the app
    // logic to the open popup is covered too.
    sl.get<PopupRequester>().request(PopupNames::kConflictingSoftwarePopup,
                                     {{QStringLiteral("app"), QVariant::fromValue(app)}}, {},
                                     false);
    ASSERT_NE(waitFor("conflictingSoftwareName"), nullptr);
    EXPECT_EQ(find("conflictingSoftwareName")->property("text").toString(), "OpenVPN GUI");
    QQuickItem* icon = find("conflictingSoftwareIcon");
    // The icon must really decode: a broken picture would keep its place and width but never reach
    // this status.
    EXPECT_TRUE(pumpUntil([&] { return icon->property("status").toInt() == 1; }));  // Ready
    EXPECT_EQ(icon->width(), 40);
    click(find("conflictingSoftwareContinue"));
    EXPECT_TRUE(pumpUntil([&] { return topPopup().isEmpty(); }));
}

TEST_F(ServersViewTest, ListShowsQuickConnectAndSpecialServersOnlyWithoutSearchOrFilter) {
    ASSERT_NE(waitFor("serverListView"), nullptr);
    // The local backend's servers for a free account: the fastest available one is the best.
    ASSERT_NE(find("quickConnectTile"), nullptr);
    EXPECT_EQ(find("quickConnectTile")->property("server").value<ServerModel>().name,
              "Netherlands");
    EXPECT_NE(find("specialSection"), nullptr);
    // Comparing the visible rows with the whole filtered list also shows that the window is high
    // enough for all of them, which the order check below relies on.
    EXPECT_EQ(all("locationTile").size(), servers.state().filteredServers.regularServers.size());
    EXPECT_GT(all("locationTile").size(), 1);
    // Top to bottom: the quick-connect row, the special servers under their title, the
    // locations under theirs.
    QList<QQuickItem*> order{find("quickConnectTile"), find("specialSection")};
    order << all("specialTile");
    order << find("locationsSection");
    order << all("locationTile");
    // The quick-connect row and the special title, two special rows, the locations title, then one
    // row per regular server.
    ASSERT_EQ(order.size(), 2 + 2 + 1 + servers.state().filteredServers.regularServers.size());
    for (qsizetype i = 1; i < order.size(); ++i) {
        ASSERT_NE(order.at(i), nullptr) << i;
        // Each item must begin at or below the bottom edge of the one before, so this catches
        // overlaps as well as a wrong order.
        EXPECT_GE(sceneTop(order.at(i)), sceneTop(order.at(i - 1)) + order.at(i - 1)->height())
            << order.at(i)->objectName().toStdString();
    }
    QStringList specialShown;
    for (QQuickItem* tile : all("specialTile"))
        specialShown << tile->property("server").value<ServerModel>().name;
    QStringList specialListed;
    for (const ServerModel& server : servers.state().filteredServers.specialServers)
        specialListed << server.name;
    // Compares names in order, so the special rows must keep the order of the holder's list.
    EXPECT_EQ(specialShown, specialListed);

    // Blanks and capitals do not matter; the search hides the quick-connect row and the
    // special servers it does not match.
    search(QStringLiteral("  GERM "));
    EXPECT_EQ(locationNames(), QStringList{"Germany"});
    EXPECT_EQ(find("quickConnectTile"), nullptr);
    EXPECT_EQ(find("specialSection"), nullptr);

    search(QString());
    ASSERT_NE(waitFor("quickConnectTile"), nullptr);

    // The premium filter: no quick-connect row, no special section, even though a premium
    // gaming server exists.
    click(find("planFilter_premium"));
    // Waits until special servers are still listed under the filter. Without that condition the
    // section could be missing just because it was empty, and the check below would prove nothing.
    EXPECT_TRUE(pumpUntil([&] {
        return servers.state().selectedPlanType == PlanCallbackType::premium &&
               !servers.state().filteredServers.specialServers.isEmpty();
    }));
    EXPECT_EQ(find("quickConnectTile"), nullptr);
    EXPECT_EQ(find("specialSection"), nullptr);
    for (const ServerModel& shown : servers.state().filteredServers.regularServers)
        EXPECT_EQ(shown.type, PlanCallbackType::premium);
    // The chosen filter is recognised by its style: the two buttons must have changed places in
    // it, not just the list its contents.
    EXPECT_EQ(find("planFilter_premium")->property("styleType").toInt(), 1);  // Color
    EXPECT_EQ(find("planFilter_all")->property("styleType").toInt(), 4);      // Transparent

    click(find("planFilter_all"));
    EXPECT_TRUE(pumpUntil([&] { return find("quickConnectTile") != nullptr; }));
}

// A search that finds only special servers in a loaded list (the white-list server's shown
// name, in either language) shows them alone under their title: no location title, no word that
// nothing matches, and no placeholder rows that pretend to load.
TEST_F(ServersViewTest, ASearchThatFindsOnlySpecialServersShowsThemAndNoPlaceholders) {
    // The query matches the name shown in the current language, not the name the server carries:
    // "switz" finds the one called "Whitelist Moscow". Language 0 is English and 1 is Russian.
    for (const auto& [language, text] : {std::pair{0, "switz"}, std::pair{1, "швейц"}}) {
        SCOPED_TRACE(language);
        // Set before the search, because the query is written in that language.
        awaitTask(sl.get<LanguageCubit>().setLanguage(language));
        search(QString::fromUtf8(text));
        // Preconditions: if a regular server matched as well, the page would rightly show the
        // locations title and the checks below would test another case.
        ASSERT_TRUE(servers.state().filteredServers.regularServers.isEmpty());
        ASSERT_EQ(servers.state().filteredServers.specialServers.size(), 1);
        ASSERT_NE(waitFor("specialSection"), nullptr);
        const QList<QQuickItem*> rows = all(QStringLiteral("specialTile"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first()->property("server").value<ServerModel>().name, "Whitelist Moscow");
        EXPECT_TRUE(all("shimmerListItem").isEmpty());
        EXPECT_EQ(find("serverListPlaceholders"), nullptr);
        EXPECT_EQ(find("serverListNoMatch"), nullptr);
        EXPECT_EQ(find("locationsSection"), nullptr);
        EXPECT_EQ(find("quickConnectTile"), nullptr);
        // The connect button stays ready although no location is shown, and its word follows the
        // language.
        EXPECT_EQ(find("actionText")->property("text").toString(),
                  language == 0 ? QStringLiteral("CONNECT") : QStringLiteral("ПОДКЛЮЧИТЬ"));
        search(QString());
    }
    // Back to English, the language whose texts the other tests compare.
    awaitTask(sl.get<LanguageCubit>().setLanguage(0));
}

// However many special servers are listed, the list makes rows only for what is on screen and
// near it, as it does for the locations; scrolled to the last special server it shows it and
// the locations below their title.
TEST_F(ServersViewTest, SpecialServersGetRowsOnlyWhereTheListIsScrolled) {
    ASSERT_NE(waitFor("serverListView"), nullptr);
    ServerState state = servers.state();
    // Copied out before the state is rewritten below.
    const QList<ServerModel> regular = state.filteredServers.regularServers.toList();
    QList<ServerModel> special;
    for (int i = 0; i < 3000; ++i) {
        // Alternates between the two special servers and numbers the copies to keep their names
        // apart: i = 5 takes the second one and appends " 5". The filtered list is replaced only
        // after the loop, so the lookup keeps reading the original two.
        ServerModel copy = state.filteredServers.specialServers.at(i % 2);
        copy.name += QStringLiteral(" %1").arg(i);
        special << copy;
    }
    // The full list and the filtered lists are set together, so the state looks like one that a
    // load without a search leaves behind.
    state.servers = special + regular;
    state.filteredServers.specialServers = special;
    state.filteredServers.regularServers = regular;
    servers.seed(state);
    QQuickItem* list = waitFor("serverListView");
    ASSERT_NE(list, nullptr);
    // The count covers the rows of both kinds; the titles and the quick-connect row are not part
    // of it.
    ASSERT_TRUE(
        pumpUntil([&] { return list->property("count").toInt() == 3000 + regular.size(); }));
    const QList<QQuickItem*> made = all(QStringLiteral("specialTile"));
    EXPECT_GT(made.size(), 2);
    // The bound is loose on purpose: it allows for rows kept ready near the window, yet is far
    // below the 3000 listed.
    EXPECT_LT(made.size(), 40) << "rows far below the window are not made";
    EXPECT_EQ(made.first()->property("server").value<ServerModel>().name, special.first().name);

    // The last special server at the top (ListView.Beginning), the locations below it.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 2999), Q_ARG(int, 0));
    settle();
    EXPECT_LT(all(QStringLiteral("specialTile")).size(), 40);
    QQuickItem* lastSpecial = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, lastSpecial),
                              Q_ARG(int, 2999));
    ASSERT_NE(lastSpecial, nullptr);
    // itemAtIndex gives the list's delegate and not the tile inside it, so the server is read from
    // modelData here.
    EXPECT_EQ(lastSpecial->property("modelData").value<ServerModel>().name, special.last().name);
    ASSERT_NE(find("locationsSection"), nullptr);
    // With one special row at the top, all the locations fit into the window below it.
    EXPECT_EQ(locationNames().size(), regular.size());
    EXPECT_GE(sceneTop(find("locationsSection")), sceneTop(lastSpecial) + lastSpecial->height());
}

// The connect button follows the listed servers, not what a search shows of them: a search
// that finds only special servers (shown alone) or nothing at all (the list says so) leaves it
// usable, connected or not; only a list with no server makes it load.
TEST_F(ServersViewTest, ConnectButtonStaysUsableWhateverASearchFinds) {
    // The word must follow the connection status and the notice must follow the query. The query
    // "zzz" is therefore tried in both statuses, where only the word may change.
    const struct {
        const char* query;
        VpnStatus status;
        const char* word;
        bool noMatch;
    } cases[] = {
        {"switz", VpnStatus::disconnected, "CONNECT", false},
        {"zzz", VpnStatus::disconnected, "CONNECT", true},
        {"zzz", VpnStatus::connected, "DISCONNECT", true},
        {"", VpnStatus::disconnected, "CONNECT", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " " + std::to_string(int(c.status)));
        // Seeds the status alone, with no engine behind it. It comes before the search, so the
        // button already has its status when the list narrows.
        vpn.seed(vpn.state().copyWith({.status = c.status}));
        search(QString::fromUtf8(c.query));
        QQuickItem* button = waitFor("connectVpnButton");
        ASSERT_NE(button, nullptr);
        // The text is waited for because the previous case may have left another word on the
        // button.
        EXPECT_TRUE(pumpUntil([&] {
            return find("actionText")->property("text").toString() == c.word;
        })) << find("actionText")->property("text").toString().toStdString();
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(find("connectionStatusIndicator")->opacity(), 1.0);
        QQuickItem* noMatch = find("serverListNoMatch");
        EXPECT_EQ(noMatch != nullptr, c.noMatch);
        if (noMatch) {
            EXPECT_EQ(noMatch->property("text").toString(), "No servers found");
            EXPECT_TRUE(all("shimmerListItem").isEmpty()) << "no rows that pretend to load";
        }
    }
    // Disconnected again first, so the loading word below can come only from the empty list.
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::disconnected}));
    // With no server listed the button waits for them.
    servers.seed(ServerState{});
    EXPECT_TRUE(
        pumpUntil([&] { return find("actionText")->property("text").toString() == "LOADING"; }));
    EXPECT_FALSE(find("connectVpnButton")->isEnabled());
}

// With a premium plan the gaming server is the fastest open one, so the quick-connect row under
// the banner names three lines: quick connect, the kind of server and its name. In both
// languages each is drawn inside the 68 px tile's border.
TEST_F(ServersViewTest, ThreeLinesOfAQuickConnectRowStayInsideTheTile) {
    ServerState state = servers.state();
    // Makes the gaming server the best one, as a premium plan would. Should several be listed, the
    // last one counts.
    for (const ServerModel& server : state.servers)
        if (server.isGameServer()) state.bestServer = server;
    ASSERT_TRUE(state.bestServer.has_value());
    // Set by hand because the account the tests run with is a free one, for which this server may
    // be closed.
    state.bestServer->isAvailable = true;
    // Best server, selection and quick-connect flag have to agree; the row shows the quick-connect
    // line above the kind and the name only in this combination.
    state.selectedServer = state.bestServer;
    state.isQuickConnectSelected = true;
    servers.seed(state);

    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        awaitTask(sl.get<LanguageCubit>().setLanguage(language));
        QQuickItem* row = waitFor("selectedServer");
        ASSERT_NE(row, nullptr);
        // Searched within the selected-server row, since the list below has tiles of its own.
        QQuickItem* tile = findVisible(row, "serverListTile");
        ASSERT_NE(tile, nullptr);
        // The language change alters the text lengths and with them the fit, so sizes are read
        // after the new layout.
        EXPECT_TRUE(QQuickTest::qWaitForPolish(&view));
        EXPECT_EQ(tile->height(), 68);
        for (const char* name : {"serverTileQuickConnect", "serverTileKind", "serverTileName"}) {
            SCOPED_TRACE(name);
            QQuickItem* line = findVisible(tile, name);
            ASSERT_NE(line, nullptr);
            EXPECT_FALSE(line->property("shownText").toString().isEmpty());
            QQuickItem* label = findVisible(line, "textAppLabel");
            ASSERT_NE(label, nullptr);
            // Measures the text's content height instead of the label's box, and maps it to the
            // tile so that scaling on the way is included. A label may be lower than the text it
            // draws, and then only this shows the overflow.
            const QRectF drawn = label->mapRectToItem(
                tile, QRectF(0, 0, label->width(), label->property("contentHeight").toReal()));
            // One pixel at each edge belongs to the border, which leaves 1 to 67 in a tile of 68.
            EXPECT_GE(drawn.top(), 1.0);
            EXPECT_LE(drawn.bottom(), tile->height() - 1.0);
        }
        // The two lines above the name share what the name leaves (52 - 24 px) and are drawn
        // at that size, readable, not at half of it.
        for (const char* name : {"serverTileQuickConnect", "serverTileKind"}) {
            SCOPED_TRACE(name);
            QQuickItem* label = findVisible(findVisible(tile, name), "textAppLabel");
            // A label height of 100 is mapped to the tile to get the scale: if it comes out as 85,
            // the scale is 0.85.
            const qreal scale = label->mapRectToItem(tile, QRectF(0, 0, 100, 100)).height() / 100;
            // The size the text is laid out at (a fit to the room changes it from the style's).
            const qreal laidOut =
                label->property("fontInfo").value<QJSValue>().property("pixelSize").toNumber();
            // Size laid out times scale is the size seen. For example, 16 px at 0.85 gives 13.6
            // and passes, while 16 px at 0.8 gives 12.8 and fails. The two lines share 28 px, 14
            // each, so the limit of 13 sits just below a full share.
            const qreal glyphs = laidOut * scale;
            EXPECT_GE(glyphs, 13.0);
        }
        // Only the two lines above the name shrink: the name reads at its style's size.
        QQuickItem* name = findVisible(findVisible(tile, "serverTileName"), "textAppLabel");
        ASSERT_NE(name, nullptr);
        // Half a pixel is allowed for rounding of the line height.
        EXPECT_GE(name->property("contentHeight").toReal(), 24 - 0.5);
    }
    awaitTask(sl.get<LanguageCubit>().setLanguage(0));
}

TEST_F(ServersViewTest, EmptyListShowsPlaceholderRows) {
    // A default state has no servers at all, which is the layout's loading case and not a search
    // without a match.
    servers.seed(ServerState{});
    ASSERT_TRUE(pumpUntil([&] { return find("serverListPlaceholders") != nullptr; }));
    EXPECT_EQ(all("shimmerListItem").size(), 12);
    EXPECT_EQ(find("quickConnectTile"), nullptr);
}

TEST_F(ServersViewTest, SearchWorksWhileConnected) {
    // Only the shown status is changed; no connection is made.
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::connected}));
    search(QStringLiteral("nether"));
    EXPECT_EQ(locationNames(), QStringList{"Netherlands"});
    // Searching must leave the connection alone, so the status is looked at while the search is
    // active.
    EXPECT_EQ(vpn.state().status, VpnStatus::connected);
    search(QString());
    EXPECT_GT(locationNames().size(), 1);
    // Takes the made-up status back, as no connection stands behind it.
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::disconnected}));
}

// The shown list reloads on a rising server error and returns the selection to quick connect
// when a connection over the white-list server ends; a regular server stays selected.
TEST_F(ServersViewTest, ListReactsToTheConnection) {
    // The list view has to be on screen, because it is the view that reacts to the connection.
    ASSERT_NE(waitFor("serverListView"), nullptr);
    // Records each status as it passes. Loading may begin and end between two looks at the state,
    // so waiting for it directly could miss it.
    QList<ServerStatus> statuses;
    // Context object of the connection. Declared after the list it writes to, it is destroyed
    // first and so ends the connection while the list still exists.
    QObject listening;
    QObject::connect(&servers, &CubitBase::stateChanged, &listening,
                     [&] { statuses << servers.state().status; });
    vpn.seed(vpn.state().copyWith({.isServerError = true}));
    EXPECT_TRUE(pumpUntil([&] { return statuses.contains(ServerStatus::loading); }));
    EXPECT_TRUE(pumpUntil([&] { return servers.state().status == ServerStatus::loaded; }));
    // Lowers the error so that the cases below change the connection status alone; a falling error
    // triggers no reload.
    vpn.seed(vpn.state().copyWith({.isServerError = false}));

    const struct {
        const char* name;
        bool backToQuickConnect;
    } cases[] = {{"Germany", false}, {"Whitelist Moscow", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ServerModel> chosen;
        for (const ServerModel& server : servers.state().servers)
            if (server.name == QString::fromUtf8(c.name)) chosen = server;
        ASSERT_TRUE(chosen.has_value());
        awaitTask(servers.selectServer(chosen));
        // A server picked by hand switches quick connect off. Without this the check for the
        // return to quick connect would hold from the start.
        ASSERT_FALSE(servers.state().isQuickConnectSelected);
        // The first of the two seeds is needed: the status was already disconnected, and setting
        // it again would be no change and so no end of a connection.
        vpn.seed(vpn.state().copyWith({.status = VpnStatus::connected}));
        vpn.seed(vpn.state().copyWith({.status = VpnStatus::disconnected}));
        if (c.backToQuickConnect) {
            EXPECT_TRUE(pumpUntil([&] { return servers.state().isQuickConnectSelected; }));
        } else {
            // Nothing can be waited for when nothing should happen, so pending work is run to its
            // end to give a wrong reaction its chance to appear.
            testsupport::runUntilIdle();
            EXPECT_FALSE(servers.state().isQuickConnectSelected);
            EXPECT_EQ(servers.state().selectedServer->name, c.name);
        }
    }
}

TEST_F(ServersViewTest, RowsOfUnavailableServersAskForTheOfferWithTheirPlansIcon) {
    QQuickItem* list = waitFor("serverListView");
    ASSERT_NE(list, nullptr);
    // The legend server is the slowest: the last row, scrolled into sight once the list has
    // settled.
    QQuickItem* legendRow = nullptr;
    // Scrolls again on each try, since the end of the list moves while rows are still being made.
    // The pointer is cleared each time because a row found earlier may have been deleted, and the
    // row's lower edge must lie within the window for the click to reach it.
    ASSERT_TRUE(pumpUntil([&] {
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        legendRow = nullptr;
        for (QQuickItem* tile : all(QStringLiteral("locationTile")))
            if (tile->property("server").value<ServerModel>().type == PlanCallbackType::legend)
                legendRow = tile;
        return legendRow &&
               legendRow->mapToScene(QPointF(0, legendRow->height())).y() <= view.height();
    }));
    // Taken as a copy, so the comparison after the click does not depend on the row still
    // existing.
    const ServerModel legend = legendRow->property("server").value<ServerModel>();
    // Precondition: a tap on an available server would select it instead of bringing up the offer.
    ASSERT_FALSE(legend.isAvailable);
    QQuickItem* icon = findVisible(legendRow, QStringLiteral("serverTileFixedIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->property("path").toString(), "assets/icons/crown.svg");
    // A free account: the offer leads to the plans with the yearly legend plan chosen.
    subscription.seed(subscription.state().copyWith({.isFreePlan = true}));
    // The plans must be loaded before the tap, or there would be no yearly plan to choose.
    awaitTask(purchase.initializeSubscriptionPlan());
    click(legendRow);
    EXPECT_TRUE(pumpUntil([&] {
        return servers.state().unavailableServerForPopup.has_value() &&
               servers.state().unavailableServerForPopup->name == legend.name;
    }));
    // Tapping a closed server leaves the selection where it was.
    EXPECT_EQ(servers.state().selectedServer->name, "Netherlands");

    // The offer names the legend plan alone and chooses its yearly plan.
    ASSERT_NE(waitForPopup(PopupNames::kServerExtendedListPopup), nullptr);
    ASSERT_NE(waitFor("requiredPlanLegend"), nullptr);
    EXPECT_EQ(find("requiredPlanPremium"), nullptr);
    EXPECT_EQ(find("requiredPlanOr"), nullptr);
    click(find("imagePopupMainButton"));
    EXPECT_TRUE(pumpUntil([&] { return router.currentLocation() == "/subscription"; }));
    ASSERT_TRUE(purchase.state().selectedPlan.has_value());
    // Comes from the rule tested above on its own: the first yearly plan of the server's kind.
    EXPECT_EQ(purchase.state().selectedPlan->callback, "legend365days");
}

TEST_F(ServersViewTest, WhiteListRowShowsItsTrafficOnlyOnceKnown) {
    SubscriptionInfoState unknown = subscription.state();
    unknown.whiteListTrafficInfo.reset();  // the start-up has loaded it
    subscription.seed(unknown);
    // Waits for the special rows first, as missing traffic proves something only when the row that
    // would show it is there.
    ASSERT_NE(waitFor("specialSection"), nullptr);
    EXPECT_EQ(find("serverSpeedTraffic"), nullptr);
    TrafficInfoModel traffic;
    traffic.trafficLimit = QStringLiteral("10");
    traffic.usedTraffic = QStringLiteral("2.5");
    traffic.availableFraction = 0.25;
    subscription.seed(subscription.state().copyWith({.whiteListTrafficInfo = traffic}));
    const QList<QQuickItem*> rows = all(QStringLiteral("serverSpeedTraffic"));
    // Two special servers are listed, but the traffic belongs to one of them.
    ASSERT_EQ(rows.size(), 1);
    // Used traffic comes first, then the limit.
    EXPECT_EQ(findVisible(rows.first(), "serverSpeedTrafficText")->property("text").toString(),
              "2.5/10 GB");
}

TEST_F(ServersViewTest, ExtendedListPopupNamesThePlansThatUnlockTheServer) {
    // A legend server is opened by the legend plan alone, a premium server by either plan; hence
    // both names and the word between them.
    const struct {
        PlanCallbackType type;
        bool premiumNamed;
    } cases[] = {{PlanCallbackType::legend, false}, {PlanCallbackType::premium, true}};
    PurchaseState offers = purchase.state();
    // With no yearly group there is no plan to preselect, and the button must still lead to the
    // plans.
    offers.plans = {PlanGroup{30, {plan("premium30days", 30)}}};  // no yearly group
    purchase.seed(offers);
    // A free account: the offer leads to the plans (a paid one would manage its plan instead).
    subscription.seed(subscription.state().copyWith({.isFreePlan = true}));
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The popup is asked for directly with the plan type as an integer, so no closed server
        // needs to be in the list.
        sl.get<PopupRequester>().request(PopupNames::kServerExtendedListPopup,
                                         {{QStringLiteral("type"), int(c.type)}}, {}, false);
        ASSERT_NE(waitFor("requiredPlanLegend"), nullptr);
        EXPECT_EQ(find("requiredPlanPremium") != nullptr, c.premiumNamed);
        EXPECT_EQ(find("requiredPlanOr") != nullptr, c.premiumNamed);
        click(find("imagePopupMainButton"));
        EXPECT_TRUE(pumpUntil([&] { return router.currentLocation() == "/subscription"; }));
        EXPECT_TRUE(topPopup().isEmpty());
        // Back home for the next pass, which otherwise would start on the plans page and find its
        // target address already reached.
        router.go(QStringLiteral("/home"));
        ASSERT_TRUE(pumpUntil([&] { return router.currentLocation() == "/home"; }));
    }
}

TEST_F(ServersViewTest, WhiteListLimitPaneClosesBackToTheServerList) {
    // Called without arguments, this shows the limit pane in place of the server list.
    panes.setHomeWidget();
    QQuickItem* close = waitFor("imagePopupClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(find("whiteListLimitOffer")->property("text").toString(),
              "Need more?\nBuy more traffic in one click.");
    click(close);
    EXPECT_TRUE(pumpUntil([&] {
        return panes.state().homeScreenWidget->view == AdaptiveScreenCubit::kServerListContainer;
    }));
    EXPECT_NE(waitFor("serverListView"), nullptr);
    // The pane is swapped inside the home screen, so closing it must not navigate.
    EXPECT_EQ(router.currentLocation(), "/home");
}

TEST_F(ServersViewTest, RowTapClearsTheSearchSelectsAndConnectsOnce) {
    // The engine connects only with the account's configuration at hand.
    awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
    ASSERT_NE(waitFor("serverListView"), nullptr);
    search(QStringLiteral("germ"));
    // Keeps changes of status only: the signal also comes for other fields, and repeated entries
    // would spoil the count of connection attempts below.
    QList<VpnStatus> seen;
    QObject listening;
    QObject::connect(&vpn, &CubitBase::stateChanged, &listening, [&] {
        if (seen.isEmpty() || seen.last() != vpn.state().status) seen << vpn.state().status;
    });
    const QList<QQuickItem*> rows = all(QStringLiteral("locationTile"));
    ASSERT_EQ(rows.size(), 1);
    QQuickItem* row = rows.first();
    // Clicks the row item itself, so both clicks aim at Germany even after the first has cleared
    // the search and moved the row. The next test clicks a fixed point instead.
    click(row);
    click(row);  // within 2 s: dropped
    EXPECT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }));
    EXPECT_EQ(servers.searchText(), QString());
    EXPECT_EQ(servers.state().selectedServer->name, "Germany");
    EXPECT_FALSE(servers.state().isQuickConnectSelected);
    // A second tap that got through would show as another connecting phase.
    EXPECT_EQ(seen.count(VpnStatus::connecting), 1);
    // This connection was really started through the engine, so it is ended and waited for before
    // the app closes.
    awaitTask(vpn.disconnect());
    EXPECT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
}

TEST_F(ServersViewTest, ADoubleClickOnAFoundRowConnectsThatServerAlone) {
    // The first click clears the search, so the whole list is back under the pointer when
    // the second click of the double-click lands: that row must not be chosen as well.
    awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
    ASSERT_NE(waitFor("serverListView"), nullptr);
    search(QStringLiteral("germ"));
    const QList<QQuickItem*> rows = all(QStringLiteral("locationTile"));
    ASSERT_EQ(rows.size(), 1);
    QQuickItem* germany = rows.first();
    QQuickWindow* window = germany->window();
    // Worked out before the first click, while Germany is the only row. Afterwards the row lies
    // elsewhere and the point belongs to another one.
    const QPoint at =
        germany->mapToScene(QPointF(germany->width() / 2, germany->height() / 2)).toPoint();
    QStringList chosen;
    QObject listening;
    // Notes each change of the selection under a readable name. Quick connect gets its own word,
    // since its server's name alone would look like a choice made by hand.
    QObject::connect(&servers, &CubitBase::stateChanged, &listening, [&] {
        const ServerState& state = servers.state();
        const QString name = state.isQuickConnectSelected ? QStringLiteral("quick connect")
                             : state.selectedServer       ? state.selectedServer->name
                                                          : QString();
        if (chosen.isEmpty() || chosen.last() != name) chosen << name;
    });

    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    // The second click is meant to hit the restored list, so the cleared search and the new layout
    // are waited for.
    ASSERT_TRUE(pumpUntil([&] { return servers.state().queryText.isEmpty(); }));
    settle();
    // Finds out which row now lies under the pointer. The test means something only if that is a
    // single row of another server; if it were Germany's again, a second selection could not be
    // noticed.
    QStringList under;
    for (const QString& name : {QStringLiteral("quickConnectTile"), QStringLiteral("locationTile")})
        for (QQuickItem* tile : all(name))
            if (tile->contains(tile->mapFromScene(at)))
                under << tile->property("server").value<ServerModel>().name;
    ASSERT_EQ(under.size(), 1) << "the test needs another row where Germany's was";
    ASSERT_NE(under.first(), QStringLiteral("Germany"));
    // QTest keeps its clicks a double-click's time apart; this one follows at once.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    QTest::mouseClick(window, Qt::LeftButton, {}, at);

    EXPECT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }));
    // Gives a late effect of the second click time to show before the selection is checked.
    settle();
    EXPECT_EQ(servers.state().selectedServer->name, "Germany");
    EXPECT_FALSE(servers.state().isQuickConnectSelected);
    // Choosing another row and then Germany again would count two, and ending on another row would
    // fail the next check. Together they rule out a detour that the final state alone would hide.
    EXPECT_EQ(chosen.count(QStringLiteral("Germany")), 1) << chosen.join(", ").toStdString();
    EXPECT_EQ(chosen.last().toStdString(), "Germany") << chosen.join(", ").toStdString();
    awaitTask(vpn.disconnect());
    EXPECT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
}

TEST_F(ServersViewTest, RowsStayWhileAPageCoversHome) {
    // The start's sign-in page covers home: the rows and their pictures are kept for the way
    // back instead of being made again.
    ASSERT_NE(waitFor("serverListView"), nullptr);
    // A QPointer turns null when its object is deleted, so it tells a hidden row from one that was
    // removed.
    QList<QPointer<QQuickItem>> rows;
    for (QQuickItem* row : all(QStringLiteral("locationTile"))) rows << row;
    ASSERT_GT(rows.size(), 1);

    router.push(QStringLiteral("/auth"));
    // The lookup finds visible items only, so null here means covered, not destroyed.
    ASSERT_TRUE(pumpUntil([&] { return find("serverListView") == nullptr; }));
    settle();
    for (const QPointer<QQuickItem>& row : rows) EXPECT_FALSE(row.isNull());

    ASSERT_TRUE(router.pop());
    ASSERT_NE(waitFor("serverListView"), nullptr);
    QList<QPointer<QQuickItem>> shown;
    for (QQuickItem* row : all(QStringLiteral("locationTile"))) shown << row;
    // Compares the objects themselves, in order: rows made anew would fail even with the same
    // servers in them.
    EXPECT_EQ(shown, rows);
}

}  // namespace
