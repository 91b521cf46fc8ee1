/*
 * Runs the Windows update holder against a local backend, from the version check through download
 * and signature check to the start of the updater script. The fixture keeps the backend,
 * preferences and app directory that a test sets up before it makes a holder. An installation
 * needs a link in the holder's state, so `offered` runs the version check first and `initUpdate`
 * follows. The signature check is the real one behind a wrapper that can interfere after each
 * verdict, while commands and the process exit are only recorded. Tests of stalls move a manual
 * clock instead of waiting.
 */
#include "seam_guard.h"
#include "presentation/bloc/update/update_windows_app_cubit.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>

#include "await_task.h"
#include "backend_routes.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/constant/outside_services.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/update/installer_verifier.h"
#include "core/utils/update/updater_script.h"
#include "data/datasource/local/prefs/app_version_storage.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/remote/app_api.h"
#include "data/datasource/remote/ip_api.h"
#include "data/repositories/app_version_repository.h"
#include "data/repositories/device_info_repository.h"
#include "data/repositories/popup_repository.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "log_lines.h"
#include "presentation/common_widgets/popup/update_popup_flow.h"
#include "manual_clock.h"
#include "recording_command_runner.h"
#include "routes_update.h"
#include "task_outcome.h"
#include "temp_app_dir.h"

using devbackend::Reply;
using testsupport::awaitTask;
using testsupport::pumpUntil;
using namespace std::chrono_literals;

namespace {

// Accepts a download, sends its headers (announcing `length` bytes) and the first part of the
// body, then goes silent with the connection open. (Qt holds back progress reports within the
// first moments of a reply, so the stalled download shows none.)
class StallingServer {
public:
    // No port is given, so the system picks a free one and `url` reads it back. With the default
    // length, 100000 bytes are announced and 30000 sent, so the client goes on waiting for the
    // other 70000.
    explicit StallingServer(qint64 length = 100000) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, length] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // The request is read and dropped: the answer is the same whatever path was asked
                // for.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, length] {
                    socket->readAll();
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                        "Content-Length: " +
                        QByteArray::number(length) + "\r\n\r\n" + QByteArray(30000, 'x'));
                    socket->flush();
                    ++answered;
                });
            }
        });
    }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/setup.exe").arg(m_server.serverPort());
    }
    // Counts answers already written, so a test can wait for the headers to be out before it moves
    // the clock.
    int answered = 0;

private:
    QTcpServer m_server;
};

// Runs the real check, and can change the installer on disk right after a given check, or run
// something there.
class ObservedVerifier : public InstallerVerifier {
public:
    // Keeps only a reference, so the real verifier must outlive this wrapper; the fixture declares
    // it first for that reason.
    explicit ObservedVerifier(InstallerVerifier& real) : m_real(real) {}
    QCoro::Task<Verdict> verify(QString path) override {
        // The verdict is taken before the file is touched, so the caller receives a pass for bytes
        // that may no longer be on the disk.
        Verdict verdict = co_await m_real.verify(path);
        ++checks;
        // Checks are counted from 1, so the default of 0 never matches and the file stays as it
        // was. With 1, the file is swapped after the first check and the second one reads the
        // replacement.
        if (checks == replaceAfterCheck) {
            QFile::remove(path);
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(replacement);
        }
        // Runs while the caller still waits for the verdict, which lets a test cancel at exactly
        // that point.
        if (afterCheck) afterCheck(checks);
        co_return verdict;
    }
    int checks = 0;
    int replaceAfterCheck = 0;
    QByteArray replacement;
    std::function<void(int check)> afterCheck;

private:
    InstallerVerifier& m_real;
};

// The holder is the last member, so it is destroyed before the repositories, verifier and command
// runner it was given.
class UpdateAppCubitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The storages are built without a store or logger of their own; the seams lead them to
        // the in-memory ones, where tests can set and read values.
        seams.use<AppLogger>(logger).use<PreferenceStore>(prefs);
        backend.setLogEnabled(false);
        // The backend must listen before its base URL is used below, since the URL needs the port.
        ASSERT_NE(backend.listen(), 0);
        ApiConstant::resetForTesting();
        ApiConstant::initSecretsFromText(ApiConstant::compiledSettingsText());
        // Set after the compiled settings are read, so that requests go to the local backend and
        // not to an address from the settings.
        ApiConstant::setBaseApiUrl(backend.baseUrl());
        // Without the test authority's certificate the signed installer could not pass either, and
        // the tests would fail for a misleading reason.
        ASSERT_TRUE(QFile::exists(caFile())) << "the build did not make the update installers";
    }
    void TearDown() override {
        // The holder goes before the static settings are reset, so it never sees them emptied. The
        // reset keeps this test's base URL from reaching the next test.
        cubit.reset();
        ApiConstant::resetForTesting();
    }

    static QString caFile() {
        return QDir(devbackend::updateInstallersDir()).filePath(QStringLiteral("ca.pem"));
    }

    // Each call stands for a new start of the app on the same preferences and directory. It
    // destroys the previous holder, so a reference from an earlier call must not be used
    // afterwards.
    UpdateWindowsAppCubit& makeCubit() {
        cubit = std::make_unique<UpdateWindowsAppCubit>(logger, appVersion, deviceInfo, popups,
                                                        verifier, commands);
        // Unlike a real exit this handler returns, so the holder's code after it still runs and
        // its final state can be inspected.
        cubit->setProcessExit([this](int code) { exits << code; });
        return *cubit;
    }
    // A holder that found `link` as the latest installer.
    UpdateWindowsAppCubit& offered(const QString& link) {
        // Version 99.0 is chosen to be above the running one; the expectation below catches a
        // build where it is not.
        backend.setReply("GET", "/app/check-updates",
                         Reply::json(QJsonObject{
                             {"latest_version", "99.0"}, {"link", link}, {"comment", "new"}}));
        makeCubit();
        awaitTask(cubit->checkAppVersion());
        EXPECT_TRUE(cubit->state().shouldUpdate);
        return *cubit;
    }
    // The kind is a directory in the path and the file name stays the same, so a refusal can't
    // come from the name.
    QString installerLink(const QString& kind) const {
        return backend.baseUrl() + "/downloads/update/" + kind + "/VoveZAZ-Setup-99.0.exe";
    }
    QStringList errors() const { return testsupport::logMessages(logger, "error"); }

    AppLogger logger;
    InMemoryPreferenceStore prefs;
    devbackend::DevBackend backend;
    testsupport::SeamGuard seams;
    TempAppDir appDir;
    HttpClient client{HttpClient::sharedOptions()};
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    AppApi appApi{client, dio};
    IpApi ipApi{client, dio};
    AppVersionStorage appVersionStorage;
    AppVersionRepository appVersion{appApi, appVersionStorage};
    DeviceInfoRepository deviceInfo{logger, ipApi, appVersionStorage};
    PopupStorage popupStorage;
    PopupRepository popups{popupStorage};
    OsslsigncodeVerifier realVerifier{OutsideServices::updatePublisher(), caFile()};
    ObservedVerifier verifier{realVerifier};
    RecordingCommandRunner commands;
    QList<int> exits;
    std::unique_ptr<UpdateWindowsAppCubit> cubit;
};

// The result is 1 when the second version is the newer one and -1 when the first is. Parts are
// compared as numbers, so "1.9" against "1.10" gives 1 because 10 is more than 9, where a text
// comparison would say the opposite. Missing parts count as zero, which makes "2" equal to
// "2.0.0", and a leading zero changes nothing.
TEST(UpdateVersionsTest, ComparesDottedWholeNumbers) {
    struct Case {
        QString current;
        QString other;
        int expected;
    };
    const QList<Case> cases{
        {"1.9", "1.10", 1},     {"1.10", "1.9", -1},   {"2.0", "2", 0},
        {"2", "2.0.0", 0},      {"1.8.0", "1.8.1", 1}, {"1.8.0", "1.8.0", 0},
        {"1.8.0", "1.7.9", -1}, {"1.8", "1.8.0.1", 1}, {"01.2", "1.2", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateAppCubit::compareVersions(c.current, c.other), c.expected)
            << c.current.toStdString() << " vs " << c.other.toStdString();
    // Each bad text is tried on both sides, so neither argument escapes the parsing. The space and
    // the plus sign are there because lenient number parsing would accept them, and the long row
    // of nines because it does not fit a 64-bit integer.
    for (const QString& bad :
         {QStringLiteral("1.x"), QStringLiteral("1..2"), QStringLiteral("1.2-beta"),
          QStringLiteral(""), QStringLiteral("1. 2"), QStringLiteral("+1.2"),
          QStringLiteral("99999999999999999999999.1")}) {
        EXPECT_THROW(UpdateAppCubit::compareVersions(QStringLiteral("1.2"), bad), AppException)
            << bad.toStdString();
        EXPECT_THROW(UpdateAppCubit::compareVersions(bad, QStringLiteral("1.2")), AppException)
            << bad.toStdString();
    }
}

// The running version is the developer's test version here, so it is fixed whatever the build.
TEST_F(UpdateAppCubitTest, OffersAnUpdateOnlyForANewerVersionAndLogsAFailedCheck) {
    prefs.setString(AppVersionStorage::kTestVersion, "1.8.0");
    struct Case {
        QString latest;
        bool shouldUpdate;
        bool fails;
    };
    const QList<Case> cases{
        {"1.8.1", true, false},    {"1.8.0", false, false}, {"1.7.9", false, false},
        {"1.8.0.0", false, false}, {"1.8.x", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latest.toStdString());
        // Cleared so that an error found below belongs to this case and not to an earlier one.
        logger.clearHistory();
        backend.setReply("GET", "/app/check-updates",
                         Reply::json(QJsonObject{{"latest_version", c.latest},
                                                 {"link", "https://example.invalid/setup.exe"},
                                                 {"comment", ""}}));
        makeCubit();
        awaitTask(cubit->checkAppVersion());
        EXPECT_EQ(cubit->state().appVersion, QStringLiteral("1.8.0"));
        EXPECT_EQ(cubit->state().shouldUpdate, c.shouldUpdate);
        // The link is kept in the state even when nothing is offered or the comparison failed;
        // `shouldUpdate` alone tells whether there is an offer.
        EXPECT_EQ(cubit->state().updateLink, QStringLiteral("https://example.invalid/setup.exe"));
        EXPECT_EQ(!errors().isEmpty(), c.fails) << errors().join("\n").toStdString();
        if (c.fails) {
            EXPECT_TRUE(
                errors().first().startsWith("update_app_cubit checkHasNewAppVersion error: "));
        }
    }

    // No answer from the backend: nothing is offered.
    backend.setReply("GET", "/app/check-updates", Reply::json(QJsonObject{{"detail", "x"}}, 500));
    // A fresh holder is needed, because the last one already carries the state of its own check.
    makeCubit();
    awaitTask(cubit->checkAppVersion());
    EXPECT_FALSE(cubit->state().shouldUpdate);
}

TEST_F(UpdateAppCubitTest, ANewerRunningVersionThanTheLastSeenCountsAsAnUpdate) {
    // The offered version is below each running version used here, so no offer mixes with the
    // comparison against the last seen version.
    backend.setReply(
        "GET", "/app/check-updates",
        Reply::json(QJsonObject{{"latest_version", "1.0"}, {"link", ""}, {"comment", ""}}));
    struct Step {
        QString running;
        bool hasUpdated;
        bool stampsUpdateDate;
    };
    // First start, the same version again, an update, an older test version.
    const QList<Step> steps{{"1.8.0", false, true},
                            {"1.8.0", false, false},
                            {"1.9.0", true, true},
                            {"1.1.0", false, false}};
    // The last seen version carries over between steps. The first 1.8.0 finds none, which stamps
    // the date without counting as an update; the second finds itself; 1.9.0 is above 1.8.0 and
    // counts; 1.1.0 is below 1.9.0 and changes nothing.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.running.toStdString());
        prefs.setString(AppVersionStorage::kTestVersion, step.running);
        // Removed before each start, so a date found afterwards was written by this step.
        prefs.remove(AppVersionStorage::kUpdateDate);
        // Starts as shown, so that a reset to false is visible.
        prefs.setBool(PopupStorage::kAfterAppUpdateShown, true);
        makeCubit();
        awaitTask(cubit->checkAppVersion());
        // The date may be written after the check's task has ended, so it is waited for. Steps
        // that stamp nothing pass the condition at once.
        ASSERT_TRUE(pumpUntil([&] {
            return !step.stampsUpdateDate || prefs.getInt(AppVersionStorage::kUpdateDate);
        }));
        EXPECT_EQ(cubit->state().hasUpdated, step.hasUpdated);
        EXPECT_EQ(prefs.getInt(AppVersionStorage::kUpdateDate).has_value(), step.stampsUpdateDate);
        // Only a real update makes the after-update rating prompt due again.
        EXPECT_EQ(prefs.getBool(PopupStorage::kAfterAppUpdateShown), !step.hasUpdated);
    }
    // The older 1.1.0 of the last step did not overwrite the stored 1.9.0. If it had, going back
    // to 1.8.0 would wrongly count as an update.
    EXPECT_EQ(prefs.getString(AppVersionStorage::kLastShownVersion), QStringLiteral("1.9.0"));
}

// The last seen version is only remembered: a disk that refuses it hides neither the offered
// update nor the update this start found.
TEST_F(UpdateAppCubitTest, AVersionTheDiskRefusesHidesNeitherTheOfferNorTheUpdate) {
    backend.setReply(
        "GET", "/app/check-updates",
        Reply::json(QJsonObject{{"latest_version", "99.0"}, {"link", ""}, {"comment", ""}}));
    struct Case {
        const char* what;
        std::optional<QString> lastSeen;
        bool hasUpdated;
    };
    const Case cases[] = {
        {"first start", std::nullopt, false},
        {"after an update", QStringLiteral("1.7.0"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left writes failing, so they are allowed again while this case's
        // values are laid down.
        prefs.failWrites = false;
        prefs.setString(AppVersionStorage::kTestVersion, "1.8.0");
        prefs.remove(AppVersionStorage::kLastShownVersion);
        if (c.lastSeen) prefs.setString(AppVersionStorage::kLastShownVersion, *c.lastSeen);
        logger.clearHistory();
        // From here each write is refused, before the holder exists, so its first attempt to save
        // already fails.
        prefs.failWrites = true;

        makeCubit();
        awaitTask(cubit->checkAppVersion());

        EXPECT_TRUE(cubit->state().shouldUpdate);
        EXPECT_EQ(cubit->state().hasUpdated, c.hasUpdated);
        // The failed save is logged under its own name and must not pass for a failed version
        // check.
        EXPECT_FALSE(testsupport::logged(logger, "update_app_cubit checkHasNewAppVersion error: "));
        EXPECT_TRUE(testsupport::logged(logger, "update_app_cubit savePreviousAppVersion error: "));
        // Both sides are optionals: the store still holds nothing after the first start and 1.7.0
        // after the update.
        EXPECT_EQ(prefs.getString(AppVersionStorage::kLastShownVersion), c.lastSeen);
    }
}

// Each installer the backend can serve ends as it must: only the publisher's intact signature is
// started (through cmd, then the app ends); every other one is deleted and never started.
TEST_F(UpdateAppCubitTest, OnlyAnInstallerSignedByThePublisherIsStarted) {
    // The kinds come from the backend's own list, so a kind added there is tested here too, and is
    // expected to be refused unless it is the one named "signed".
    for (const QString& kind : devbackend::updateInstallerKinds()) {
        SCOPED_TRACE(kind.toStdString());
        commands.calls.clear();
        exits.clear();
        // A script left by an accepted installer would spoil the check for refused ones that no
        // script exists.
        QFile::remove(UpdateWindowsAppCubit::scriptPath());
        QList<int> percentages;
        UpdateWindowsAppCubit& holder = offered(installerLink(kind));
        // Progress is collected from the state changes. States without a percentage are skipped,
        // since the value is unset while nothing is downloaded.
        QObject::connect(&holder, &CubitBase::stateChanged, [&] {
            if (holder.state().downloadPercentage)
                percentages << *holder.state().downloadPercentage;
        });
        awaitTask(holder.initUpdate());

        // The names on the disk are fixed and don't follow the file name in the link.
        const QString installer = appDir.file("vovezaz_update_installer.exe");
        const QString script = appDir.file("app_updater.bat");
        if (kind == u"signed") {
            EXPECT_EQ(exits, QList<int>{0});
            // The empty argument after `start` is the window title. Without it, cmd would take a
            // quoted script path for the title and start nothing.
            ASSERT_EQ(commands.lines(),
                      QStringList{"cmd.exe|/c|start||" + QDir::toNativeSeparators(script)});
            QFile written(script);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            // Both sides use the same builder, so this compares the paths handed to it and that
            // the whole text reached the disk, not the script's wording.
            EXPECT_EQ(written.readAll(),
                      updater_script::build(installer, appDir.path(),
                                            QDir(appDir.path()).filePath("RuvaDid.exe")));
            // The installer must still be there at full size, because the script needs it after
            // the app has ended.
            EXPECT_EQ(QFile(installer).size(), devbackend::updateInstaller("signed").size());
            EXPECT_FALSE(holder.state().isError);
            // The loading state stays on after success: the app is about to end, so the view must
            // not fall back to the prompt.
            EXPECT_TRUE(holder.state().isLoadingUpdateFile);
            EXPECT_TRUE(holder.state().isPopupShown);
            ASSERT_FALSE(percentages.isEmpty());
            EXPECT_EQ(percentages.first(), 0);
            EXPECT_EQ(percentages.last(), 100);
            // Percentages may repeat but never go back, which is what sorted order allows.
            EXPECT_TRUE(std::is_sorted(percentages.begin(), percentages.end()));
        } else {
            // Nothing may have run and nothing may stay on the disk, so a refused installer can't
            // be started later by hand or by a leftover script.
            EXPECT_TRUE(exits.isEmpty());
            EXPECT_TRUE(commands.calls.isEmpty());
            EXPECT_FALSE(QFile::exists(installer));
            EXPECT_FALSE(QFile::exists(script));
            EXPECT_TRUE(holder.state().isError);
            EXPECT_FALSE(holder.state().isLoadingUpdateFile);
            EXPECT_TRUE(errors().last().startsWith("update_app_cubit installer refused: "));
        }
    }
}

// An installer changed between its first check and the start is caught by the second check.
TEST_F(UpdateAppCubitTest, AnInstallerChangedAfterItsCheckIsNotStarted) {
    // The first check passes the properly signed file, which is then replaced by one from another
    // signer.
    verifier.replaceAfterCheck = 1;
    verifier.replacement = devbackend::updateInstaller("wrong_signer");
    UpdateWindowsAppCubit& holder = offered(installerLink("signed"));
    awaitTask(holder.initUpdate());
    // Two checks mean the first one passed and the refusal came from the second.
    EXPECT_EQ(verifier.checks, 2);
    EXPECT_TRUE(commands.calls.isEmpty());
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_FALSE(QFile::exists(UpdateWindowsAppCubit::installerPath()));
    EXPECT_TRUE(holder.state().isError);
}

TEST_F(UpdateAppCubitTest, AScriptThatDoesNotStartLeavesTheAppOpenWithTheError) {
    // The runner reports a failure in its result here; further down it throws instead. Both must
    // end in the same error state.
    commands.answer = [](const QString&, const QStringList&) { return CommandResult{1, {}, {}}; };
    UpdateWindowsAppCubit& holder = offered(installerLink("signed"));
    awaitTask(holder.initUpdate());
    // The failed start is not tried again.
    EXPECT_EQ(commands.calls.size(), 1);
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(holder.state().isError);
    EXPECT_FALSE(holder.state().isLoadingUpdateFile);
    EXPECT_TRUE(errors().last().startsWith("update_app_cubit _runUpdaterAndRestart error: "));

    // A platform without cmd says so the same way.
    commands.answer = [](const QString&, const QStringList&) -> CommandResult {
        throw AppException("not available on this platform");
    };
    // The old error is dismissed first, so the error expected below can only come from the second
    // attempt.
    holder.markErrorAsShown();
    awaitTask(holder.initUpdate());
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(holder.state().isError);
}

TEST_F(UpdateAppCubitTest, AReplyWithoutALengthStillEndsTheDownload) {
    Reply chunked =
        Reply::text(devbackend::updateInstaller("signed"), 200, "application/octet-stream");
    // Without a length no share of the whole can be computed on the way, yet the state must end at
    // 100.
    chunked.withLength = false;
    backend.setReply("GET", "/downloads/update/signed/{file}", chunked);
    UpdateWindowsAppCubit& holder = offered(installerLink("signed"));
    awaitTask(holder.initUpdate());
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(holder.state().downloadPercentage, 100);
}

// An installer that brings nothing for a minute has stalled: the error view, with nothing left
// on the disk and the offer back once the error is dismissed.
TEST_F(UpdateAppCubitTest, ADownloadThatBringsNothingForAMinuteEndsInTheError) {
    // Installed before the server and the holder, so that time-outs started later run on this
    // clock.
    ScopedManualClock time;
    StallingServer server;
    UpdateWindowsAppCubit& holder = offered(server.url());
    // Started without awaiting: the task can't end until the clock moves, and it is this test that
    // moves it.
    auto running = testsupport::startTask(holder.initUpdate());
    // The clock may move only once the answer is out; otherwise the time would pass before the
    // download had begun.
    ASSERT_TRUE(pumpUntil([&] { return server.answered == 1; }));
    // 59 seconds leave the minute one second short. The events are then processed so that a
    // time-out fired too early would show.
    time.clock.advance(59s);
    QCoreApplication::processEvents();
    EXPECT_FALSE(holder.state().isError) << "a pause shorter than a minute is no stall";
    time.clock.advance(1s);
    // The clock goes on moving while the wait lasts: on a loaded machine the client may read
    // the answer only after the clock moved, which starts its receive time-out again from there.
    ASSERT_TRUE(pumpUntil(time.clock, [&] { return running->done; }));
    EXPECT_TRUE(holder.state().isError);
    EXPECT_FALSE(holder.state().isLoadingUpdateFile);
    EXPECT_TRUE(commands.calls.isEmpty());
    // An empty directory means that the bytes already received were deleted along with the failed
    // download.
    EXPECT_EQ(QDir(appDir.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(errors().last().startsWith("update_app_cubit error download apk "));
    holder.markErrorAsShown();
    // Dismissing the error keeps the offer in the state, so the view is the prompt again and the
    // user can retry.
    EXPECT_EQ(UpdatePopupFlow::viewFor(holder.state()), UpdatePopupFlow::View::Prompt);
}

// A reply that announces more than any installer of ours fails at its headers, without waiting
// for the body or keeping any of it. (The bound on bytes received without an announced length is
// the client's, HttpClientTest.ADownloadToAFileStopsAtItsOwnLimit.)
TEST_F(UpdateAppCubitTest, AReplyAnnouncingMoreThanTheBoundFailsAtOnce) {
    ScopedManualClock time;  // no time passes: no time-out ends it
    // One byte over the bound is the smallest length that must be refused. Only 30000 bytes are
    // ever sent, so the announced length alone can cause the failure.
    StallingServer server(AppApi::kMaxInstallerBytes + 1);
    UpdateWindowsAppCubit& holder = offered(server.url());
    auto running = testsupport::startTask(holder.initUpdate());
    // Waits without moving the clock, so an end reached here is not a time-out.
    ASSERT_TRUE(pumpUntil([&] { return running->done; }));
    EXPECT_TRUE(holder.state().isError);
    EXPECT_FALSE(holder.state().isLoadingUpdateFile);
    EXPECT_TRUE(commands.calls.isEmpty());
    EXPECT_EQ(QDir(appDir.path()).entryList(QDir::Files), QStringList());
    // The message names the bound, which tells this refusal from other download errors.
    EXPECT_TRUE(errors().last().contains(
        QStringLiteral("larger than %1 bytes").arg(AppApi::kMaxInstallerBytes)))
        << errors().last().toStdString();
}

// The progress view's way out, as the user meets it: an installer that trickles in at 4 KB/s
// without a length. The cancel stops the download, its partial file goes, the state is the one
// before "update", and a later update runs as usual.
TEST_F(UpdateAppCubitTest, ACancelledDownloadLeavesNothingAndTheStateAsBefore) {
    Reply slow =
        Reply::text(devbackend::updateInstaller("signed"), 200, "application/octet-stream");
    slow.withLength = false;
    // The slow rate keeps the download going long enough for the cancel to land in the middle of
    // it.
    slow.bytesPerSecond = 4096;
    backend.setReply("GET", "/downloads/update/signed/{file}", slow);
    UpdateWindowsAppCubit& holder = offered(installerLink("signed"));
    // A copy, not a reference, so that it can be compared after the holder's state has moved on.
    const UpdateAppState before = holder.state();
    const auto files = [&] { return QDir(appDir.path()).entryList(QDir::Files); };

    auto running = testsupport::startTask(holder.initUpdate());
    // Part of the installer is on the disk.
    ASSERT_TRUE(pumpUntil([&] { return !files().isEmpty(); }));
    // The cancel must meet a running download; otherwise the checks below would pass without
    // testing it.
    ASSERT_TRUE(holder.state().isLoadingUpdateFile);
    holder.cancelUpdate();
    ASSERT_TRUE(pumpUntil([&] { return running->done; }));
    // The holder's task and the network transfer end separately, so the transfer count is waited
    // for as well before looking at the files.
    ASSERT_TRUE(pumpUntil([] { return HttpClient::activeTransfers() == 0; }));
    EXPECT_EQ(holder.state(), before);
    EXPECT_EQ(files(), QStringList());
    EXPECT_TRUE(commands.calls.isEmpty());
    EXPECT_TRUE(exits.isEmpty());
    // A cancel is the user's choice and must not be logged as an error.
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();

    // A cancel with nothing running changes nothing.
    holder.cancelUpdate();
    EXPECT_EQ(holder.state(), before);

    backend.reset();  // the installer at full speed again
    // The same holder runs again on the link still in its state, without a new version check. A
    // cancel mark left over from before would stop this run.
    awaitTask(holder.initUpdate());
    EXPECT_EQ(exits, QList<int>{0});
}

// Cancelled while the downloaded installer is checked: nothing is started and the installer goes.
TEST_F(UpdateAppCubitTest, ACancelAfterTheDownloadStopsTheInstallation) {
    // Round 1 cancels between the two checks; round 2 cancels after the last check, when only the
    // start remains.
    for (const int check : {1, 2}) {
        SCOPED_TRACE(check);
        commands.calls.clear();
        // The verifier is shared by both rounds and its count runs on. Without the reset, the
        // first check of round 2 would not be number 1 and the cancel would come at the wrong
        // check.
        verifier.checks = 0;
        UpdateWindowsAppCubit& holder = offered(installerLink("signed"));
        const UpdateAppState before = holder.state();
        // The hook refers to this round's holder, so it is set again after `offered` has replaced
        // the previous one.
        verifier.afterCheck = [&](int done) {
            if (done == check) holder.cancelUpdate();
        };
        awaitTask(holder.initUpdate());
        EXPECT_TRUE(commands.calls.isEmpty());
        EXPECT_TRUE(exits.isEmpty());
        // The state must equal the one before the update, so the error view that follows a refused
        // installer must not appear here.
        EXPECT_EQ(holder.state(), before);
        EXPECT_FALSE(QFile::exists(UpdateWindowsAppCubit::installerPath()));
        EXPECT_FALSE(QFile::exists(UpdateWindowsAppCubit::scriptPath()));
    }
}

TEST_F(UpdateAppCubitTest, NoLinkMeansNoDownload) {
    makeCubit();
    EXPECT_FALSE(awaitTask(cubit->downloadUpdate(UpdateWindowsAppCubit::installerPath())));
    // A missing link makes the download return false and leaves the default state, so neither an
    // error nor a loading view is shown.
    EXPECT_EQ(cubit->state(), UpdateAppState{});
    awaitTask(cubit->initUpdate());
    EXPECT_TRUE(commands.calls.isEmpty());
    EXPECT_EQ(cubit->state(), UpdateAppState{});
}

// Leftovers of a finished update are the installer and the script together.
TEST_F(UpdateAppCubitTest, LeftoversGoOnlyAsAPair) {
    // Deletion is expected only when both files exist. One alone may belong to an update that did
    // not finish, so it stays.
    struct Case {
        bool installer;
        bool script;
        bool deleted;
    };
    for (const Case c :
         {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        // Removes what an earlier case left, since a lone file survives by design and would turn
        // the next case into a pair.
        for (const QString& path :
             {UpdateWindowsAppCubit::installerPath(), UpdateWindowsAppCubit::scriptPath()})
            QFile::remove(path);
        // Opening for writing creates an empty file, which is enough because only its existence
        // counts. The assertion leaves just this lambda, not the test.
        auto touch = [](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        };
        if (c.installer) touch(UpdateWindowsAppCubit::installerPath());
        if (c.script) touch(UpdateWindowsAppCubit::scriptPath());
        // Nothing is called on the holder afterwards, so the clean-up has to happen while it is
        // constructed.
        makeCubit();
        EXPECT_EQ(QFile::exists(UpdateWindowsAppCubit::installerPath()), c.installer && !c.deleted);
        EXPECT_EQ(QFile::exists(UpdateWindowsAppCubit::scriptPath()), c.script && !c.deleted);
    }
}

}  // namespace
