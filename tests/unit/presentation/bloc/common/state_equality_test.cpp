/*
 * Checks that operator== of the presentation states notices an edit to each listed field. A test
 * builds a filled base state and a table of named edits, and expectEveryChangeSeen applies each
 * edit to its own copy and compares that with the base. Where a state holds models, the table is
 * multiplied out: accessors reach the places where a model sits, and field edits are applied at
 * each of them. An edit proves something only if it leaves a value other than the base's, so the
 * builders fill in values that the edits then clear, reset or replace. A new field in a state or
 * model needs a new row here, because nothing derives the tables from the types.
 */
#include <gtest/gtest.h>

#include <functional>

#include "presentation/bloc/dns/dns_state.h"
#include "presentation/bloc/network_error/network_error_state.h"
#include "presentation/bloc/notifications/notifications_state.h"
#include "presentation/bloc/quests/quests_state.h"
#include "presentation/bloc/server/server_state.h"
#include "presentation/bloc/test_domain/test_domain_state.h"

// emit skips a state equal to the current one: a field that == forgets is a change no view ever
// sees. Each table changes one field (also inside the models a state holds) and expects a
// different state.

namespace {

// One edit of a state. The label serves only the failure message; the function changes the state
// it is given in place.
template <typename State>
struct FieldChange {
    const char* field;
    std::function<void(State&)> change;
};

// Uses EXPECT, not ASSERT, so one run reports every forgotten field instead of stopping at the
// first.
template <typename State>
void expectEveryChangeSeen(const State& base, const std::vector<FieldChange<State>>& changes) {
    // Without this, an operator== that always returns false would pass all the checks below.
    EXPECT_TRUE(base == base);
    for (const FieldChange<State>& c : changes) {
        // A fresh copy for each edit keeps edits from adding up, since an earlier visible change
        // would hide a later one that == misses. Qt containers share their data after the copy,
        // but non-const access detaches them, so the base stays as it was.
        State next = base;
        c.change(next);
        EXPECT_FALSE(next == base) << "a change of " << c.field << " is not seen";
    }
}

// Builds a server whose texts and translations are not empty, so that clearing them is a real
// change. The type and the availability keep their defaults; the type edit sets premium and
// therefore needs a default other than that.
ServerModel namedServer(const QString& name) {
    ServerModel s;
    s.name = name;
    s.nameTranslations = {{QStringLiteral("ru"), name + QStringLiteral("-ru")}};
    s.location = QStringLiteral("de");
    s.ip = QStringLiteral("203.0.113.1");
    s.distance = 10;
    s.speed = 5;
    s.icon = QStringLiteral("icon");
    return s;
}

// Every field of a server, applied to the server a state holds at some place.
std::vector<FieldChange<ServerState>> serverFieldChanges(
    const char* where, std::function<ServerModel&(ServerState&)> at) {
    // These edits work on any server from namedServer: numbers grow by one (distance 10 becomes
    // 11), the availability is flipped whatever it was, and the rest are cleared or given a value
    // the builder does not use.
    const std::vector<std::pair<const char*, std::function<void(ServerModel&)>>> fields = {
        {"name", [](ServerModel& s) { s.name += QStringLiteral("x"); }},
        {"nameTranslations", [](ServerModel& s) { s.nameTranslations.clear(); }},
        {"location", [](ServerModel& s) { s.location = QStringLiteral("nl"); }},
        {"type", [](ServerModel& s) { s.type = PlanCallbackType::premium; }},
        {"ip", [](ServerModel& s) { s.ip = QStringLiteral("203.0.113.2"); }},
        {"distance", [](ServerModel& s) { s.distance += 1; }},
        {"speed", [](ServerModel& s) { s.speed += 1; }},
        {"icon", [](ServerModel& s) { s.icon.clear(); }},
        {"isAvailable", [](ServerModel& s) { s.isAvailable = !s.isAvailable; }},
    };
    std::vector<FieldChange<ServerState>> changes;
    for (const auto& [field, change] : fields) {
        static std::vector<std::string> names;  // the tables keep const char* names
        names.push_back(std::string(where) + "." + field);
        // Joins the two steps: at finds the server inside the state, change edits it. Both are
        // captured by copy, because the returned edits run after this function's locals are gone.
        // With servers[1] and speed, the edit turns the second server's speed from 5 into 6.
        changes.push_back({names.back().c_str(), [at, change](ServerState& s) { change(at(s)); }});
    }
    return changes;
}

TEST(StateEqualityTest, ServerStateSeesEveryField) {
    ServerState base;
    // Two servers, so that dropping the last still leaves a list with content, and so that the
    // second element can be edited while the first stays equal.
    base.servers = {namedServer(QStringLiteral("a")), namedServer(QStringLiteral("b"))};
    base.filteredServers.regularServers = {namedServer(QStringLiteral("a"))};
    base.filteredServers.specialServers = {namedServer(QStringLiteral("w"))};
    // The three optional servers must be set, because the accessors below dereference them without
    // a check.
    base.selectedServer = namedServer(QStringLiteral("a"));
    base.bestServer = namedServer(QStringLiteral("b"));
    base.unavailableServerForPopup = namedServer(QStringLiteral("c"));

    // Edits of the state itself. List size and empty optionals are covered here, as the edits
    // inside a server cannot produce them. Fields the base does not set rely on their defaults:
    // isQuickConnectSelected, for one, must start as true for this edit to count.
    std::vector<FieldChange<ServerState>> changes = {
        {"status", [](ServerState& s) { s.status = ServerStatus::loaded; }},
        {"servers size", [](ServerState& s) { s.servers.removeLast(); }},
        {"selectedPlanType",
         [](ServerState& s) { s.selectedPlanType = PlanCallbackType::premium; }},
        {"queryText", [](ServerState& s) { s.queryText = QStringLiteral("q"); }},
        {"selectedServer none", [](ServerState& s) { s.selectedServer.reset(); }},
        {"bestServer none", [](ServerState& s) { s.bestServer.reset(); }},
        {"errorMessage", [](ServerState& s) { s.errorMessage = QStringLiteral("e"); }},
        {"lastUpdated", [](ServerState& s) { s.lastUpdated = 1; }},
        {"isQuickConnectSelected", [](ServerState& s) { s.isQuickConnectSelected = false; }},
        {"unavailableServerForPopup none",
         [](ServerState& s) { s.unavailableServerForPopup.reset(); }},
    };
    // The explicit reference return type is needed: without it each lambda would return a copy,
    // which cannot bind to the ServerModel& that the function type promises. Using servers[1] also
    // catches a comparison that looks only at the first element.
    const std::pair<const char*, std::function<ServerModel&(ServerState&)>> places[] = {
        {"servers[1]", [](ServerState& s) -> ServerModel& { return s.servers[1]; }},
        {"regularServers[0]",
         [](ServerState& s) -> ServerModel& { return s.filteredServers.regularServers[0]; }},
        {"specialServers[0]",
         [](ServerState& s) -> ServerModel& { return s.filteredServers.specialServers[0]; }},
        {"selectedServer", [](ServerState& s) -> ServerModel& { return *s.selectedServer; }},
        {"bestServer", [](ServerState& s) -> ServerModel& { return *s.bestServer; }},
        {"unavailableServerForPopup",
         [](ServerState& s) -> ServerModel& { return *s.unavailableServerForPopup; }},
    };
    // Six places times nine server fields add 54 edits to the ten above, 64 in all.
    for (const auto& [where, at] : places)
        for (FieldChange<ServerState>& c : serverFieldChanges(where, at)) changes.push_back(c);
    expectEveryChangeSeen(base, changes);
}

// Builds a custom entry with a description and one address, so that resetting the description,
// switching the type to popular and appending an address each make a difference.
DnsInfoModel dns(qint64 id, const QString& address) {
    DnsInfoModel d;
    d.id = id;
    d.title = QStringLiteral("t");
    d.description = QStringLiteral("d");
    d.type = DnsServerType::custom;
    d.serverList = {address};
    return d;
}

TEST(StateEqualityTest, DnsStateSeesEveryField) {
    // All five places hold an entry, because the accessors dereference the optionals and index the
    // lists at 0. The ids 1 to 5 all differ from the 99 that the id edit writes.
    DnsState base;
    base.selectedDns = dns(1, QStringLiteral("10.0.0.1"));
    base.baseDns = dns(2, QStringLiteral("10.0.0.2"));
    base.adFreeDns = dns(3, QStringLiteral("10.0.0.3"));
    base.popularList = {dns(4, QStringLiteral("10.0.0.4"))};
    base.customList = {dns(5, QStringLiteral("10.0.0.5"))};

    // The four flags are left alone in the base and set to true here, so they must default to
    // false.
    std::vector<FieldChange<DnsState>> changes = {
        {"isAdsBlockEnabled", [](DnsState& s) { s.isAdsBlockEnabled = true; }},
        {"isNameError", [](DnsState& s) { s.isNameError = true; }},
        {"isAddressError", [](DnsState& s) { s.isAddressError = true; }},
        {"isStampAddressError", [](DnsState& s) { s.isStampAddressError = true; }},
        {"selectedDns none", [](DnsState& s) { s.selectedDns.reset(); }},
        {"customList size", [](DnsState& s) { s.customList.clear(); }},
    };
    const std::pair<const char*, std::function<DnsInfoModel&(DnsState&)>> places[] = {
        {"selectedDns", [](DnsState& s) -> DnsInfoModel& { return *s.selectedDns; }},
        {"baseDns", [](DnsState& s) -> DnsInfoModel& { return *s.baseDns; }},
        {"adFreeDns", [](DnsState& s) -> DnsInfoModel& { return *s.adFreeDns; }},
        {"popularList[0]", [](DnsState& s) -> DnsInfoModel& { return s.popularList[0]; }},
        {"customList[0]", [](DnsState& s) -> DnsInfoModel& { return s.customList[0]; }},
    };
    const std::pair<const char*, std::function<void(DnsInfoModel&)>> fields[] = {
        {"id", [](DnsInfoModel& d) { d.id = 99; }},
        {"title", [](DnsInfoModel& d) { d.title = QStringLiteral("other"); }},
        {"description", [](DnsInfoModel& d) { d.description.reset(); }},
        {"type", [](DnsInfoModel& d) { d.type = DnsServerType::popular; }},
        {"serverList", [](DnsInfoModel& d) { d.serverList << QStringLiteral("10.9.9.9"); }},
    };
    // Five places times five fields give 25 edits. The label names only the field, so a field
    // missing from the model's == is reported once for each place that holds such a model.
    for (const auto& [where, at] : places)
        for (const auto& [field, change] : fields)
            changes.push_back({field, [at, change](DnsState& s) { change(at(s)); }});
    expectEveryChangeSeen(base, changes);
}

// The description needs its "en" entry here, as the edit below replaces the text under that key.
QuestsItemModel questItem(const QString& callback) {
    QuestsItemModel item;
    item.type = QuestsItemType::discount;
    item.callback = callback;
    item.description = {{QStringLiteral("en"), QStringLiteral("Discount 10%")}};
    return item;
}

TEST(StateEqualityTest, QuestsStateSeesEveryField) {
    QuestsState base;
    // The daily prize has the same content as the second item but is a separate value, so an edit
    // of one leaves the other unchanged and each comparison is tested by itself.
    base.itemList = {questItem(QStringLiteral("a")), questItem(QStringLiteral("b"))};
    base.dailyPrize = questItem(QStringLiteral("b"));

    // The flags must start as false for these edits to count. The timer is set to a single
    // millisecond, which a comparison in whole seconds would miss.
    std::vector<FieldChange<QuestsState>> changes = {
        {"itemList size", [](QuestsState& s) { s.itemList.removeLast(); }},
        {"dailyPrize none", [](QuestsState& s) { s.dailyPrize.reset(); }},
        {"isTimerActive", [](QuestsState& s) { s.isTimerActive = true; }},
        {"timerValue", [](QuestsState& s) { s.timerValue = std::chrono::milliseconds(1); }},
        {"isWheelSpinning", [](QuestsState& s) { s.isWheelSpinning = true; }},
        {"isBlogLinksError", [](QuestsState& s) { s.isBlogLinksError = true; }},
        {"isBlogLinksSent", [](QuestsState& s) { s.isBlogLinksSent = true; }},
        {"isBlogLinksSendError", [](QuestsState& s) { s.isBlogLinksSendError = true; }},
    };
    const std::pair<const char*, std::function<QuestsItemModel&(QuestsState&)>> places[] = {
        {"itemList[1]", [](QuestsState& s) -> QuestsItemModel& { return s.itemList[1]; }},
        {"dailyPrize", [](QuestsState& s) -> QuestsItemModel& { return *s.dailyPrize; }},
    };
    const std::pair<const char*, std::function<void(QuestsItemModel&)>> fields[] = {
        {"type", [](QuestsItemModel& i) { i.type = QuestsItemType::extension; }},
        {"callback", [](QuestsItemModel& i) { i.callback += QStringLiteral("x"); }},
        {"description",
         [](QuestsItemModel& i) {
             // Changes the text under an existing key, so the map keeps its size and keys, and
             // only a comparison of the values can notice it.
             i.description[QStringLiteral("en")] = QStringLiteral("Days 3");
         }},
    };
    for (const auto& [where, at] : places)
        for (const auto& [field, change] : fields)
            changes.push_back({field, [at, change](QuestsState& s) { change(at(s)); }});
    expectEveryChangeSeen(base, changes);
}

// Sets the texts and optional values so that clear and reset have something to remove. The read
// and mandatory-click flags keep their defaults, which must be false, since their edits set them
// to true.
NotificationModel notification(qint64 id) {
    NotificationModel n;
    n.id = id;
    n.messageRu = QStringLiteral("ru");
    n.messageEn = QStringLiteral("en");
    n.imageBytes = QByteArray("img");
    n.type = QStringLiteral("info");
    n.created = QStringLiteral("2024-01-01T00:00:00");
    n.startTimeMs = 10;
    n.endTimeMs = 20;
    n.buttonTextRu = QStringLiteral("ok-ru");
    n.buttonTextEn = QStringLiteral("ok");
    n.buttonUrl = QStringLiteral("https://example.org");
    return n;
}

TEST(StateEqualityTest, NotificationsStateSeesEveryField) {
    NotificationsState base;
    // The edits go to the second notification, so a comparison that stops after the first element
    // would fail here.
    base.notifications = {notification(1), notification(2)};

    std::vector<FieldChange<NotificationsState>> changes = {
        {"errorMessage", [](NotificationsState& s) { s.errorMessage = QStringLiteral("e"); }},
        {"notifications size", [](NotificationsState& s) { s.notifications.removeLast(); }},
    };
    // Optional values are tested in two ways: the image, start time and button address lose their
    // value, while the end time keeps one and moves from 20 to 21.
    const std::pair<const char*, std::function<void(NotificationModel&)>> fields[] = {
        {"id", [](NotificationModel& n) { n.id = 99; }},
        {"messageRu", [](NotificationModel& n) { n.messageRu.clear(); }},
        {"messageEn", [](NotificationModel& n) { n.messageEn.clear(); }},
        {"imageBytes", [](NotificationModel& n) { n.imageBytes.reset(); }},
        {"type", [](NotificationModel& n) { n.type = QStringLiteral("referral"); }},
        {"isRead", [](NotificationModel& n) { n.isRead = true; }},
        {"created", [](NotificationModel& n) { n.created.clear(); }},
        {"startTimeMs", [](NotificationModel& n) { n.startTimeMs.reset(); }},
        {"endTimeMs", [](NotificationModel& n) { n.endTimeMs = 21; }},
        {"isClickMandatory", [](NotificationModel& n) { n.isClickMandatory = true; }},
        {"buttonTextRu", [](NotificationModel& n) { n.buttonTextRu.clear(); }},
        {"buttonTextEn", [](NotificationModel& n) { n.buttonTextEn.clear(); }},
        {"buttonUrl", [](NotificationModel& n) { n.buttonUrl.reset(); }},
    };
    // There is only one place that holds the model, so the edit goes straight to notifications[1]
    // without an accessor; only change has to be captured.
    for (const auto& [field, change] : fields)
        changes.push_back({field, [change](NotificationsState& s) { change(s.notifications[1]); }});
    expectEveryChangeSeen(base, changes);
}

TEST(StateEqualityTest, SmallStatesSeeEveryField) {
    // The state type is named explicitly because it cannot be deduced from the braces. The base is
    // a default state, so each edit must leave its default: hasNetwork has to start as true, the
    // other two flags as false.
    expectEveryChangeSeen<NetworkErrorState>(
        {}, {
                {"hasNetwork", [](NetworkErrorState& s) { s.hasNetwork = false; }},
                {"shouldUpdateData", [](NetworkErrorState& s) { s.shouldUpdateData = true; }},
                {"isShowing", [](NetworkErrorState& s) { s.isShowing = true; }},
                {"timeShownError",
                 [](NetworkErrorState& s) { s.timeShownError = QDateTime::fromSecsSinceEpoch(1); }},
            });
    // The domain list grows from its default by one entry, so its comparison is checked through a
    // change of length.
    expectEveryChangeSeen<TestDomainState>(
        {},
        {
            {"currentDomain", [](TestDomainState& s) { s.currentDomain = QStringLiteral("d"); }},
            {"domains", [](TestDomainState& s) { s.domains << QStringLiteral("d"); }},
        });
}

}  // namespace
