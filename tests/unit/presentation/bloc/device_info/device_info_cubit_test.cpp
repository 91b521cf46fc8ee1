/*
 * Checks how DeviceInfoCubit settles on a country and a package version. Country codes come from a
 * SIM reader and a locale source, both injected as functions, and from the backend's address
 * lookup; init() tallies them by weight and passes the winner to its own state and to the
 * repository. A diagnostics logger reads the repository back, which shows that the result travels
 * beyond the cubit. The tally itself is also tested directly, without any sources.
 */
#include "presentation/bloc/device_info/device_info_cubit.h"

#include "repository_fixture.h"
#include "core/utils/services/logger_service.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/remote/ip_api.h"
#include "data/repositories/device_info_repository.h"

using devbackend::Reply;
using testsupport::awaitTask;

namespace {

// A missing code means that the reader works but has nothing to report. With fails set, the code
// is ignored and the reader throws.
struct SimAnswer {
    std::optional<QString> code;
    bool fails = false;
};

class DeviceInfoCubitTest : public repotest::RepositoryFixture {
protected:
    DeviceInfoCubit::Sources sources(SimAnswer sim, QString locale) {
        DeviceInfoCubit::Sources s;
        // The exception is thrown inside the coroutine, so it surfaces when the task is awaited
        // and not at the call.
        s.simCountryCode = [sim]() -> QCoro::Task<std::optional<QString>> {
            if (sim.fails) throw AppException(QStringLiteral("no SIM reader"));
            co_return sim.code;
        };
        s.localeName = [locale] { return locale; };
        return s;
    }

    // Declaration order matters: the repository is built from the two members above it.
    IpApi ipApi{client, dio};
    AppVersionStorage appVersionStorage;
    DeviceInfoRepository repository{logger, ipApi, appVersionStorage};
};

TEST_F(DeviceInfoCubitTest, CountryIsTheWeightedVoteOfSimAddressAndLocaleAndReachesTheDiagnostics) {
    const auto address = [](const char* code) {
        return Reply::json(QJsonObject{{"countryCode", code}, {"query", "127.0.0.1"}});
    };
    const Reply addressFails = Reply::json(QJsonObject{{"detail", "down"}}, 500);
    // A successful reply without a country code, which must cast no vote, unlike the failed
    // request above.
    const Reply addressUnknown = Reply::json(QJsonObject{{"query", "127.0.0.1"}});
    // The SIM weighs 3, the address 2 and the locale 1. In the blank row the SIM's spaces are
    // dropped, so DE with 2 beats FR with 1. A locale is cut at "_" only, so "en-US" votes as
    // EN-US.
    const struct {
        const char* name;
        SimAnswer sim;
        Reply address;
        QString locale;
        QString country;
        // Fragments that have to appear in the log; an empty list leaves the log unchecked for
        // that row.
        QStringList logged;
    } cases[] = {
        // RU 3 + 1 beats DE 2.
        {"sim and locale agree",
         {"ru"},
         address("DE"),
         "ru_RU",
         "RU",
         {"device_info_cubit _getSimCountryCode ru", "device_info_cubit _getIpCountryCode DE",
          "device_info_cubit _getLocaleCountryCode RU",
          "device_info_cubit country = RU, проверка заняла "}},
        // AA 3 against BB 2 + 1: the equal sums go to the key that entered first.
        {"tie goes to the first key", {"AA"}, address("bb"), "xx_BB", "AA", {}},
        {"blank votes do not count", {"  "}, address(" de "), "fr_FR", "DE", {}},
        {"hyphenated locale votes whole",
         {},
         addressUnknown,
         "en-US",
         "EN-US",
         {"device_info_cubit _getIpCountryCode null"}},
        {"failing sources fall back to the locale",
         {std::nullopt, true},
         addressFails,
         "pt_BR",
         "BR",
         {"device_info_cubit _getSimCountryCode ", "no SIM reader",
          "device_info_cubit _getIpCountryCode "}},
        {"nothing known gives the default",
         {},
         addressFails,
         "",
         "US",
         {"device_info_cubit _getCountryCode: No country codes found"}},
    };
    repository.setDeviceDetails({{"id", "machine-0001"}, {"name", "TEST PC"}});
    Logger::Sources headerSources;
    // A function rather than a value, so one diagnostics logger picks up the country that each row
    // stores.
    headerSources.countryCode = [this] { return repository.userCountryCode(); };
    Logger diagnostics(logger, headerSources);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a log line of an earlier row from satisfying this row's fragments.
        logger.clearHistory();
        backend.setReply("GET", "/my_ip", c.address);
        DeviceInfoCubit cubit(logger, repository, sources(c.sim, c.locale));
        EXPECT_FALSE(cubit.state().countryCode.has_value());

        awaitTask(cubit.init());

        EXPECT_EQ(cubit.state().countryCode, c.country);
        EXPECT_EQ(cubit.state().deviceInfo.value("name"), QVariant("TEST PC"));
        // The repository is shared by the rows, so this also shows that init() replaces the
        // previous country.
        EXPECT_EQ(repository.userCountryCode(), c.country);
        EXPECT_TRUE(awaitTask(diagnostics.userInfo()).contains("\nCOUNTRY: " + c.country + "\n"));
        for (const QString& part : c.logged) EXPECT_TRUE(logged(part)) << part.toStdString();
    }
    // The address source really asked the backend each time.
    EXPECT_EQ(backend.requests("GET", "/my_ip").size(), std::size(cases));
}

TEST_F(DeviceInfoCubitTest, TallyAddsWeightsPerTrimmedUpperCasedCode) {
    using Vote = DeviceInfoCubit::Vote;
    // "us" and " Us " fall under one key and reach 2 against DE's 1. In the last row nl gets 1 + 2
    // = 3 and beats fr's 2 although it led with less. Missing and blank codes are dropped whatever
    // their weight, which leaves no winner.
    const struct {
        QList<Vote> votes;
        std::optional<QString> winner;
    } cases[] = {
        {{{"us", 1}, {"DE", 1}, {" Us ", 1}}, "US"},
        {{{"de", 2}, {"us", 2}}, "DE"},
        {{{std::nullopt, 5}, {"", 3}, {" ", 2}}, std::nullopt},
        {{{"nl", 1}, {"fr", 2}, {"NL", 2}}, "NL"},
    };
    for (const auto& c : cases) EXPECT_EQ(DeviceInfoCubit::tallyVotes(c.votes), c.winner);
}

TEST_F(DeviceInfoCubitTest, PackageVersionFollowsTheStoredTestVersion) {
    DeviceInfoCubit cubit(logger, repository, sources({}, "en_US"));
    EXPECT_EQ(awaitTask(cubit.getDevicePackageVersion()),
              DeviceInfoRepository::currentPackageInfo().version);
    // The same cubit is asked before and after saving, so the version must be looked up on each
    // call and not remembered.
    awaitTask(appVersionStorage.saveTestAppVersion());
    const std::optional<QString> testVersion = awaitTask(appVersionStorage.getTestAppVersion());
    ASSERT_TRUE(testVersion.has_value());
    EXPECT_EQ(awaitTask(cubit.getDevicePackageVersion()), *testVersion);
}

}  // namespace
