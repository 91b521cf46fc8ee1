/*
 * Tests the DNS screen's cubit with real preference and database layers over temporary storage, a
 * scripted backend and a fake host resolver. User servers live as rows in the database, while the
 * selected entry is stored separately in preferences; many tests check that the cubit's state, the
 * stored choice and the rows agree. initDnsValue() loads the backend's lists and the stored
 * choice, and its argument says whether the subscription is active. Storing a choice and deleting
 * a row can finish after the call that caused them, so tests pump the event loop before reading
 * either.
 */
#include "presentation/bloc/dns/dns_cubit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>
#include <QJsonObject>
#include <functional>

#include "await_task.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/dio_service.h"
#include "data/datasource/local/prefs/dns_storage.h"
#include "data/datasource/local/sqlite/dns_custom_servers_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/dns_repository.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "backend_ground.h"
#include "log_lines.h"
#include "pump_until.h"
#include "data/tunnel_config/host_resolver.h"
#include "data/tunnel_config/tunnel_config_edits.h"
#include "temp_app_dir.h"
#include "seam_guard.h"

namespace {

using devbackend::Reply;
using devbackend::Request;

// Knows only the hosts a test gives it; an unknown host fails as a failed lookup does.
class FakeHostResolver : public HostResolver {
public:
    QCoro::Task<QString> resolve(QString host) override {
        // Recorded before the lookup can fail, so a test can tell a failed lookup from one that
        // was never made.
        asked << host;
        if (!addresses.contains(host))
            throw AppException(QStringLiteral("Host not found: ") + host);
        const QString address = addresses.value(host);
        co_return address;
    }

    QHash<QString, QString> addresses;
    QStringList asked;
};

// The id is left out by default, which is also how an entry looks when it comes back from the
// preferences.
DnsInfoModel dnsEntry(const QString& title, DnsServerType type, const QStringList& servers,
                      std::optional<qint64> id = std::nullopt) {
    DnsInfoModel dns;
    dns.title = title;
    dns.type = type;
    dns.serverList = servers;
    dns.id = id;
    return dns;
}

// These have to equal the lists that the scripted backend serves.
const QStringList kBaseServers{QStringLiteral("1.1.1.1"), QStringLiteral("8.8.8.8")};
const QStringList kAdFreeServers{QStringLiteral("94.140.14.14"), QStringLiteral("94.140.15.15")};

// The members depend on their order. The logger, backend and application folder come from the base
// and exist before them, and the cubit is declared after the storage, repository and resolver it
// uses, so it is destroyed before them.
class DnsCubitTest : public ::testing::Test, protected testsupport::BackendGround {
protected:
    DnsCubitTest() {
        EXPECT_TRUE(listening);
        // The table has to exist before a test adds or lists servers.
        testsupport::awaitTask(database.createDnsServersTable());
        resolver.addresses.insert(QStringLiteral("dns.example"), QStringLiteral("203.0.113.7"));
    }

    std::optional<DnsInfoModel> stored() { return testsupport::awaitTask(storage.getDnsValue()); }
    void store(const DnsInfoModel& dns) { testsupport::awaitTask(storage.saveDnsValue(dns)); }

    // Goes through the form's fields as the screen does, so trimming, error flags and clearing are
    // covered too. Returns whether the server was accepted.
    bool add(const QString& name, const QString& address) {
        cubit.setNameText(name);
        cubit.setAddressText(address);
        return testsupport::awaitTask(cubit.addUserDns());
    }

    bool logged(const QString& part) const { return testsupport::logged(logger, part); }

    HttpClient client;
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    AppApi api{client, dio};
    DnsCustomServersDatabase database{logger, appDir.file(DatabaseApp::kFileName)};
    DnsRepository repository{api, database};
    DnsStorage storage;
    FakeHostResolver resolver;
    DnsCubit cubit{logger, storage, repository, resolver};

protected:
    // Last, so it ends first.
};

struct AddressCase {
    const char* name;
    const char* address;
    bool valid;
    // Checked for refused addresses only: tells a stamp apart from other invalid input.
    bool stamp = false;
};

TEST_F(DnsCubitTest, ValidatesAddressesAsTheCoreCanUseThem) {
    // Web and TLS addresses need a lower-case scheme, a host that resolves and, if given, a
    // non-zero port. Plain addresses need exactly four unsigned parts from 0 to 255 without a
    // port, so a bare host name is refused even though the resolver knows it.
    const AddressCase cases[] = {
        // Stamps are refused, with their own flag for the form's message.
        {"Stamp", "sdns://AQcAAAAAAAAAFDE3Ni4xMDMuMTMwLjEzMDo1NDQz", false, true},
        {"Bare stamp", "sdns://", false, true},
        {"Web", "https://dns.example/dns-query", true},
        {"Web with port", "https://dns.example:8443/dns-query", true},
        {"Tls", "tls://dns.example", true},
        {"Tls with port", "tls://dns.example:853", true},
        {"Unresolved", "https://nowhere.example/dns-query", false},
        {"No host", "https://", false},
        {"Port zero", "tls://dns.example:0", false},
        {"Upper-case scheme", "HTTPS://dns.example/dns-query", false},
        {"Other scheme", "quic://dns.example", false},
        {"Blanks", "  9.9.9.9  ", true},
        {"Edges", "0.0.0.0", true},
        {"Top", "255.255.255.255", true},
        {"Three parts", "1.2.3", false},
        {"Five parts", "1.2.3.4.5", false},
        {"Above 255", "1.2.3.256", false},
        {"Sign", "1.2.3.+4", false},
        {"Negative", "1.2.3.-4", false},
        {"Empty part", "1..3.4", false},
        {"Port on IPv4", "1.2.3.4:53", false},
        {"Host name", "dns.example", false},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one cubit and one name, so a repeated name is accepted, and flags left by
        // a refused row must be gone after the next accepted one.
        EXPECT_EQ(add(QStringLiteral("mine"), QString::fromUtf8(c.address)), c.valid);
        EXPECT_FALSE(cubit.state().isNameError);
        if (c.valid) {
            // A successful add clears the form.
            EXPECT_FALSE(cubit.state().isAddressError);
            EXPECT_TRUE(cubit.addressText().isEmpty());
        } else {
            EXPECT_TRUE(cubit.state().isAddressError);
            EXPECT_EQ(cubit.state().isStampAddressError, c.stamp);
            // The refused text stays as typed so that the user can correct it.
            EXPECT_EQ(cubit.addressText(), QString::fromUtf8(c.address));
        }
    }
    EXPECT_TRUE(logged(QStringLiteral("dns_cubit _checkIsHostReachable ")));
    // The unknown host was really looked up, so its row failed on the lookup and not on the
    // address's form.
    EXPECT_TRUE(resolver.asked.contains(QStringLiteral("nowhere.example")));
    // Nothing invalid reached the table.
    const QList<DnsInfoModel> rows = testsupport::awaitTask(repository.getCustomDnsServers());
    // One row for each accepted address: four with a scheme and three plain IPv4.
    EXPECT_EQ(rows.size(), 7);
    for (const DnsInfoModel& row : rows)
        EXPECT_FALSE(row.serverList.value(0).startsWith(QStringLiteral("sdns")));
}

TEST_F(DnsCubitTest, NameAndAddressFlagsAreIndependent) {
    // A name of blanks counts as empty after trimming, while the valid address next to it must not
    // be flagged.
    EXPECT_FALSE(add(QStringLiteral("   "), QStringLiteral("8.8.8.8")));
    EXPECT_TRUE(cubit.state().isNameError);
    EXPECT_FALSE(cubit.state().isAddressError);

    EXPECT_FALSE(add(QString(), QString()));
    EXPECT_TRUE(cubit.state().isNameError);
    EXPECT_TRUE(cubit.state().isAddressError);

    EXPECT_FALSE(add(QStringLiteral("mine"), QStringLiteral("sdns://x")));
    EXPECT_TRUE(cubit.state().isStampAddressError);
    // Clearing has to drop the three error flags as well as the two texts; otherwise a reopened
    // form would show old errors.
    cubit.clearFields();
    EXPECT_FALSE(cubit.state().isNameError);
    EXPECT_FALSE(cubit.state().isAddressError);
    EXPECT_FALSE(cubit.state().isStampAddressError);
    EXPECT_TRUE(cubit.nameText().isEmpty());
    EXPECT_TRUE(cubit.addressText().isEmpty());
}

TEST_F(DnsCubitTest, AddedServerIsSelectedStoredAndKeepsItsPort) {
    testsupport::awaitTask(cubit.initDnsValue(true));
    // The blanks around both values test trimming; the port and path must survive it.
    ASSERT_TRUE(add(QStringLiteral("  home  "), QStringLiteral(" https://dns.example:8443/q ")));

    ASSERT_EQ(cubit.state().customList.size(), 1);
    const DnsInfoModel added = cubit.state().customList.first();
    EXPECT_EQ(added.title, QStringLiteral("home"));
    EXPECT_EQ(added.type, DnsServerType::custom);
    EXPECT_EQ(added.serverList, QStringList{QStringLiteral("https://dns.example:8443/q")});
    EXPECT_TRUE(added.id.has_value());
    ASSERT_TRUE(cubit.state().selectedDns);
    // Adding also selects, and the selection carries the id of the new row.
    EXPECT_EQ(cubit.state().selectedDns->id, added.id);
    EXPECT_TRUE(cubit.nameText().isEmpty());

    // The choice can reach the preferences after add() has returned.
    testsupport::pumpUntil([this] { return stored().has_value(); });
    const std::optional<DnsInfoModel> saved = stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, added);

    // The next connect's DNS section: resolved host, the given port and path.
    const tunnelconfig::Json servers =
        testsupport::awaitTask(tunnelconfig::buildDnsServers(*saved, resolver));
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0]["type"], "https");
    EXPECT_EQ(servers[0]["server"], "203.0.113.7");
    EXPECT_EQ(servers[0]["server_port"], 8443);
    EXPECT_EQ(servers[0]["path"], "/q");
}

TEST_F(DnsCubitTest, FirstStartSelectsTheBaseEntryWithoutStoringIt) {
    testsupport::awaitTask(cubit.initDnsValue(true));
    const DnsState& state = cubit.state();
    // Fatal, because the three optionals are dereferenced below.
    ASSERT_TRUE(state.selectedDns && state.baseDns && state.adFreeDns);
    EXPECT_EQ(state.selectedDns->type, DnsServerType::base);
    EXPECT_EQ(state.baseDns->serverList, kBaseServers);
    EXPECT_EQ(state.adFreeDns->serverList, kAdFreeServers);
    // Both service entries carry the same title, so they have to be told apart by type.
    EXPECT_EQ(state.adFreeDns->title, QStringLiteral("base"));
    EXPECT_FALSE(state.isAdsBlockEnabled);
    ASSERT_EQ(state.popularList.size(), 4);
    EXPECT_EQ(state.popularList.at(3).title, QStringLiteral("quad9"));
    EXPECT_EQ(state.popularList.at(3).serverList,
              (QStringList{QStringLiteral("9.9.9.9"), QStringLiteral("149.112.112.112")}));
    // The base entry is shown as selected, yet the preferences stay empty until a choice is made.
    EXPECT_FALSE(stored());
}

TEST_F(DnsCubitTest, StoredAdFreeEntryShowsTheSwitchOnlyWithAnActiveSubscription) {
    const DnsInfoModel adFree =
        dnsEntry(QStringLiteral("base"), DnsServerType::adFree, kAdFreeServers);
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        store(adFree);
        // A separate cubit per round, so the switch can't carry over from the round with the
        // active subscription.
        DnsCubit holder{logger, storage, repository, resolver};
        testsupport::awaitTask(holder.initDnsValue(active));
        EXPECT_EQ(holder.state().isAdsBlockEnabled, active);
        ASSERT_TRUE(holder.state().selectedDns);
        // Without a subscription only the switch is off; the selected entry remains the ad-free
        // one.
        EXPECT_EQ(*holder.state().selectedDns, adFree);
    }
}

TEST_F(DnsCubitTest, SwitchSelectsAndStoresTheMatchingServiceEntry) {
    testsupport::awaitTask(cubit.initDnsValue(true));
    // The call takes no value and flips the switch: on selects the ad-free entry, off goes back to
    // the base entry.
    testsupport::awaitTask(cubit.setAdsBlockValue());
    EXPECT_TRUE(cubit.state().isAdsBlockEnabled);
    EXPECT_EQ(cubit.state().selectedDns->type, DnsServerType::adFree);
    EXPECT_EQ(stored()->type, DnsServerType::adFree);

    testsupport::awaitTask(cubit.setAdsBlockValue());
    EXPECT_FALSE(cubit.state().isAdsBlockEnabled);
    EXPECT_EQ(cubit.state().selectedDns->type, DnsServerType::base);
    EXPECT_EQ(stored()->serverList, kBaseServers);
}

TEST_F(DnsCubitTest, RemovingTheSelectedServerFallsBackToTheBaseEntry) {
    testsupport::awaitTask(cubit.initDnsValue(true));
    ASSERT_TRUE(add(QStringLiteral("a"), QStringLiteral("10.0.0.1")));
    ASSERT_TRUE(add(QStringLiteral("b"), QStringLiteral("10.0.0.1")));
    testsupport::pumpUntil([this] { return stored().has_value(); });
    // Copies, since the removals below replace the list that these elements live in.
    const DnsInfoModel first = cubit.state().customList.at(0);
    const DnsInfoModel second = cubit.state().customList.at(1);
    // Same address, different rows: selecting the second one is a real change.
    EXPECT_EQ(cubit.state().selectedDns->id, second.id);

    // The first server isn't selected, so removing it must leave the selection alone even though
    // both share an address.
    cubit.removeUserDns(first);
    EXPECT_EQ(cubit.state().customList.size(), 1);
    EXPECT_EQ(cubit.state().selectedDns->id, second.id);

    cubit.removeUserDns(second);
    EXPECT_TRUE(cubit.state().customList.isEmpty());
    EXPECT_EQ(cubit.state().selectedDns->type, DnsServerType::base);
    // The store already holds the custom entry, so wait for the type to change and not merely for
    // a value to exist.
    testsupport::pumpUntil([this] { return stored() && stored()->type == DnsServerType::base; });
    EXPECT_EQ(stored()->type, DnsServerType::base);
    // The row is deleted separately from the change of selection and may disappear later.
    testsupport::pumpUntil(
        [this] { return testsupport::awaitTask(repository.getCustomDnsServers()).isEmpty(); });
    EXPECT_TRUE(testsupport::awaitTask(repository.getCustomDnsServers()).isEmpty());
}

// The tunnel reads the stored choice at every connect, so the screen shows the stored one: a
// change the disk refuses is taken back, as the kill switch does.
TEST_F(DnsCubitTest, AChoiceTheDiskRefusesIsTakenBack) {
    testsupport::awaitTask(cubit.initDnsValue(true));
    ASSERT_TRUE(add(QStringLiteral("mine"), QStringLiteral("10.0.0.9")));
    testsupport::pumpUntil([this] { return stored().has_value(); });
    // A copy that stays valid while the steps below change the list; it is the state that each
    // refused step must return to.
    const DnsInfoModel mine = cubit.state().customList.first();
    const auto rowCount = [this] {
        return testsupport::awaitTask(repository.getCustomDnsServers()).size();
    };
    // What the next connect uses, and what the screen says about it.
    const auto expectShownAsStored = [&](const DnsInfoModel& expected, bool adsBlock) {
        ASSERT_TRUE(stored());
        EXPECT_EQ(stored()->serverList, expected.serverList);
        ASSERT_TRUE(cubit.state().selectedDns);
        EXPECT_EQ(cubit.state().selectedDns->serverList, expected.serverList);
        EXPECT_EQ(cubit.state().selectedDns->id, expected.id);
        EXPECT_EQ(cubit.state().isAdsBlockEnabled, adsBlock);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in order on one cubit, each starting from the state the previous one fell back
    // to. Adding a server still succeeds, because its row goes to the database, which keeps
    // working; only its selection is refused.
    const Step refused[] = {
        {"switching the ad blocker on", [&] { testsupport::awaitTask(cubit.setAdsBlockValue()); }},
        {"picking a public resolver",
         [&] { testsupport::awaitTask(cubit.setDnsValue(cubit.state().popularList.first())); }},
        {"adding and picking another own server",
         [&] { EXPECT_TRUE(add(QStringLiteral("other"), QStringLiteral("10.0.0.8"))); }},
        {"removing the selected server",
         [&] {
             cubit.removeUserDns(mine);
             testsupport::runUntilIdle();
         }},
    };
    // From here on preference writes fail, while reads still return the last stored choice.
    prefs.failWrites = true;
    for (const Step& step : refused) {
        SCOPED_TRACE(step.what);
        // Each step must produce its own error line, so lines from earlier steps are removed.
        logger.clearHistory();
        step.act();
        // Lets the refused write and the step back finish before the state is compared.
        testsupport::runUntilIdle();
        expectShownAsStored(mine, false);
        EXPECT_TRUE(logged(QStringLiteral("dns_cubit setDnsValue ")));
    }
    // The removed server stays where it was, row and all, until its replacement can be stored.
    EXPECT_EQ(cubit.state().customList.first().id, mine.id);
    // These are the original server and the one added by the third step, whose row stayed although
    // it couldn't be selected.
    EXPECT_EQ(cubit.state().customList.size(), 2);
    EXPECT_EQ(rowCount(), 2);

    // The ad blocker on, then a refused switch off: it stays on.
    prefs.failWrites = false;
    // This write succeeds, so the fallback for the next refusal is now the ad-free entry and no
    // longer the user's server.
    testsupport::awaitTask(cubit.setAdsBlockValue());
    expectShownAsStored(*cubit.state().adFreeDns, true);
    prefs.failWrites = true;
    testsupport::awaitTask(cubit.setAdsBlockValue());
    expectShownAsStored(*cubit.state().adFreeDns, true);

    // Once the disk takes it, the removal goes through.
    prefs.failWrites = false;
    // Switching off selects the base entry, so the user's server is picked again afterwards; its
    // removal then has to change the stored choice too.
    testsupport::awaitTask(cubit.setAdsBlockValue());
    testsupport::awaitTask(cubit.setDnsValue(mine));
    expectShownAsStored(mine, false);
    cubit.removeUserDns(mine);
    // Two rows become one: the other added server stays, and the selection falls back to the base
    // entry.
    testsupport::pumpUntil([&] { return rowCount() == 1; });
    expectShownAsStored(*cubit.state().baseDns, false);
    EXPECT_EQ(cubit.state().customList.size(), 1);
}

TEST_F(DnsCubitTest, RestoredSelectionWithoutIdStaysWhenItsRowIsRemoved) {
    // The row is written straight to the database, so the cubit first learns of it, and of its id,
    // when it loads.
    const qint64 id = testsupport::awaitTask(
        repository.saveCustomDnsServer(QStringLiteral("mine"), QStringLiteral("10.0.0.2")));
    // The stored form carries no id.
    store(dnsEntry(QStringLiteral("mine"), DnsServerType::custom, {QStringLiteral("10.0.0.2")}));
    testsupport::awaitTask(cubit.initDnsValue(true));
    ASSERT_EQ(cubit.state().customList.size(), 1);
    EXPECT_EQ(cubit.state().customList.first().id, id);

    cubit.removeUserDns(cubit.state().customList.first());
    EXPECT_TRUE(cubit.state().customList.isEmpty());
    // The restored selection has no id and so doesn't match the removed row, although name and
    // address are equal. It therefore stays selected and stored.
    EXPECT_EQ(cubit.state().selectedDns->type, DnsServerType::custom);
    EXPECT_EQ(stored()->type, DnsServerType::custom);
}

TEST_F(DnsCubitTest, FailedBackendListsLeaveNoEntriesButAddingStillWorks) {
    // Takes over the list endpoint for this test, so loading fails; the error is logged and
    // doesn't leave initDnsValue().
    backend.addRoute("GET", "/app/get-dns", [](const Request&) {
        return Reply::json(QJsonObject{{"detail", "down"}}, 500);
    });
    testsupport::awaitTask(cubit.initDnsValue(true));
    EXPECT_FALSE(cubit.state().selectedDns);
    EXPECT_TRUE(cubit.state().popularList.isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("dns_cubit initDnsValue ")));

    // With neither service entry loaded there is nothing to switch to, so the call must leave the
    // selection empty.
    testsupport::awaitTask(cubit.setAdsBlockValue());
    EXPECT_FALSE(cubit.state().selectedDns);

    // User servers need nothing from the backend's lists, so adding and selecting one still works.
    EXPECT_TRUE(add(QStringLiteral("mine"), QStringLiteral("10.0.0.3")));
    ASSERT_TRUE(cubit.state().selectedDns);
    EXPECT_EQ(cubit.state().selectedDns->serverList, QStringList{QStringLiteral("10.0.0.3")});
}

TEST_F(DnsCubitTest, RemovingAnElementOfItsOwnStateRemovesThatRow) {
    const qint64 first = testsupport::awaitTask(
        repository.saveCustomDnsServer(QStringLiteral("one"), QStringLiteral("10.0.0.4")));
    const qint64 second = testsupport::awaitTask(
        repository.saveCustomDnsServer(QStringLiteral("two"), QStringLiteral("10.0.0.5")));
    testsupport::awaitTask(cubit.initDnsValue(true));
    ASSERT_EQ(cubit.state().customList.size(), 2);
    // Rows are listed in the order they were saved, so first() below is the row to be removed.
    ASSERT_EQ(cubit.state().customList.first().id, first);

    // What a view hands in is the state's own element, and emit frees that list. Anything
    // allocated right after (here: a list of the same size, as a listening view might build)
    // takes its memory.
    const qsizetype capacity = cubit.state().customList.capacity();
    // Declared outside the handler so that the decoys keep their memory until the removal has
    // finished.
    QList<DnsInfoModel> reused;
    // The handler runs inside removeUserDns(), as the state changes. If the id were read from the
    // passed element after that, it could be 999999, and the wrong row or none would be deleted.
    const auto connection = QObject::connect(&cubit, &CubitBase::stateChanged, [&] {
        DnsInfoModel decoy =
            dnsEntry(QStringLiteral("decoy"), DnsServerType::custom, {QStringLiteral("9.9.9.9")});
        decoy.id = 999999;
        reused.reserve(capacity);
        reused.fill(decoy, capacity);
    });
    // Passed straight from the state on purpose; a copy would hide the case being tested.
    cubit.removeUserDns(cubit.state().customList.first());
    // The handler captures locals of this test by reference, while the cubit belongs to the
    // fixture and lives longer.
    QObject::disconnect(connection);

    ASSERT_EQ(cubit.state().customList.size(), 1);
    EXPECT_EQ(cubit.state().customList.first().id, second);
    const auto rowIds = [this] {
        QList<std::optional<qint64>> ids;
        for (const DnsInfoModel& dns : testsupport::awaitTask(repository.getCustomDnsServers()))
            ids << dns.id;
        return ids;
    };
    // The row is deleted from the database after the list in the state has already shrunk, so wait
    // for the table to follow.
    testsupport::pumpUntil([&] { return rowIds().size() == 1; });
    EXPECT_EQ(rowIds(), QList<std::optional<qint64>>{second});
}

TEST_F(DnsCubitTest, RemovingAnEntryWithoutIdKeepsRowsAndLogs) {
    // Rows are deleted by id, so an entry without one gives nothing to delete by and the call ends
    // in the log.
    cubit.removeUserDns(
        dnsEntry(QStringLiteral("x"), DnsServerType::custom, {QStringLiteral("1.2.3.4")}));
    EXPECT_TRUE(logged(QStringLiteral("dns_cubit removeUserDns отсутствует id")));
    EXPECT_TRUE(logged(QStringLiteral("dns_cubit removeUserDns ")));
}

}  // namespace
