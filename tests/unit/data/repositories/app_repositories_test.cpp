/*
 * Covers launch counting, language, FAQ, app version and the split tunnel rules on top of test
 * preferences, a database and a scripted backend. Tests fill prefs.values or set replies, await a
 * repository method and read the outcome back through the repository, the preferences or the
 * recorded requests. LanguageRepository and FAQRepository share one languageStorage, so a stored
 * language reaches the FAQ request with no direct link between the two. Some saves may finish
 * after the awaited call returns, which is why settle() comes before reading those values.
 */
#include <QCoreApplication>

#include "app_version.h"
#include "data/datasource/local/prefs/app_launch_storage.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/exceptions_storage.h"
#include "data/datasource/local/prefs/iso_date_time.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/sqlite/app_exceptions_database.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/repositories/app_launch_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/exceptions_repository.h"
#include "data/repositories/faq_repository.h"
#include "data/repositories/language_repository.h"
#include "repository_fixture.h"

using namespace repotest;
using testsupport::awaitTask;

namespace {

// The repositories behind settings, split tunnel, FAQ and the app's own information.
class AppRepositoriesTest : public RepositoryFixture {
protected:
    AppRepositoriesTest() {
        // With no account signed in, this id is the user in the backend paths. The table has to
        // exist before apps are saved or read.
        setDeviceId(QStringLiteral("device-one"));
        awaitTask(appsDb.createAppExceptionsTable());
    }

    // Runs what was started without waiting.
    static void settle() { QCoreApplication::processEvents(); }

    AppApi appApi{client, dio};
    IpApi ipApi{client, dio};
    AppLaunchStorage launchStorage;
    AppVersionStorage versionStorage;
    LanguageStorage languageStorage;
    ExceptionsStorage exceptionsStorage;
    AppExceptionsDatabase appsDb{logger, dbPath()};

    AppLaunchRepository launches{launchStorage};
    LanguageRepository language{languageStorage};
    DeviceInfoRepository deviceInfoRepository{logger, ipApi, versionStorage};
    ExceptionsRepository exceptions{appApi, deviceInfo, appsDb, exceptionsStorage, logger};
    FAQRepository faq{appApi, languageStorage};
};

TEST_F(AppRepositoriesTest, FirstLaunchDateIsStoredOnlyByTheFirstCountedLaunch) {
    const QDateTime earlier(QDate(2025, 3, 1), QTime(9, 0));
    // A count of 1 stores the date only if none is there, and a count of 2 stores none even when
    // it is missing. The last row compares with the earlier date to show that it was not
    // overwritten.
    const struct {
        qint64 count;
        bool dateStoredBefore;
        bool dateStoredAfter;
    } cases[] = {{1, false, true}, {2, false, false}, {1, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        prefs.values.clear();
        if (c.dateStoredBefore)
            prefs.values.insert(AppLaunchStorage::kFirstDate, IsoDateTime::toLocalText(earlier));

        awaitTask(launches.saveLaunchCount(c.count));

        const std::optional<QDateTime> first = awaitTask(launches.getFirstUseDate());
        EXPECT_EQ(first.has_value(), c.dateStoredAfter);
        if (c.dateStoredBefore) {
            EXPECT_EQ(first, earlier);
        }
        EXPECT_EQ(prefs.values.value(AppLaunchStorage::kLaunchCount).toLongLong(), c.count);
    }
}

TEST_F(AppRepositoriesTest, LanguageCodeIsEnglishUntilOneIsStoredOrChosen) {
    // getLanguageCode() reports what is stored, which is nothing at first, while languageCode()
    // falls back to en.
    EXPECT_EQ(awaitTask(language.getLanguageCode()), std::nullopt);
    EXPECT_EQ(language.languageCode(), "en");

    awaitTask(language.saveLanguageCode("ru"));
    // The choice is in force at once, before settle() runs the pending work. The stored value is
    // read only after that.
    EXPECT_EQ(language.languageCode(), "ru");
    settle();
    EXPECT_EQ(awaitTask(language.getLanguageCode()), QStringLiteral("ru"));
}

TEST_F(AppRepositoriesTest, FaqIsAskedInTheStoredLanguage) {
    backend.setReply("GET", "/app/faq", Reply::json(QJsonArray{}));
    awaitTask(faq.getFAQList());
    // Written straight to the preferences between two calls of one repository: the second request
    // asks in ru, so the language is read on each call and not kept from the first.
    prefs.values.insert(LanguageStorage::kCurrentLanguage, QStringLiteral("ru"));
    awaitTask(faq.getFAQList());

    const QList<Request> sent = backend.requests("GET", "/app/faq");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].query.queryItemValue("language"), "en");
    EXPECT_EQ(sent[1].query.queryItemValue("language"), "ru");
}

TEST_F(AppRepositoriesTest, TestAppVersionTogglesAndReplacesThePackageVersion) {
    const PackageInfo package = awaitTask(deviceInfoRepository.getPlatformInfo());
    EXPECT_EQ(package.version + "+" + package.buildNumber, QStringLiteral(VOVE_APP_VERSION));

    // The method takes no version and works as a switch: with nothing stored it stores 1.8.0, and
    // the second call below clears it, which brings the real package information back.
    awaitTask(deviceInfoRepository.saveTestAppVersion());
    settle();
    EXPECT_EQ(awaitTask(deviceInfoRepository.getTestAppVersion()), QStringLiteral("1.8.0"));
    const PackageInfo tested = awaitTask(deviceInfoRepository.getPlatformInfo());
    EXPECT_EQ(tested.version, "1.8.0");
    EXPECT_EQ(tested.appName, package.appName);
    EXPECT_TRUE(logged("update_app_cubit установлена тестовая версия приложения = 1.8.0"));

    awaitTask(deviceInfoRepository.saveTestAppVersion());
    settle();
    EXPECT_EQ(awaitTask(deviceInfoRepository.getTestAppVersion()), std::nullopt);
    EXPECT_EQ(awaitTask(deviceInfoRepository.getPlatformInfo()), package);
}

TEST_F(AppRepositoriesTest, RunningAppsAreSortedByCodeUnitsAndFailuresGiveNone) {
    const auto app = [](const QString& name) {
        return QVariantMap{{"name", name}, {"app_identifier", name + ".exe"}, {"icon", ""}};
    };
    exceptions.setPlatformAppsSource([app]() -> QCoro::Task<QList<QVariantMap>> {
        co_return QList<QVariantMap>{app("Zeta"), app("beta"), app("Alpha")};
    });
    QStringList sorted;
    for (const AppExceptionModel& model : awaitTask(exceptions.getPlatformApps()))
        sorted << model.name;
    // Capitals have lower code units than small letters, Z is 90 and b is 98, so Zeta comes before
    // beta. A locale-aware sort would put beta before Zeta.
    EXPECT_EQ(sorted, (QStringList{"Alpha", "Zeta", "beta"}));

    exceptions.setPlatformAppsSource([]() -> QCoro::Task<QList<QVariantMap>> {
        throw AppException(QStringLiteral("channel closed"));
        // Not reached, but a co_return makes the lambda a coroutine, so the exception is kept in
        // the task until it is awaited. Without it the lambda would throw as soon as it is called.
        co_return QList<QVariantMap>{};
    });
    EXPECT_TRUE(awaitTask(exceptions.getPlatformApps()).isEmpty());
    EXPECT_TRUE(
        logged("exceptions_repository getRunningProcesses error: Exception: channel closed"));
}

TEST_F(AppRepositoriesTest, DomainRulesGoToTheBackendForTheUser) {
    backend.setReply("POST", "/app/routing/domains/{user}", Reply::json(QJsonObject{{"id", 41}}));
    backend.setReply("DELETE", "/app/routing/domains/{user}/{id}", Reply::json(QJsonObject{}));
    DomainExceptionModel rule;
    rule.name = "example.org";

    const DomainExceptionModel added =
        awaitTask(exceptions.addDomain(rule, ExceptionOutboundType::proxy));
    EXPECT_EQ(added.id, 41);
    EXPECT_EQ(added.name, "example.org");
    // The id 41 came with the backend's reply and is in the returned model, not in rule, so the
    // deletion has to be given added.
    awaitTask(exceptions.deleteDomain(added));

    EXPECT_EQ(backend.requests("POST", "/app/routing/domains/device-one").first().jsonBody(),
              (QJsonObject{{"domain", "example.org"}, {"outbound", "proxy"}}));
    EXPECT_EQ(backend.requests("DELETE", "/app/routing/domains/device-one/41").size(), 1);
}

TEST_F(AppRepositoriesTest, AppsAreSavedInOrderPerOutbound) {
    AppExceptionModel first;
    first.name = "First";
    first.appIdentifier = "first.exe";
    AppExceptionModel second = first;
    second.name = "Second";
    second.appIdentifier = "second.exe";

    awaitTask(exceptions.addApps({first, second}, ExceptionOutboundType::direct));
    QStringList saved;
    for (const AppExceptionModel& app :
         awaitTask(exceptions.getSavedApps(ExceptionOutboundType::direct)))
        saved << app.appIdentifier;
    EXPECT_EQ(saved, (QStringList{"first.exe", "second.exe"}));
    // Lists are kept apart by outbound, so saving for direct leaves proxy empty.
    EXPECT_TRUE(awaitTask(exceptions.getSavedApps(ExceptionOutboundType::proxy)).isEmpty());
}

}  // namespace
