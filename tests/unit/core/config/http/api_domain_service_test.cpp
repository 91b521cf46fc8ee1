/*
 * Tests how ApiDomainService chooses an API domain from stored preferences, /healthcheck probes
 * and a spreadsheet of further domains. Tests first plant port modes, preferences or a sheet, then
 * build the service with makeDomains(), run setInitDomain() and, where probing matters, start a
 * check. Outcomes are read from the service's current domain, the preferences, the log and the
 * requests recorded by the backend. The defaults are indexes 0 to 9 of `origins`, and 9 is the
 * start-up choice when no usable domain is stored. The last test needs no backend and checks how a
 * URL is moved to another domain.
 */
#include "domain_fixture.h"

#include <algorithm>
#include <string>

namespace {

class ApiDomainServiceTest : public DomainFixture {
protected:
    // Filters by port, so what remains are probes of spreadsheet domains that reached a listening
    // port; a domain nobody listens on leaves no record here.
    int probesBeyondTheDefaults() const {
        int count = 0;
        for (const auto& r : backend.requests("*", "/healthcheck"))
            if (!ports.contains(r.port)) ++count;
        return count;
    }
};

TEST_F(ApiDomainServiceTest, StartUpChoiceNeedsNoNetwork) {
    struct Case {
        const char* name;
        // A leading # marks an index into `origins`, since the ports are known only once the
        // backend listens: "#1" becomes origins[1]. Other text is stored as it stands.
        std::optional<QString> lastWorking;
        std::optional<QString> testDomain;
        int expectedIndex;  // -1: the test domain
    } cases[] = {
        {"nothing stored: the last default domain", std::nullopt, std::nullopt, 9},
        {"a stored default domain", QStringLiteral("#1"), std::nullopt, 1},
        {"a stored spreadsheet domain is not reused", QStringLiteral("http://127.0.0.1:1"),
         std::nullopt, 9},
        {"a test domain wins", QStringLiteral("#2"), QStringLiteral("http://127.0.0.1:7"), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.values.clear();
        if (c.lastWorking) {
            const QString value = c.lastWorking->startsWith(u'#')
                                      ? origins[c.lastWorking->mid(1).toInt()]
                                      : *c.lastWorking;
            prefs.setString(ApiDomainService::kLastWorkingDomainKey, value);
        }
        if (c.testDomain) prefs.setString(ApiDomainService::kTestApiDomainKey, *c.testDomain);
        // Taken before the service exists, so that a write by its constructor would show up as
        // well as one by setInitDomain().
        const auto before = prefs.values;

        ApiDomainService& service = makeDomains();
        run(service.setInitDomain());
        const QString expected = c.expectedIndex < 0 ? *c.testDomain : origins[c.expectedIndex];
        EXPECT_EQ(service.currentDomain(), expected);
        EXPECT_EQ(ApiConstant::baseApiUrl(), expected);
        EXPECT_EQ(service.isTestDomain(), c.expectedIndex < 0);
        EXPECT_EQ(prefs.values, before);  // the start-up choice is not written back
    }
    // The request record is not cleared between the cases, so this covers all of them.
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ApiDomainServiceTest, ATestDomainOrNoNetworkMeansNoProbes) {
    prefs.setString(ApiDomainService::kTestApiDomainKey, origins[4]);
    ApiDomainService& testing = makeDomains();
    run(testing.setInitDomain());
    run(testing.startBestDomainCheck());
    EXPECT_EQ(testing.currentDomain(), origins[4]);

    // Removes the test domain, so that hasNetwork alone can hold back the probes in the second
    // half.
    prefs.values.clear();
    auto options = defaultOptions();
    options.hasNetwork = []() -> QCoro::Task<bool> { co_return false; };
    // makeDomains() destroys the service it made before, so `testing` must not be used from here
    // on.
    ApiDomainService& offline = makeDomains(options);
    run(offline.setInitDomain());
    run(offline.startBestDomainCheck());
    EXPECT_EQ(offline.currentDomain(), origins[9]);
    EXPECT_TRUE(logged("debug", "api_domain_service нет сети"));

    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ApiDomainServiceTest, BestDomainCheckKeepsTheOnlyAnsweringDomain) {
    setModes({0, 1, 2, 3}, PortMode::stall);  // silent: only their 1.5 s limit ends the probe
    setModes({4, 5}, PortMode::failWithStatus);
    setModes({7, 8, 9}, PortMode::closeConnection);  // Qt sends a dropped GET once more
    setModes({6}, PortMode::normal);
    ApiDomainService& service = makeDomains();
    run(service.setInitDomain());
    const qint64 started = time.clock.nowMs();
    run(service.startBestDomainCheck());

    EXPECT_EQ(service.currentDomain(), origins[6]);
    EXPECT_EQ(ApiConstant::baseApiUrl(), origins[6]);
    EXPECT_EQ(stored(), origins[6]);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(hits(ports[i]), 1) << i;  // all probed, at once
    for (int i = 7; i < 10; ++i) EXPECT_GE(hits(ports[i]), 1) << i;
    // Four silent probes one after another would take 4 x 1.5 s = 6 s of virtual time; side by
    // side they take 1.5 s, which leaves 0.5 s of slack.
    EXPECT_LE(time.clock.nowMs() - started, 2000);
    // Silent, failing and dropped probes leave no result; the one entry is that of index 6.
    EXPECT_EQ(service.results().size(), 1);
    EXPECT_TRUE(logged("debug", "api_domain_service лучший домен = " + origins[6]));
    EXPECT_EQ(allHits("/spreadsheets/d/sheet_FAKE_id/export"), 0);
}

TEST_F(ApiDomainServiceTest, EqualTimesGoToTheLaterAnswer) {
    auto options = defaultOptions();
    options.microsNow = [] { return qint64(1000); };  // every probe takes "0 ms"
    // Eight ports drop their probes, so just two are left waiting and the test decides which of
    // them answers first.
    setModes({0, 1, 2, 4, 5, 6, 8, 9}, PortMode::closeConnection);
    setModes({3, 7}, PortMode::stall);
    ApiDomainService& service = makeDomains(options);
    run(service.setInitDomain());
    auto check = nettest::start(service.checkAndSaveBestDomain());
    // Both probes must be held before either port is released, or the order of the answers would
    // be open.
    ASSERT_TRUE(nettest::pumpUntil([&] { return backend.stalledCount() == 2; }));
    backend.setPortMode(ports[7], PortMode::normal);  // 7 answers first
    // Port 3 is released only after the result of 7 is recorded, which puts 7 at position 0 and 3
    // at position 1.
    ASSERT_TRUE(nettest::pumpUntil([&] { return service.results().size() == 1; }));
    backend.setPortMode(ports[3], PortMode::normal);
    ASSERT_TRUE(finished(check));
    ASSERT_EQ(service.results().size(), 2);
    EXPECT_EQ(service.results()[0].first, origins[7]);
    // Both took 0, yet 3 wins over the earlier 7: on a tie the later result replaces the best so
    // far.
    EXPECT_EQ(service.currentDomain(), origins[3]);
}

TEST_F(ApiDomainServiceTest, SilentDefaultsFallBackToSpreadsheetListsThenTheFallbackDomain) {
    // Two ports outside the defaults: this one is known from the stored list and stays silent, the
    // next is named in the downloaded sheet and answers.
    const quint16 cachedPort = backend.listen();
    const quint16 sheetDomainPort = backend.listen();
    backend.setPortMode(cachedPort, PortMode::stall);
    setModes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, PortMode::stall);
    prefs.setStringList(ApiDomainService::kCachedSheetDomainsKey, {backend.baseUrl(cachedPort)});
    prefs.setString(ApiDomainService::kLastWorkingDomainKey, origins[2]);
    backend.setSheetText((backend.baseUrl(sheetDomainPort) + "\r\n").toUtf8());

    ApiDomainService& service = makeDomains();
    run(service.setInitDomain());
    run(service.startBestDomainCheck());
    // Defaults, then the cached list, then the downloaded one: its domain answers.
    EXPECT_EQ(hits(cachedPort), 1);
    EXPECT_EQ(hits(sheetPort, "/spreadsheets/d/sheet_FAKE_id/export"), 1);
    EXPECT_EQ(service.currentDomain(), backend.baseUrl(sheetDomainPort));
    EXPECT_EQ(stored(), backend.baseUrl(sheetDomainPort));
    // The download replaces the stored list rather than adding to it: the silent cached domain is
    // gone.
    EXPECT_EQ(prefs.getStringList(ApiDomainService::kCachedSheetDomainsKey),
              QStringList{backend.baseUrl(sheetDomainPort)});

    // A later check: the lists were used once per process, so straight to the fallback, which
    // is written. A spreadsheet domain is no fallback: the last default domain is.
    backend.clearRequests();
    run(service.startBestDomainCheck());
    EXPECT_EQ(allHits("/spreadsheets/d/sheet_FAKE_id/export"), 0);
    EXPECT_EQ(hits(sheetDomainPort), 0);
    // The first check overwrote the stored origins[2] with the spreadsheet domain, so index 2 is
    // no longer there to fall back on and index 9 is taken.
    EXPECT_EQ(service.currentDomain(), origins[9]);
    EXPECT_EQ(stored(), origins[9]);
    EXPECT_TRUE(logged(
        "debug", "api_domain_service нет лучшего домена, берем имеющийся домен = " + origins[9]));
}

// The spreadsheet's export is answered by a redirect to the host that holds the file.
TEST_F(ApiDomainServiceTest, TheSpreadsheetIsReadFromTheHostItRedirectsTo) {
    const quint16 fileHostPort = backend.listen();
    const quint16 sheetDomainPort = backend.listen();
    setModes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, PortMode::stall);
    devbackend::Reply moved = devbackend::Reply::text("moved", 307);
    moved.headers = {{"Location", (backend.baseUrl(fileHostPort) + "/sheet.csv").toUtf8()}};
    backend.setReply("GET", "/spreadsheets/d/{id}/export", moved);
    const QByteArray csv = (backend.baseUrl(sheetDomainPort) + "\r\n").toUtf8();
    backend.addRoute("GET", "/sheet.csv",
                     [csv](const auto&) { return devbackend::Reply::text(csv, 200, "text/csv"); });

    ApiDomainService& service = makeDomains();
    run(service.setInitDomain());
    run(service.startBestDomainCheck());
    EXPECT_EQ(hits(fileHostPort, "/sheet.csv"), 1);
    EXPECT_EQ(service.currentDomain(), backend.baseUrl(sheetDomainPort));
}

TEST_F(ApiDomainServiceTest, NothingAnswersAnywhere) {
    setModes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, PortMode::closeConnection);
    prefs.setString(ApiDomainService::kLastWorkingDomainKey, origins[5]);
    struct Case {
        const char* name;
        std::function<void()> sheet;
    } cases[] = {
        {"sheet lists nothing usable", [&] { backend.setSheetText("not a domain\r\n<html>\r\n"); }},
        {"sheet answers an error",
         [&] { backend.setPortMode(sheetPort, PortMode::failWithStatus, 500); }},
        // Without a limit this download would hold the splash screen for ever.
        {"sheet never answers", [&] { backend.setPortMode(sheetPort, PortMode::stall); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left the sheet port failing. This has to come before c.sheet(),
        // which may set a mode of its own.
        backend.setPortMode(sheetPort, PortMode::normal);
        c.sheet();
        // Each case needs a new service, because one service uses its spreadsheet lists just once.
        ApiDomainService& service = makeDomains();
        run(service.setInitDomain());
        // run() rethrows what the task throws, so this also shows that the error about an empty
        // list is logged inside the check and does not reach the caller.
        run(service.checkAndSaveBestDomain());
        EXPECT_EQ(service.currentDomain(), origins[5]);
        EXPECT_EQ(stored(), origins[5]);
        EXPECT_TRUE(logged("debug",
                           "api_domain_service ошибка проверки: Пустой список доменов, берем "
                           "имеющийся домен = " +
                               origins[5]));
        // logged() searches the whole history, so a line left by this case would satisfy the next
        // one.
        logger.clearHistory();
    }
}

TEST_F(ApiDomainServiceTest, OnlyOriginsFromTheSpreadsheetBecomeDomains) {
    setModes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, PortMode::closeConnection);
    struct Case {
        const char* name;
        // In the last case eight lines are refused (a foreign scheme, a path, even a lone slash, a
        // leading space, a user name, a query, a local file, markup), and the ninth passes
        // although no line break follows it.
        QByteArray sheet;
        QStringList stored;
    } cases[] = {
        {"lines ended by CR LF",
         "http://127.0.0.1:1\r\nhttps://127.0.0.1:2\r\n",
         {"http://127.0.0.1:1", "https://127.0.0.1:2"}},
        {"plain words and the empty last line", "a\r\nb\r\n", {}},
        {"anything but an origin",
         "ftp://127.0.0.1:1\nhttp://127.0.0.1:1/path\nhttp://127.0.0.1:1/\n http://127.0.0.1:1\n"
         "http://user@127.0.0.1:1\nhttp://127.0.0.1:1?x=1\nfile:///etc/passwd\n<html>\nhttp://"
         "127.0.0.1:3",
         {"http://127.0.0.1:3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.values.clear();
        backend.setSheetText(c.sheet);
        ApiDomainService& service = makeDomains();
        run(service.setInitDomain());
        run(service.checkAndSaveBestDomain());
        // For an expected empty list, an empty list must really have been written: an absent value
        // would not compare equal to it.
        EXPECT_EQ(prefs.getStringList(ApiDomainService::kCachedSheetDomainsKey), c.stored);
    }
    // A stored list is read the same way.
    prefs.setStringList(ApiDomainService::kCachedSheetDomainsKey, {"junk", "http://127.0.0.1:4"});
    backend.clearRequests();
    ApiDomainService& service = makeDomains();
    run(service.setInitDomain());
    run(service.checkAndSaveBestDomain());
    EXPECT_TRUE(
        logged("debug", "api_domain_service _getCachedGoogleSheetDomains [http://127.0.0.1:4]"));
}

// A list of thousands of domains, downloaded or stored, once opened a connection (and a client
// with its own thread) per domain at once and ran the process out of files at every start.
TEST_F(ApiDomainServiceTest, ALongSpreadsheetListIsCutAndProbedAFewAtATime) {
    setModes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, PortMode::closeConnection);
    // Ports that take a probe and never answer keep it open until its limit, which makes the
    // probes in flight countable.
    QList<quint16> silent;
    QStringList silentOrigins;
    for (int i = 0; i < 40; ++i) {
        silent << backend.listen();
        backend.setPortMode(silent.last(), PortMode::stall);
        silentOrigins << backend.baseUrl(silent.last());
    }
    // Repeats first, then the silent domains, then thousands nobody listens on.
    QStringList lines = {silentOrigins[0], silentOrigins[0]};
    // The list ends up with 2 + 40 + 2000 = 2042 entries. If the two repeats counted towards the
    // limit, the last two silent domains within it would get no probe and the count per port below
    // would fail.
    lines << silentOrigins;
    for (int i = 0; i < 2000; ++i) lines << QStringLiteral("http://127.0.0.1:%1").arg(20000 + i);
    const QStringList expected = silentOrigins.mid(0, ApiDomainService::kMaxSheetDomains);
    // The stored list of an earlier run, or the one downloaded in this one.
    const QByteArray downloaded = silentOrigins.join("\n").toUtf8();
    struct Case {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"downloaded", [&] { backend.setSheetText(downloaded); }},
        {"stored",
         [&] {
             prefs.setStringList(ApiDomainService::kCachedSheetDomainsKey, lines);
             backend.setSheetText("not a domain\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.values.clear();
        backend.clearRequests();
        c.plant();
        ApiDomainService& service = makeDomains();
        run(service.setInitDomain());
        // Started and pumped by hand instead of through run(), so that the predicate can sample
        // how many probes are held at each turn.
        auto check = nettest::start(service.checkAndSaveBestDomain());
        int mostAtOnce = 0;
        ASSERT_TRUE(testsupport::pumpUntil(
            time.clock,
            [&] {
                mostAtOnce = std::max(mostAtOnce, backend.stalledCount());
                return check->done;
            },
            nettest::onlyTimeOuts(backend)));
        // Equality holds the limit from both sides: the peak must not pass it, and must reach it.
        EXPECT_EQ(mostAtOnce, ApiDomainService::kProbesInFlight);
        for (int i = 0; i < silent.size(); ++i)
            EXPECT_EQ(hits(silent[i]), i < ApiDomainService::kMaxSheetDomains ? 1 : 0) << i;
        EXPECT_EQ(probesBeyondTheDefaults(), ApiDomainService::kMaxSheetDomains);
        if (std::string(c.name) == "downloaded") {
            EXPECT_EQ(prefs.getStringList(ApiDomainService::kCachedSheetDomainsKey), expected);
        }
        EXPECT_EQ(service.currentDomain(), origins[9]);  // nothing answered: the fallback
    }
}

TEST_F(ApiDomainServiceTest, ASpreadsheetPastItsSizeIsNotRead) {
    setModes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, PortMode::closeConnection);
    // One domain, then a long tail of something else.
    QByteArray sheet = "http://127.0.0.1:20000\n";
    // The body is 23 bytes over the limit, the length of its first line. That line is a valid
    // domain, so a sheet cut at the limit instead of refused would put it in the preferences.
    sheet += QByteArray(ApiDomainService::kMaxSheetBytes, 'x');
    backend.setSheetText(sheet);
    ApiDomainService& service = makeDomains();
    run(service.setInitDomain());
    run(service.checkAndSaveBestDomain());
    // The key stays absent, unlike the empty list that is stored for a sheet without usable lines.
    EXPECT_FALSE(prefs.getStringList(ApiDomainService::kCachedSheetDomainsKey));
    EXPECT_EQ(probesBeyondTheDefaults(), 0);
    EXPECT_TRUE(logged("debug", "api_domain_service _loadGoogleSheetDomains error: "));
    EXPECT_EQ(service.currentDomain(), origins[9]);
}

TEST_F(ApiDomainServiceTest, AnEmptyListIsRefusedBeforeAnything) {
    ApiDomainService& service = makeDomains();
    run(service.setInitDomain());
    auto outcome = nettest::start(service.checkAndSaveBestDomain(QStringList()));
    // Done straight after the start, without pumping: the list is checked before the task first
    // waits.
    ASSERT_TRUE(outcome->done);
    auto error = outcome->errorAs<std::runtime_error>();
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "Пустой список доменов");
    EXPECT_FALSE(stored());
}

TEST(DomainSwitchOrigin, KeepsPathQueryAndAPortTheNewDomainDoesNotName) {
    // The scheme and host come from the new domain. Its port wins if it names one (8443 becomes
    // 8080); if not, the old port stays (1000 is kept). Path, query and fragment pass unchanged,
    // with %2B left encoded.
    struct Case {
        const char* url;
        const char* domain;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:1000/a/b?x=1&y=%2B2#f", "https://api.example",
         "https://api.example:1000/a/b?x=1&y=%2B2#f"},
        {"https://old.example/subscription/u1?platform=windows", "https://new.example",
         "https://new.example/subscription/u1?platform=windows"},
        {"https://old.example:8443/p", "http://10.0.0.1:8080", "http://10.0.0.1:8080/p"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DomainSwitchInterceptor::switchOrigin(QUrl(c.url), QUrl(c.domain)).toString(),
                  QString::fromLatin1(c.expected));
    }
}

}  // namespace
