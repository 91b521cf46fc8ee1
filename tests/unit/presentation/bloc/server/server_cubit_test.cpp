/*
 * Runs a ServerCubit against a ServerRepository whose subscription answer each test scripts. A
 * test plants a list with serve(), drives getServers() to its end with awaitTask, and then
 * compares three views of the outcome: the cubit's state, the list models, and the server the
 * repository holds for the engine. A second cubit on the same repository stands for a later start,
 * because the cache and the stored choice live in the repository's storages and not in the cubit.
 * Searches and selections finish part of their work in the event loop, so settle() has to run
 * before the shown lists are read.
 */
#include "presentation/bloc/server/server_cubit.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>

#include "repository_fixture.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/server_repository.h"
#include "manual_clock.h"
#include "presentation/bloc/server_sheet/server_sheet_cubit.h"

using namespace repotest;
using testsupport::awaitTask;

namespace {

// One server of a scripted answer. Speed decides the expected order, highest first, and the name
// breaks ties.
struct ServerSpec {
    QString name;
    qint64 speed;
    QString type;  // "premium" and "legend" are unavailable on an account without a plan
    // When left empty, the key is omitted from the JSON altogether instead of being sent as an
    // empty object.
    QJsonObject translations = {};
};

// Members are built in declaration order and destroyed in reverse, so each one may use only those
// above it. The fixture is new for every test, but the cases of a loop inside one test share its
// repository and what it has stored.
class ServerCubitTest : public RepositoryFixture {
protected:
    // The member initialisers run before this body, so the repository and the cubit already exist
    // when these values are set. They take effect because loading starts only when a test calls
    // getServers().
    ServerCubitTest() {
        setDeviceId(QStringLiteral("device-one"));
        serveSubscriptions();
        clock.clock.setNow(QDateTime::fromMSecsSinceEpoch(1'800'000'000'000));
    }

    // Replaces the whole answer for the device, so a second call swaps the list or the plan rather
    // than adding to it. It changes only what the next load receives; a loaded cubit keeps its
    // state.
    void serve(const QList<ServerSpec>& specs, const std::optional<QString>& plan = std::nullopt) {
        QJsonArray servers;
        for (const ServerSpec& spec : specs) {
            // Locations are unique per account.
            QJsonObject json = serverJson(spec.name, spec.type, spec.name.toLower());
            json.insert("speed", spec.speed);
            if (!spec.translations.isEmpty()) json.insert("name_translations", spec.translations);
            servers.append(json);
        }
        subscriptions.insert("device-one", subscriptionJson(1, plan, servers));
    }

    // Takes the device's answer away, so the next load gets no list, while anything cached earlier
    // stays. A later serve() ends the failure.
    void failBackend() { subscriptions.remove("device-one"); }

    // Stores a choice as the user's own. Only the name is filled in, so a server that is missing
    // from the list can be stored too. The flag is needed because quick connect also saves its
    // pick as the last selected server, and the flag alone tells the two apart.
    void storeSelection(const QString& name) {
        ServerModel server;
        server.name = name;
        awaitTask(repository.saveLastSelectedServer(server));
        awaitTask(repository.saveIsQuickConnectSelected(false));
    }

    // Asks the repository and not the cubit, so it shows what was really handed on. An empty
    // string means that no server is stored.
    QString engineServer() {
        const std::optional<ServerModel> last = awaitTask(repository.getLastSelectedServer());
        return last ? last->name : QString();
    }

    // Lets the filtering started by the search field and the unawaited saves finish.
    static void settle() {
        // Handling one event may post another, hence several passes. No pass waits for time to
        // elapse.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // The regular and the special servers the holder shows, split by "|".
    QStringList shown() {
        // The separator makes the split part of the comparison: {"A", "|"} is a regular server and
        // {"|", "A"} a special one.
        return names(cubit.state().filteredServers.regularServers) + QStringList{"|"} +
               names(cubit.state().filteredServers.specialServers);
    }
    // The same from the list models views bind to.
    QStringList modelsShow() {
        // Comparing this with shown() reveals a model that was not updated along with the state.
        return names(cubit.regularServerModel()->items()) + QStringList{"|"} +
               names(cubit.specialServerModel()->items());
    }

    // The marker keeps an absent server apart from one with an empty name.
    static QString nameOf(const std::optional<ServerModel>& server) {
        return server ? server->name : QStringLiteral("<none>");
    }

    ScopedManualClock clock;
    QTemporaryDir flags;
    // Reads the path of the temporary directory, which therefore has to be declared first. The
    // slash is added because that path comes without a trailing one.
    IconLoaderService iconLoader{logger, flags.path() + QLatin1Char('/')};
    ServerRepository repository{
        logger,     serverApi,       deviceInfo, serversDb,       selectedServerStorage,
        iconLoader, subscriptionApi, configDb,   speedtestStorage};
    LanguageStorage languageStorage;
    // Declared last, so it is destroyed before the repository and the language storage it was
    // given.
    ServerCubit cubit{logger, repository, languageStorage};
};

// Each case loads into a new cubit. From the second case on, the repository still holds the pick
// of the case before, and the new best server has to replace it.
TEST_F(ServerCubitTest, OrdersBySpeedThenNameAndPicksTheBestServer) {
    struct Case {
        const char* what;
        QList<ServerSpec> servers;
        QStringList order;
        QString best;
    };
    // In the first case A and C tie at 9, so the name puts A ahead, and B with 5 comes last. In
    // the last case nothing is available and the best is simply the fastest, Y with 8 over X with
    // 4.
    const Case cases[] = {
        {"equal speeds by name",
         {{"B", 5, "simple"}, {"C", 9, "simple"}, {"A", 9, "simple"}},
         {"A", "C", "B"},
         "A"},
        // The fastest is unavailable: the best is the fastest available one, shown first.
        {"skips unavailable",
         {{"Fast", 20, "premium"}, {"Slow", 3, "simple"}},
         {"Slow", "Fast"},
         "Slow"},
        {"none available", {{"X", 4, "premium"}, {"Y", 8, "legend"}}, {"Y", "X"}, "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.servers);
        ServerCubit holder{logger, repository, languageStorage};

        awaitTask(holder.getServers());

        EXPECT_EQ(holder.state().status, ServerStatus::loaded);
        EXPECT_EQ(names(holder.state().servers), c.order);
        EXPECT_EQ(nameOf(holder.state().bestServer), c.best);
        EXPECT_EQ(nameOf(holder.state().selectedServer), c.best);
        EXPECT_TRUE(holder.state().isQuickConnectSelected);
        // The automatic pick must be stored as well, not only a choice the user makes.
        EXPECT_EQ(engineServer(), c.best);
    }
}

TEST_F(ServerCubitTest, SelectingMovesTheServerFirstAndQuickConnectReturnsToTheBest) {
    serve({{"A", 9, "simple"}, {"B", 7, "simple"}, {"C", 5, "simple"}, {"D", 1, "simple"}});
    awaitTask(cubit.getServers());

    // A copy, since the selection reorders the list it is taken from. By speed, index 2 is C.
    ServerModel third = cubit.state().servers.at(2);
    awaitTask(cubit.selectServer(third));
    settle();

    // Only C moves, from third place to the front; the others keep their speed order. The best
    // server stays A, as being selected and being best are separate.
    EXPECT_EQ(names(cubit.state().servers), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(names(cubit.state().filteredServers.regularServers),
              (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(nameOf(cubit.state().selectedServer), "C");
    EXPECT_EQ(nameOf(cubit.state().bestServer), "A");
    EXPECT_FALSE(cubit.state().isQuickConnectSelected);
    // The time comes from the manual clock, so it can be compared exactly.
    EXPECT_EQ(cubit.state().lastUpdated, 1'800'000'000'000);
    EXPECT_EQ(engineServer(), "C");
    EXPECT_FALSE(awaitTask(repository.getIsQuickConnectSelected()));

    // A later start keeps the stored choice.
    ServerCubit restarted{logger, repository, languageStorage};
    awaitTask(restarted.getServers());
    EXPECT_EQ(nameOf(restarted.state().selectedServer), "C");
    EXPECT_FALSE(restarted.state().isQuickConnectSelected);

    // Five seconds later, so the stamp of this change differs from the one left by the selection.
    clock.clock.setNow(QDateTime::fromMSecsSinceEpoch(1'800'000'005'000));
    awaitTask(cubit.selectQuickConnect());

    // With A selected again, C loses its place at the front and returns to third by speed.
    EXPECT_EQ(names(cubit.state().servers), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(nameOf(cubit.state().selectedServer), "A");
    EXPECT_TRUE(cubit.state().isQuickConnectSelected);
    EXPECT_EQ(cubit.state().lastUpdated, 1'800'000'005'000);
    EXPECT_EQ(engineServer(), "A");
    EXPECT_TRUE(awaitTask(repository.getIsQuickConnectSelected()));
}

// A stored name counts only if it is in the list, available, and, for a white-list server, allowed
// by the argument of getServers(). Otherwise the best server is taken and quick connect is
// switched on, so a fallback ends in the same state as a quick connect choice.
TEST_F(ServerCubitTest, StoredSelectionIsKeptOnlyWhenItMayBeUsed) {
    serve({{"Best", 9, "simple"},
           {"Kept", 5, "simple"},
           {"Locked", 7, "premium"},
           {"Whitelist RU", 3, "simple"}});
    struct Case {
        const char* what;
        QString stored;  // empty: quick connect stored
        bool allowWhiteList;
        QString selected;
        bool quick;
    };
    const Case cases[] = {
        {"available server kept", "Kept", true, "Kept", false},
        {"unavailable falls back to the best", "Locked", true, "Best", true},
        {"gone from the list falls back to the best", "Removed", true, "Best", true},
        {"white-list kept while connected", "Whitelist RU", true, "Whitelist RU", false},
        {"white-list dropped while disconnected", "Whitelist RU", false, "Best", true},
        {"quick connect stored", "", true, "Best", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both values are written for every case, because the previous case left its own in the
        // shared repository.
        if (c.stored.isEmpty()) {
            awaitTask(repository.saveIsQuickConnectSelected(true));
            awaitTask(repository.removeLastSelectedServer());
        } else {
            storeSelection(c.stored);
        }
        ServerCubit holder{logger, repository, languageStorage};

        awaitTask(holder.getServers(c.allowWhiteList));

        EXPECT_EQ(nameOf(holder.state().selectedServer), c.selected);
        // The selected server leads the list even when it is slower: Kept with 5 stands before
        // Best with 9.
        EXPECT_EQ(holder.state().servers.first().name, c.selected);
        EXPECT_EQ(holder.state().isQuickConnectSelected, c.quick);
        // What the engine will connect to.
        EXPECT_EQ(engineServer(), c.selected);
    }
}

// Whether a server is special does not follow from its type alone: France is premium yet regular,
// and Whitelist Moscow is simple yet special.
TEST_F(ServerCubitTest, SearchAndPlanFilterSplitRegularAndSpecialServers) {
    serve({{"Germany", 9, "simple"},
           {"France", 8, "premium"},
           {"Whitelist Moscow", 7, "simple"},
           {"Gaming Europe", 6, "legend"}});
    awaitTask(cubit.getServers());

    EXPECT_EQ(shown(),
              (QStringList{"Germany", "France", "|", "Whitelist Moscow", "Gaming Europe"}));
    EXPECT_EQ(modelsShow(), shown());

    struct Case {
        QString text;
        PlanCallbackType plan;
        QStringList shown;
        QString query;
    };
    // The simple plan filters nothing out, so "a" also finds the premium and legend servers, while
    // premium and legend narrow the list to their own type. The text is trimmed and lowercased
    // before matching: "  GER " and "ger" give the same query.
    const Case cases[] = {
        {"  GER ", PlanCallbackType::simple, {"Germany", "|"}, "ger"},
        {"ger", PlanCallbackType::simple, {"Germany", "|"}, "ger"},
        // Special servers are shown and found under their fixed names.
        {"SWITZ ", PlanCallbackType::simple, {"|", "Whitelist Moscow"}, "switz"},
        {"a",
         PlanCallbackType::simple,
         {"Germany", "France", "|", "Whitelist Moscow", "Gaming Europe"},
         "a"},
        {"", PlanCallbackType::premium, {"France", "|"}, ""},
        {"", PlanCallbackType::legend, {"|", "Gaming Europe"}, ""},
        {"nothing", PlanCallbackType::simple, {"|"}, "nothing"},
        {"",
         PlanCallbackType::simple,
         {"Germany", "France", "|", "Whitelist Moscow", "Gaming Europe"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both filters are set in every case, so nothing carries over from the one before.
        cubit.selectPlanType(c.plan);
        cubit.setSearchText(c.text);
        settle();
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(modelsShow(), c.shown);
        EXPECT_EQ(cubit.state().queryText, c.query);
        EXPECT_EQ(cubit.state().selectedPlanType, c.plan);
    }

    cubit.setSearchText(QStringLiteral("fra"));
    settle();
    // Text and focus are both set first, so that the reset has something to clear in each.
    cubit.setSearchFocused(true);
    cubit.resetSearch();
    settle();
    EXPECT_EQ(cubit.searchText(), QString());
    EXPECT_FALSE(cubit.searchFocused());
    EXPECT_EQ(cubit.state().queryText, QString());
}

// A keystroke that finds the same servers as the one before hands on the lists it gave (no copy
// of thousands of servers) and the rows hear nothing; one that changes a match builds them anew.
TEST_F(ServerCubitTest, AKeystrokeWithTheSameMatchesKeepsTheLists) {
    serve({{"Germany", 9, "simple"},
           {"Georgia", 8, "simple"},
           {"France", 7, "simple"},
           {"Whitelist Moscow", 6, "simple"}});
    awaitTask(cubit.getServers());
    cubit.setSearchText(QStringLiteral("g"));
    settle();
    ASSERT_EQ(shown(), (QStringList{"Germany", "Georgia", "|"}));
    // Holding the list keeps its items alive, so a later list can be checked for sharing the same
    // storage and not merely being equal.
    const SubList<ServerModel> held = cubit.state().filteredServers.regularServers;
    auto* rows = cubit.regularServerModel();
    // The spies start after the first search, so they count only what the following keystrokes
    // cause.
    QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy removals(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);

    // "g" and "ge" both match Germany and Georgia, so the query changes while the result does not.
    cubit.setSearchText(QStringLiteral("GE "));
    settle();
    EXPECT_EQ(cubit.state().queryText, "ge");
    EXPECT_TRUE(cubit.state().filteredServers.regularServers.sharesItemsWith(held));
    EXPECT_EQ(modelsShow(), shown());
    EXPECT_EQ(changes.size() + removals.size() + resets.size(), 0);

    cubit.setSearchText(QStringLiteral("ger"));
    settle();
    EXPECT_EQ(shown(), (QStringList{"Germany", "|"}));
    EXPECT_EQ(modelsShow(), shown());
    // Georgia leaves as a row removal. A model reset in its place would keep this count at 0.
    EXPECT_EQ(removals.size(), 1);
}

// The search field and the list agree whatever changes the list under a typed text: a reload,
// a selection made elsewhere (the tray), quick connect.
TEST_F(ServerCubitTest, TheListStaysSearchedWhileTheFieldHoldsText) {
    serve({{"Finland", 9, "simple"}, {"Germany", 8, "simple"}, {"Whitelist Moscow", 7, "simple"}});
    awaitTask(cubit.getServers());
    // The cases build on each other: Finnmark, added by the second, is still expected in the later
    // ones. In the third case index 1 is Germany, which does not match "fin", so a new selection
    // must not bring it into the searched list.
    const struct {
        const char* what;
        std::function<void()> change;
        QStringList shown;
    } cases[] = {
        {"the list reloads", [this] { awaitTask(cubit.getServers()); }, {"Finland", "|"}},
        {"a fresh list with another server",
         [this] {
             serve({{"Finland", 9, "simple"},
                    {"Germany", 8, "simple"},
                    {"Whitelist Moscow", 7, "simple"},
                    {"Finnmark", 1, "simple"}});
             awaitTask(cubit.getServers());
         },
         {"Finland", "Finnmark", "|"}},
        {"a server is selected elsewhere",
         [this] { awaitTask(cubit.selectServer(cubit.state().servers.at(1))); },
         {"Finland", "Finnmark", "|"}},
        {"quick connect",
         [this] { awaitTask(cubit.selectQuickConnect()); },
         {"Finland", "Finnmark", "|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cubit.setSearchText(QStringLiteral(" FIN"));
        settle();

        c.change();
        settle();
        // The field keeps the text as typed, with its space and capitals; only the query is
        // normalised.
        EXPECT_EQ(cubit.searchText(), " FIN");
        EXPECT_EQ(cubit.state().queryText, "fin");
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(modelsShow(), c.shown);

        // Clearing the field shows every server again.
        cubit.resetSearch();
        // Also gives the next case an unfiltered start.
        settle();
        EXPECT_TRUE(shown().contains("Germany"));
        EXPECT_TRUE(shown().contains("Whitelist Moscow"));
        EXPECT_EQ(cubit.state().queryText, QString());
    }
}

TEST_F(ServerCubitTest, SearchUsesTheCurrentLanguageAndFallsBackToTheName) {
    awaitTask(languageStorage.saveCurrentLanguage(QStringLiteral("ru")));
    // Germany and Norway have an entry in the current language, Finland has none.
    serve({{"Germany", 9, "simple", QJsonObject{{"en", "Germany"}, {"ru", "Германия"}}},
           // No Russian entry: shown and found under its own name.
           {"Finland", 8, "simple", QJsonObject{{"en", "Finland"}}},
           {"Norway", 7, "simple", QJsonObject{{"en", "Norway"}, {"ru", "Норвегия"}}}});
    awaitTask(cubit.getServers());
    EXPECT_EQ(names(cubit.state().filteredServers.regularServers),
              (QStringList{"Germany", "Finland", "Norway"}));

    // A translation replaces the name for searching instead of adding to it, so "germ" finds
    // nothing in Russian. The letter "и" occurs in Германия and Норвегия but not in Finland. The
    // results are still listed by the untranslated name.
    const struct {
        QString text;
        QStringList found;
    } cases[] = {
        {"ГЕРМ", {"Germany"}},
        {"germ", {}},
        {"fin", {"Finland"}},
        {"и", {"Germany", "Norway"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        cubit.setSearchText(c.text);
        settle();
        EXPECT_EQ(names(cubit.state().filteredServers.regularServers), c.found);
    }

    // Another language over the same list: the next keystroke searches the new names.
    awaitTask(languageStorage.saveCurrentLanguage(QStringLiteral("en")));
    // There is no reload after the switch, so these results depend on the language being read
    // again at the keystroke. The outcome is the reverse of the Russian one.
    for (const auto& [text, found] : {std::pair{QStringLiteral("germ"), QStringList{"Germany"}},
                                      std::pair{QStringLiteral("ГЕРМ"), QStringList{}}}) {
        SCOPED_TRACE(text.toStdString());
        cubit.setSearchText(text);
        settle();
        EXPECT_EQ(names(cubit.state().filteredServers.regularServers), found);
    }
}

TEST_F(ServerCubitTest, FailedFreshLoadKeepsTheCachedServers) {
    // No cache and no answer: an error.
    failBackend();
    awaitTask(cubit.getServers());
    EXPECT_EQ(cubit.state().status, ServerStatus::error);
    // Stops the test here if there is no message, as the next line dereferences it.
    ASSERT_TRUE(cubit.state().errorMessage.has_value());
    EXPECT_FALSE(cubit.state().errorMessage->isEmpty());
    EXPECT_TRUE(logged("server_cubit getServers error: "));

    // This load succeeds and fills the cache that the later cubit falls back on.
    serve({{"Cached", 5, "simple"}});
    ServerCubit first{logger, repository, languageStorage};
    awaitTask(first.getServers());
    ASSERT_EQ(first.state().status, ServerStatus::loaded);

    failBackend();
    ServerCubit later{logger, repository, languageStorage};
    awaitTask(later.getServers());

    // A failed refresh over a cache gives loaded together with an error message, so the status
    // alone does not tell that the list is old.
    EXPECT_EQ(later.state().status, ServerStatus::loaded);
    EXPECT_EQ(names(later.state().servers), QStringList{"Cached"});
    EXPECT_EQ(nameOf(later.state().selectedServer), "Cached");
    ASSERT_TRUE(later.state().errorMessage.has_value());
    EXPECT_FALSE(later.state().errorMessage->isEmpty());
}

TEST_F(ServerCubitTest, AListLongerThanTheBoundIsRefusedAndTheCachedOneStays) {
    serve({{"Cached", 5, "simple"}});
    awaitTask(cubit.getServers());
    ASSERT_EQ(names(cubit.state().servers), QStringList{"Cached"});

    QJsonArray tooMany;
    // The inclusive bound makes kMaxServers + 1 entries, the smallest list that is refused. The
    // index keeps names and locations unique.
    for (qsizetype i = 0; i <= ServerRepository::kMaxServers; ++i)
        tooMany.append(serverJson(QStringLiteral("Server %1").arg(i), QStringLiteral("simple"),
                                  QStringLiteral("loc%1").arg(i)));
    subscriptions.insert("device-one", subscriptionJson(1, std::nullopt, tooMany));
    ServerCubit later{logger, repository, languageStorage};
    awaitTask(later.getServers());

    EXPECT_EQ(later.state().status, ServerStatus::loaded);
    EXPECT_EQ(names(later.state().servers), QStringList{"Cached"});
    // The message states the received count and then the bound, so the two differ by exactly one.
    EXPECT_EQ(later.state().errorMessage,
              QStringLiteral("Exception: The server list has %1 servers; at most %2 are accepted.")
                  .arg(ServerRepository::kMaxServers + 1)
                  .arg(ServerRepository::kMaxServers));
    // Read from the repository, to prove that the refused list did not overwrite the cache either.
    EXPECT_EQ(names(awaitTask(repository.getCachedServers())), QStringList{"Cached"});
}

TEST_F(ServerCubitTest, FreshAvailabilityReplacesTheCachedOne) {
    // Same names and order in the cache and the fresh list; only availability differs.
    serve({{"Open", 9, "simple"}, {"Member", 3, "premium"}});
    awaitTask(cubit.getServers());
    // Without a plan the premium server is listed but unavailable, and this is the state that goes
    // into the cache.
    ASSERT_FALSE(cubit.state().servers.at(1).isAvailable);

    // Only the plan is added. A comparison by names and order would take both lists for the same
    // and keep the old availability.
    serve({{"Open", 9, "simple"}, {"Member", 3, "premium"}}, QStringLiteral("premium365days"));
    ServerCubit later{logger, repository, languageStorage};
    awaitTask(later.getServers());

    EXPECT_EQ(names(later.state().servers), (QStringList{"Open", "Member"}));
    EXPECT_TRUE(later.state().servers.at(1).isAvailable);
    // The filtered lists hold servers of their own, which must be renewed too.
    EXPECT_TRUE(later.state().filteredServers.regularServers.at(1).isAvailable);
}

TEST_F(ServerCubitTest, SelectionFailuresAndTheWhiteListSwitch) {
    // Nothing is loaded yet, so there is no server to select and also, for quick connect below, no
    // best one to return to.
    awaitTask(cubit.selectServer(std::nullopt));
    EXPECT_EQ(cubit.state().status, ServerStatus::error);
    EXPECT_EQ(cubit.state().errorMessage, QStringLiteral("Exception:  Ни один сервер не выбран"));
    EXPECT_TRUE(logged("server_cubit selectServer error: "));

    awaitTask(cubit.selectQuickConnect());
    EXPECT_TRUE(logged("server_cubit selectQuickConnect error: "));

    serve({{"Open", 9, "simple"}, {"Whitelist A", 3, "simple"}, {"Whitelist B", 2, "simple"}});
    awaitTask(cubit.getServers());
    // With the second argument true, a missing server is no error: the fastest white-list server
    // is taken, A with 3 over B with 2, although Open with 9 is faster.
    awaitTask(cubit.selectServer(std::nullopt, true));
    settle();
    EXPECT_EQ(nameOf(cubit.state().selectedServer), "Whitelist A");
    EXPECT_EQ(engineServer(), "Whitelist A");
}

// A full disk refuses every preference write. The choice is a convenience kept in memory for
// the run: the list still shows (cached or fresh), the engine still has a server to connect to,
// and quick connect still selects; the failed saves are only logged.
TEST_F(ServerCubitTest, AChoiceTheDiskRefusesStillShowsTheListAndReachesTheEngine) {
    struct Case {
        const char* what;
        QString stored;  // the user's own earlier choice; empty for quick connect
        bool backendUp;  // else only the cached list
        QString selected;
        bool quick;
    };
    const Case cases[] = {
        {"fresh list, quick connect", "", true, "Best", true},
        {"cached list only, quick connect", "", false, "Best", true},
        {"own choice kept", "Kept", false, "Kept", false},
        {"own choice gone, best taken", "Removed", true, "Best", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left writes failing, and the cache and the stored choice below need them
        // to work.
        prefs.failWrites = false;
        serve({{"Best", 9, "simple"},
               {"Kept", 5, "simple"},
               {"Third", 4, "simple"},
               {"Fourth", 3, "simple"},
               {"Fifth", 2, "simple"},
               {"Sixth", 1, "simple"}});
        awaitTask(ServerCubit{logger, repository, languageStorage}.getServers());  // the cache
        if (c.stored.isEmpty()) {
            awaitTask(repository.saveIsQuickConnectSelected(true));
            awaitTask(repository.removeLastSelectedServer());
        } else {
            storeSelection(c.stored);
        }
        // Comes after the cache has been filled, so that a list is left to show.
        if (!c.backendUp) failBackend();
        // A new repository has nothing in memory from the set-up, so the earlier choice has to
        // come from storage.
        ServerRepository restarted{
            logger,     serverApi,       deviceInfo, serversDb,       selectedServerStorage,
            iconLoader, subscriptionApi, configDb,   speedtestStorage};
        // Drops the set-up's log lines, so the checks below see only what happens once writes
        // fail.
        logger.clearHistory();
        prefs.failWrites = true;

        ServerCubit holder{logger, restarted, languageStorage};
        awaitTask(holder.getServers());

        EXPECT_EQ(holder.state().status, ServerStatus::loaded);
        EXPECT_EQ(holder.state().servers.size(), 6);
        EXPECT_EQ(holder.state().filteredServers.regularServers.size(), 6);
        EXPECT_EQ(nameOf(holder.state().selectedServer), c.selected);
        EXPECT_EQ(holder.state().isQuickConnectSelected, c.quick);
        // Asks the restarted repository. engineServer() would ask the fixture's own, which knows
        // nothing of a choice kept only in memory.
        const std::optional<ServerModel> engine = awaitTask(restarted.getLastSelectedServer());
        EXPECT_EQ(nameOf(engine), c.selected);
        EXPECT_TRUE(logged("server_cubit saveLastSelectedServer error: "));
        // A refused save must not be reported as a failed load.
        EXPECT_FALSE(logged("server_cubit getServers error: preference"));

        // Back to quick connect: the best server, shown and given to the engine.
        awaitTask(holder.selectServer(holder.state().servers.at(2)));
        // The line above selects Third in every case, as index 2 is the same whether Best or Kept
        // leads. Returning to Best is therefore a real change.
        awaitTask(holder.selectQuickConnect());
        settle();
        EXPECT_NE(holder.state().status, ServerStatus::error);
        EXPECT_EQ(nameOf(holder.state().selectedServer), "Best");
        EXPECT_TRUE(holder.state().isQuickConnectSelected);
        EXPECT_EQ(nameOf(awaitTask(restarted.getLastSelectedServer())), "Best");
        EXPECT_FALSE(logged("server_cubit selectQuickConnect error: "));
    }
}

TEST_F(ServerCubitTest, UnavailableServerPopupIsOneShot) {
    serve({{"Open", 9, "simple"}, {"Member", 3, "premium"}});
    awaitTask(cubit.getServers());
    const ServerModel member = cubit.state().servers.at(1);

    // Goes through the base type to check that a value set by that route reaches the cubit's
    // state.
    VpnServerSelection& engineSide = cubit;
    engineSide.setUnavailableServerForPopup(member);
    EXPECT_EQ(nameOf(cubit.state().unavailableServerForPopup), "Member");

    // Any other change clears it.
    cubit.selectPlanType(PlanCallbackType::premium);
    EXPECT_FALSE(cubit.state().unavailableServerForPopup.has_value());

    // Set again first, because the plan change has already cleared it; passing no server then has
    // a value to remove.
    cubit.setUnavailableServerForPopup(member);
    cubit.setUnavailableServerForPopup(std::nullopt);
    EXPECT_FALSE(cubit.state().unavailableServerForPopup.has_value());
}

// Needs no fixture: the state is true straight after construction, before any call.
TEST(ServerSheetCubitTest, StartsTrue) {
    ServerSheetCubit sheet(nullptr);
    EXPECT_TRUE(sheet.state());
}

}  // namespace
