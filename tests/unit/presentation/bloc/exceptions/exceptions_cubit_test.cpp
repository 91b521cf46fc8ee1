/*
 * Runs the exceptions holder with its repository, database and API client against a local backend.
 * The tests compare the cubit's state with the saved apps, the backend's domain rules and the list
 * the repository hands over for the engine. Apps are stored locally and domains on the backend,
 * and an add files its item under the outbound selected when it is called. The running apps and
 * the picked file come from sources the tests supply. Tasks are run to their end with awaitTask,
 * except where a test needs one still in flight.
 */
#include "presentation/bloc/exceptions/exceptions_cubit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QVariantMap>

#include "await_task.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/dio_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/exceptions_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/repositories/exceptions_repository.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "log_lines.h"
#include "pump_until.h"
#include "backend_ground.h"
#include "temp_app_dir.h"
#include "seam_guard.h"

namespace {

using Outbound = ExceptionOutboundType;

QVariantMap appReply(const QString& name, const QString& identifier) {
    return {{QStringLiteral("name"), name},
            {QStringLiteral("app_identifier"), identifier},
            {QStringLiteral("icon"), QStringLiteral("iVBORw0KGgo=")}};
}

// Only the name is set. The id is left at its default, because the backend assigns one when the
// rule is added.
DomainExceptionModel domain(const QString& name) {
    DomainExceptionModel rule;
    rule.name = name;
    return rule;
}

// Keeps the list's order, so comparisons made with it check the order as well as the content.
QStringList identifiers(const QList<AppExceptionModel>& apps) {
    QStringList list;
    for (const AppExceptionModel& app : apps) list << app.appIdentifier;
    return list;
}

// Reduces the handed-over rules, apps and domains alike, to their names in order. Apps therefore
// appear here as "Browser", not as "browser.exe".
QStringList ruleNames(const QList<ExceptionModel>& rules) {
    QStringList list;
    for (const ExceptionModel& rule : rules) list << exceptionName(rule);
    return list;
}

// Members are built in the order they are declared and destroyed in reverse. Each one takes
// references to those above it, so the cubit has to stay below the repository, and the repository
// below the API, storages and database.
class ExceptionsCubitTest : public ::testing::Test, protected testsupport::BackendGround {
protected:
    ExceptionsCubitTest() {
        // Fatal ASSERT macros cannot be used in a constructor, so a backend that does not listen
        // is reported here without stopping the test.
        EXPECT_TRUE(listening);
        prefs.values.insert(DeviceInfoStorage::kAccountId, QStringLiteral("acc-1"));
        // The table has to exist before a test saves or loads apps, so its creation is awaited
        // here.
        testsupport::awaitTask(database.createAppExceptionsTable());
        // The source reads the running member at each call, not once at setup. A test can change
        // that list and see the change with its next getPlatformApps.
        repository.setPlatformAppsSource([this]() -> QCoro::Task<QList<QVariantMap>> {
            const QList<QVariantMap> apps = running;
            co_return apps;
        });
    }

    // Asks the repository instead of the cubit's state, so a test can tell what was stored from
    // what is merely shown.
    QList<AppExceptionModel> saved(Outbound outbound) {
        return testsupport::awaitTask(repository.getSavedApps(outbound));
    }

    HttpClient client;
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    AppApi api{client, dio};
    DeviceInfoStorage deviceInfo{logger};
    AppExceptionsDatabase database{logger, appDir.file(DatabaseApp::kFileName)};
    ExceptionsStorage storage;
    ExceptionsRepository repository{api, deviceInfo, database, storage, logger};
    // The first two entries are ordinary programs that should be offered. The last two are the
    // ones the filter has to hide.
    QList<QVariantMap> running{appReply(QStringLiteral("Browser"), QStringLiteral("browser.exe")),
                               appReply(QStringLiteral("Game"), QStringLiteral("game.exe")),
                               appReply(QStringLiteral("RuvaDid"), QStringLiteral("RuvaDid.exe")),
                               appReply(QStringLiteral("Zodo"), QStringLiteral("com.zodo.vpn"))};
    ExceptionsCubit cubit{logger, repository};

protected:
    // Last, so it ends first.
};

// Follows ticked apps from the offered list to the state, the saved apps and the handed-over list,
// then checks what is still offered afterwards.
TEST_F(ExceptionsCubitTest, TickedAppsAreStoredOnTheSelectedOutboundAndHandedOver) {
    testsupport::awaitTask(cubit.getPlatformApps());
    // Asking for the running apps is itself what records the consent; there is no separate call
    // for it.
    EXPECT_EQ(prefs.values.value(ExceptionsStorage::kHaveAppsScanConsent).toBool(), true);
    cubit.changeOutboundType(Outbound::proxy);
    const QList<AppExceptionModel> offered = cubit.getFilteredApps();
    // The program itself and the mobile app are never offered.
    EXPECT_EQ(identifiers(offered), (QStringList{"browser.exe", "game.exe"}));

    // The false passed here does not mean "untick": both apps end up ticked and are stored by the
    // addApps below.
    cubit.toggleServiceIsSelected(offered.at(0), false);
    cubit.toggleServiceIsSelected(offered.at(1), false);
    // Without an argument addApps stores the ticked apps. Given an app, as in later tests, it
    // stores that one.
    testsupport::awaitTask(cubit.addApps());

    // The ticks are used up by the add, so the next one starts from an empty selection.
    EXPECT_TRUE(cubit.state().addedApps.isEmpty());
    EXPECT_FALSE(cubit.state().isDomainSectionSelected);
    EXPECT_EQ(identifiers(cubit.state().proxyAppList), (QStringList{"browser.exe", "game.exe"}));
    EXPECT_TRUE(cubit.state().directAppList.isEmpty());
    for (const AppExceptionModel& app : cubit.state().proxyAppList)
        EXPECT_EQ(app.outbound, Outbound::proxy);
    EXPECT_EQ(identifiers(saved(Outbound::proxy)), (QStringList{"browser.exe", "game.exe"}));
    EXPECT_EQ(ruleNames(repository.exceptionList()), (QStringList{"Browser", "Game"}));

    // Listed apps are not offered again, whatever their letter case in the running list.
    cubit.setSearchText(QStringLiteral("  a  "));
    // The trailing space does not matter either, nor does the different identifier: "GAME " with
    // game2.exe counts as listed because its name matches the stored Game.
    running.append(appReply(QStringLiteral("GAME "), QStringLiteral("game2.exe")));
    testsupport::awaitTask(cubit.getPlatformApps());
    EXPECT_TRUE(cubit.getFilteredApps().isEmpty());
    // This list leaves out the stored apps but applies neither the hiding nor the search: Zodo has
    // no "a" in its name and is still here, while the filtered list above is empty.
    EXPECT_EQ(identifiers(cubit.getAvailableApps()), (QStringList{"RuvaDid.exe", "com.zodo.vpn"}));

    // Switching shows the other outbound and leaves the engine's list as it was.
    cubit.changeOutboundType(Outbound::direct);
    // currentAppList follows the selected outbound, and both apps were stored under proxy.
    EXPECT_TRUE(cubit.currentAppList().isEmpty());
    EXPECT_EQ(ruleNames(repository.exceptionList()), (QStringList{"Browser", "Game"}));
}

// The user has just agreed to the scan: a consent the disk refuses is logged, and the running
// apps are listed all the same.
TEST_F(ExceptionsCubitTest, AConsentTheDiskRefusesStillListsTheRunningApps) {
    // The account id was put into the store's values directly by the constructor, so refusing
    // writes from here on affects only what the cubit tries to save.
    prefs.failWrites = true;
    testsupport::awaitTask(cubit.getPlatformApps());
    EXPECT_FALSE(prefs.values.contains(ExceptionsStorage::kHaveAppsScanConsent));
    EXPECT_TRUE(testsupport::logged(logger, "exceptions_cubit saveHaveAppScanConsent error: "));
    EXPECT_EQ(identifiers(cubit.getFilteredApps()), (QStringList{"browser.exe", "game.exe"}));
}

TEST_F(ExceptionsCubitTest, ThisProgramIsNeverOfferedUnderTheNameItRunsAs) {
    // The file name of the running test binary is used as an identifier, so the entry can only be
    // hidden by comparing with the process's own name at run time.
    const QString ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    running = {appReply(QStringLiteral("Browser"), QStringLiteral("browser.exe")),
               appReply(QStringLiteral("Me"), ownName)};
    testsupport::awaitTask(cubit.getDefaultLists());
    EXPECT_EQ(identifiers(cubit.getFilteredApps()), QStringList{"browser.exe"});
    // Still counted as something to add (the button stays), as for the other hidden entries.
    EXPECT_TRUE(cubit.haveAvailableItemsToAdd());
}

// Deletion goes by identifier, not by position or by single entry, and has to reach the state, the
// saved apps and the handed-over list together.
TEST_F(ExceptionsCubitTest, DeletingAnAppRemovesEveryEntryWithItsIdentifier) {
    AppExceptionModel app = AppExceptionModel::fromJson(QJsonObject::fromVariantMap(
        appReply(QStringLiteral("Browser"), QStringLiteral("browser.exe"))));
    testsupport::awaitTask(cubit.addApps(app));
    testsupport::awaitTask(cubit.addApps(app));
    testsupport::awaitTask(cubit.addApps(AppExceptionModel::fromJson(QJsonObject::fromVariantMap(
        appReply(QStringLiteral("Game"), QStringLiteral("game.exe"))))));
    // Adding the same app twice is not refused: two Browser entries and one Game make 3. The
    // outbound was never changed, so they are in the direct list, which is the one selected at the
    // start.
    ASSERT_EQ(cubit.state().directAppList.size(), 3);

    testsupport::awaitTask(cubit.deleteItem(app));
    EXPECT_FALSE(cubit.state().isError);
    EXPECT_EQ(identifiers(cubit.state().directAppList), QStringList{"game.exe"});
    EXPECT_EQ(identifiers(saved(Outbound::direct)), QStringList{"game.exe"});
    EXPECT_EQ(ruleNames(repository.exceptionList()), QStringList{"Game"});

    // Clears what is left in the same three places, not just the list on screen.
    testsupport::awaitTask(cubit.deleteAllServicesAndApps());
    EXPECT_TRUE(cubit.state().directAppList.isEmpty());
    EXPECT_TRUE(saved(Outbound::direct).isEmpty());
    EXPECT_TRUE(repository.exceptionList().isEmpty());
}

TEST_F(ExceptionsCubitTest, DomainsLiveOnTheBackendAndReloadPerOutbound) {
    testsupport::awaitTask(cubit.loadData());
    // The backend may already hold rules for this account, so later sizes are compared with these
    // counts and not with fixed numbers.
    const qsizetype directBefore = cubit.state().directDomainList.size();
    const qsizetype proxyBefore = cubit.state().proxyDomainList.size();
    // addDomain answers nullopt on success and a text on refusal. The rule carries no outbound of
    // its own choice: it goes to the selected one, here direct and after the switch proxy.
    EXPECT_EQ(testsupport::awaitTask(cubit.addDomain(domain(QStringLiteral("bank.example")))),
              std::nullopt);
    cubit.changeOutboundType(Outbound::proxy);
    EXPECT_EQ(testsupport::awaitTask(cubit.addDomain(domain(QStringLiteral("video.example")))),
              std::nullopt);
    // Adding a domain moves the screen to the domain section, just as adding apps moved it to the
    // app section.
    EXPECT_TRUE(cubit.state().isDomainSectionSelected);
    ASSERT_EQ(cubit.state().directDomainList.size(), directBefore + 1);
    ASSERT_EQ(cubit.state().proxyDomainList.size(), proxyBefore + 1);
    // The rule was sent without an id, so a positive one shows that the list holds the backend's
    // answer and not the local draft.
    EXPECT_GT(cubit.state().proxyDomainList.last().id, 0);
    EXPECT_EQ(cubit.state().proxyDomainList.last().outbound, Outbound::proxy);
    const QStringList handedOver = ruleNames(repository.exceptionList());
    EXPECT_TRUE(handedOver.contains("bank.example") && handedOver.contains("video.example"));
    // Direct rules come before proxy rules.
    EXPECT_LT(handedOver.indexOf("bank.example"), handedOver.indexOf("video.example"));

    // A second holder (a restart) loads both outbounds' rules and hands them over.
    ExceptionsRepository fresh{api, deviceInfo, database, storage, logger};
    // It shares the backend, database and storage with the first cubit but has its own repository,
    // so whatever it shows had to be loaded.
    ExceptionsCubit reloaded{logger, fresh};
    testsupport::awaitTask(reloaded.loadData());
    EXPECT_EQ(reloaded.state().directDomainList, cubit.state().directDomainList);
    EXPECT_EQ(reloaded.state().proxyDomainList, cubit.state().proxyDomainList);
    EXPECT_EQ(ruleNames(fresh.exceptionList()), handedOver);

    // A refused add answers the backend's text and changes nothing.
    const std::optional<QString> refused =
        testsupport::awaitTask(cubit.addDomain(domain(QStringLiteral("video.example"))));
    EXPECT_EQ(refused, QStringLiteral("Domain already exists in user rules"));
    EXPECT_EQ(cubit.state().proxyDomainList.size(), proxyBefore + 1);

    // The deletion relies on the backend's id, which is why the rule is taken from the state and
    // not built anew with domain().
    testsupport::awaitTask(cubit.deleteItem(cubit.state().proxyDomainList.last()));
    EXPECT_EQ(cubit.state().proxyDomainList.size(), proxyBefore);
    EXPECT_FALSE(ruleNames(repository.exceptionList()).contains("video.example"));

    // Deleting a rule the backend no longer has fails visibly and keeps the lists.
    cubit.changeOutboundType(Outbound::direct);
    DomainExceptionModel gone = domain(QStringLiteral("gone.example"));
    // An id that no rule here has, so the backend refuses the deletion. The direct list must keep
    // bank.example, hence directBefore + 1 below.
    gone.id = 9999;
    testsupport::awaitTask(cubit.deleteItem(gone));
    EXPECT_TRUE(cubit.state().isError);
    EXPECT_EQ(cubit.state().directDomainList.size(), directBefore + 1);
}

TEST_F(ExceptionsCubitTest, BothOutboundsDomainsAreAskedForAtOnce) {
    // Held answers: a load that asks one outbound after the other sends only one request.
    backend.setStall(QStringLiteral("/app/routing/domains/{user}/{outbound}"));
    // A QCoro task starts running when it is called. The load is kept in a variable and not
    // awaited, since with the answers held it could not finish.
    QCoro::Task<> loading = cubit.loadData();
    // Collects the last path segment of each domain GET. The result is sorted because the two
    // requests may arrive in either order.
    const auto asked = [this] {
        QStringList outbounds;
        for (const devbackend::Request& request : backend.requests())
            if (request.method == u"GET" && request.path.startsWith(u"/app/routing/domains/"))
                outbounds << request.path.section(u'/', -1);
        outbounds.sort();
        return outbounds;
    };
    EXPECT_TRUE(testsupport::pumpUntil([&] { return asked().size() == 2; }))
        << asked().join(u',').toStdString();
    EXPECT_EQ(asked(), (QStringList{QStringLiteral("direct"), QStringLiteral("proxy")}));
    // The stall has to be lifted before the load is awaited, or the wait would have no answer to
    // end it.
    backend.setStall(QStringLiteral("/app/routing/domains/{user}/{outbound}"), false);
    testsupport::awaitTask(std::move(loading));
    EXPECT_TRUE(testsupport::logMessages(logger, QStringLiteral("error")).isEmpty());

    // One outbound failing leaves both domain lists as they were; the apps still load.
    testsupport::awaitTask(repository.addApps(
        {AppExceptionModel::fromJson(QJsonObject::fromVariantMap(appReply("Tool", "tool.exe")))},
        Outbound::proxy));
    // Tool was added through the repository and not through the cubit, so it can reach the state
    // only if the next load reads the apps in spite of the failed domains.
    const QList<DomainExceptionModel> directBefore = cubit.state().directDomainList;
    backend.setReply(QStringLiteral("GET"), QStringLiteral("/app/routing/domains/{user}/proxy"),
                     devbackend::Reply::text("broken", 500));
    testsupport::awaitTask(cubit.loadData());
    EXPECT_EQ(cubit.state().directDomainList, directBefore);
    EXPECT_FALSE(testsupport::logMessages(logger, QStringLiteral("error")).isEmpty());
    EXPECT_EQ(identifiers(cubit.state().proxyAppList), QStringList{QStringLiteral("tool.exe")});
}

TEST_F(ExceptionsCubitTest, PickedExecutableIsAddedAndCancelDoesNothing) {
    std::optional<QVariantMap> pick = appReply(QStringLiteral("Tool"), QStringLiteral("tool.exe"));
    // The source captures pick by reference, so resetting it later turns the next pick into a
    // cancel without installing a new source.
    cubit.setPickedFileSource([&pick]() -> QCoro::Task<std::optional<QVariantMap>> {
        const std::optional<QVariantMap> answer = pick;
        co_return answer;
    });
    testsupport::awaitTask(cubit.addPickedApp());
    EXPECT_EQ(identifiers(cubit.state().directAppList), QStringList{"tool.exe"});
    // An empty optional stands for a cancelled dialog. The count must stay at 1, the Tool added
    // before.
    pick.reset();
    testsupport::awaitTask(cubit.addPickedApp());
    EXPECT_EQ(cubit.state().directAppList.size(), 1);
}

// Drops the answer of addDomain so that it fits the Task<> signature of the case table. The task
// is taken by value, so the coroutine owns it until it has finished.
QCoro::Task<> discard(QCoro::Task<std::optional<QString>> task) {
    co_await std::move(task);
}

// Every failing operation ends in its own log line and the observer's record; none throws.
TEST_F(ExceptionsCubitTest, FailingOperationsLogTheirTextAndNeverThrow) {
    cubit.setPickedFileSource([]() -> QCoro::Task<std::optional<QVariantMap>> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself instead of coming out of the
        // awaited task.
        throw AppException(QStringLiteral("picker broke"));
        co_return std::nullopt;
    });
    DomainExceptionModel gone = domain(QStringLiteral("gone.example"));
    gone.id = 9999;
    // The logged text is compared as a prefix, so a case may give only the operation's name where
    // the rest comes from elsewhere. Of the three, only the delete raises isError.
    struct Case {
        const char* what;
        std::function<QCoro::Task<>()> operation;
        QString logged;
        bool isError;
    };
    const Case cases[] = {
        {"picked app", [this] { return cubit.addPickedApp(); },
         "exceptions_cubit addPickedApp Exception: picker broke", false},
        {"add domain", [this] { return discard(cubit.addDomain(domain(QStringLiteral("")))); },
         "exceptions_cubit addDomain ", false},
        {"delete", [this, gone] { return cubit.deleteItem(gone); },
         "exceptions_cubit _deleteDomain ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases leave their lines in the same logger. Clearing them makes the count of
        // exactly one error belong to this operation.
        logger.clearHistory();
        EXPECT_NO_THROW(testsupport::awaitTask(c.operation()));
        const QStringList errors = testsupport::logMessages(logger, QStringLiteral("error"));
        ASSERT_EQ(errors.size(), 1) << errors.join(" / ").toStdString();
        EXPECT_TRUE(errors.first().startsWith(c.logged)) << errors.first().toStdString();
        EXPECT_EQ(cubit.state().isError, c.isError);
    }
}

// The holder may go while an operation awaits the backend: the operation ends quietly.
TEST_F(ExceptionsCubitTest, HolderDestroyedWhileAwaitingEndsItsOperationsQuietly) {
    const std::function<QCoro::Task<>(ExceptionsCubit&)> operations[] = {
        [](ExceptionsCubit& c) { return c.loadData(); },
        [](ExceptionsCubit& c) { return c.getPlatformApps(); },
        [](ExceptionsCubit& c) { return c.deleteAllDomains(); },
        [](ExceptionsCubit& c) {
            return c.addApps(AppExceptionModel::fromJson(
                QJsonObject::fromVariantMap(appReply("Tool", "tool.exe"))));
        },
    };
    for (const auto& operation : operations) {
        logger.clearHistory();
        auto holder = std::make_unique<ExceptionsCubit>(logger, repository);
        // The operation runs up to its first real wait before control returns here. The cubit is
        // then destroyed, and the rest of the coroutine resumes without it.
        QCoro::Task<> running = operation(*holder);
        holder.reset();
        EXPECT_NO_THROW(testsupport::awaitTask(std::move(running)));
        // A vanished holder is not a failure, so unlike a refused request it must leave no error
        // line.
        EXPECT_TRUE(testsupport::logMessages(logger, QStringLiteral("error")).isEmpty());
    }
}

}  // namespace
