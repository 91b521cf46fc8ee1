/*
 * Tests the desktop side of PlatformService: saving files, the connectivity check, popups, sharing
 * and window size. Collaborators such as the save dialog, connectivity source and logger are
 * swapped through SeamGuard, and coroutines are run to their end with awaitTask. Popup tests
 * listen to PopupRequester's signal and answer with popupClosed, which is what resumes a waiting
 * openPopup. The share test also sets up API constants, which are shared state, and resets them
 * before and after.
 */
#include "await_task.h"
#include "core/utils/services/platform_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QTemporaryDir>
#include <QWindow>

#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/popup_requester.h"
#include "scoped_popup_requester.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/repositories/language_repository.h"
#include "in_memory_preference_store.h"
#include "seam_guard.h"
#include "presentation/router/popup_names.h"
using testsupport::awaitTask;

namespace {

// A missing file reads as a marker text, so a comparison can tell it from an empty file.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Must return void, because ASSERT_TRUE leaves by a plain return. A failed open therefore ends
// only this helper, and the calling test goes on.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Plays the user in the save dialog: it notes the proposed name and answers with a preset path,
// where nullopt means cancelled. The test sets the answer anew before each kind of save.
class ChosenPath : public SaveFileDialog {
public:
    std::optional<QString> answer;
    QString proposed;
    QCoro::Task<std::optional<QString>> chooseSavePath(const QString& proposedName) override {
        proposed = proposedName;
        co_return answer;
    }
};

class PlatformServiceTest : public ::testing::Test {
protected:
    // Runs before each test body, so every save in the fixture reaches the preset dialog instead
    // of a real one.
    void SetUp() override { seams.use<SaveFileDialog>(dialog); }
    ChosenPath dialog;
    QTemporaryDir dir;

protected:
    // Last, so it ends first.
    testsupport::SeamGuard seams;
};

TEST_F(PlatformServiceTest, SaveFileReplacesTheTargetAndKeepsTheExtension) {
    const QString source = dir.filePath("xray.log.txt");
    write(source, "fresh log");
    struct Case {
        const char* name;
        const char* typed;
        const char* savedAs;
        bool existing;
    } cases[] = {
        {"typed name without extension gets the source's", "export", "export.txt", false},
        {"an existing file is replaced", "export", "export.txt", true},
        {"another extension is kept", "notes.md", "notes.md", true},
    };
    // Only the last suffix of the source is added: "export" for xray.log.txt becomes export.txt,
    // not export.log.txt. A typed suffix wins, so notes.md stays as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QString::fromLatin1(c.savedAs));
        // The old content is longer than "fresh log", so a write that did not truncate would leave
        // a visible tail.
        if (c.existing) write(target, "an older and much longer content that must disappear");
        dialog.answer = dir.filePath(QString::fromLatin1(c.typed));
        awaitTask(PlatformService::saveFileDesktop(source));
        EXPECT_EQ(dialog.proposed, u"xray.log.txt");
        EXPECT_EQ(readAll(target), "fresh log");
    }
    // Cancelling writes nothing and is no error.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    dialog.answer.reset();
    awaitTask(PlatformService::saveFileDesktop(source));
    // Comparing the whole listing also catches a file created under an unexpected name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);

    // A failed copy reaches the caller and leaves the target as it was.
    dialog.answer = dir.filePath("export.txt");
    // The source does not exist while export.txt still holds "fresh log" from the cases above. A
    // save that removed or emptied the target before opening the source would be caught by the
    // next check.
    EXPECT_THROW(awaitTask(PlatformService::saveFileDesktop(dir.filePath("missing.txt"))),
                 AppException);
    EXPECT_EQ(readAll(dir.filePath("export.txt")), "fresh log");
}

class FixedConnectivity : public NetworkConnectivity {
public:
    QStringList kinds;
    QCoro::Task<QStringList> checkConnectivity() override { co_return kinds; }
};

// An empty answer counts as online, because only an explicit "none" is proof of being offline.
// Each check also logs the kinds it received, joined by a comma and a space inside brackets.
TEST(PlatformServiceNetworkTest, OnlyNoneMeansOffline) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    testsupport::SeamGuard seams;
    seams.use<AppLogger>(logger);
    FixedConnectivity fixed;
    seams.use<NetworkConnectivity>(fixed);
    struct Case {
        QStringList kinds;
        bool online;
        const char* logged;
    } cases[] = {
        {{"wifi"}, true, "checkHasNetworkConnection connectivityResult - [wifi]"},
        {{"none"}, false, "checkHasNetworkConnection connectivityResult - [none]"},
        {{}, true, "checkHasNetworkConnection connectivityResult - []"},
        {{"ethernet", "other"},
         true,
         "checkHasNetworkConnection connectivityResult - [ethernet, other]"},
    };
    for (const Case& c : cases) {
        // The same object stays installed for the whole table, and changing its list is enough
        // since the service asks it again on each call.
        fixed.kinds = c.kinds;
        EXPECT_EQ(awaitTask(PlatformService::checkHasNetworkConnection()), c.online);
        EXPECT_EQ(logger.history().last().message, QString::fromLatin1(c.logged));
    }
    // Where Qt has no backend (as on these machines) nothing is known: online.
    QtNetworkConnectivity system;
    // Replaces the fixed answer with the real Qt implementation for the last check.
    seams.use<NetworkConnectivity>(system);
    EXPECT_TRUE(awaitTask(PlatformService::checkHasNetworkConnection()));
}

TEST(PopupRequesterTest, PopupsAreAskedForAndAwaitedUntilClosed) {
    testsupport::ScopedPopupRequester popups;
    PopupRequester& requester = *popups;
    QList<PopupRequest> requests;
    auto connection = QObject::connect(&requester, &PopupRequester::popupRequested,
                                       [&](const PopupRequest& r) { requests << r; });

    PopupOptions options;
    // Differs from the default of true, which the full-window request further down shows, so the
    // check proves that the option is carried over.
    options.isDismissible = false;
    options.maxWidth = 420;
    options.customPadding = QMarginsF(1, 2, 3, 4);
    bool finished = false;
    QVariant result;
    const QVariantMap arguments{{QStringLiteral("plan"), QStringLiteral("p")}};
    const QString component = PopupNames::kAuthSuccessPopup;
    // Named, so its captures outlive the suspended coroutine.
    auto body = [&]() -> QCoro::Task<> {
        result = co_await PlatformService::openPopup(component, arguments, options);
        finished = true;
    };
    // QCoro tasks start at once and run to their first suspension, so the request has already been
    // emitted when the next line checks it, without any event loop.
    auto waiting = body();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].component, PopupNames::kAuthSuccessPopup);
    EXPECT_EQ(requests[0].arguments.value("plan").toString(), u"p");
    EXPECT_EQ(requests[0].options.value("isDismissible").toBool(), false);
    EXPECT_EQ(requests[0].options.value("isFullScreen").toBool(), false);
    EXPECT_EQ(requests[0].options.value("maxWidth").toDouble(), 420);
    // QMarginsF takes left, top, right, bottom, so the bottom of (1, 2, 3, 4) is 4.
    EXPECT_EQ(requests[0].options.value("customPadding").toMap().value("bottom").toDouble(), 4);
    EXPECT_FALSE(finished);
    requester.popupClosed(requests[0].id + 1000, true);  // someone else's id
    // Gives a wrongly resumed coroutine the chance to finish, otherwise the check below would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    // The second argument travels back as the result of co_await openPopup.
    requester.popupClosed(requests[0].id, QStringLiteral("done"));
    awaitTask(std::move(waiting));
    EXPECT_TRUE(finished);
    EXPECT_EQ(result.toString(), u"done");

    // A full-window popup is not waited for; closing it later changes nothing.
    PopupOptions full;
    full.isFullScreen = true;
    // Returns although nobody has closed the popup. If openPopup waited here, awaitTask could not
    // complete normally.
    awaitTask(PlatformService::openPopup(PopupNames::kSpeedtestCheckPopup, {}, full));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].options.value("isDismissible").toBool(), true);
    requester.popupClosed(requests[1].id);
    // The closing of a popup that nobody awaits is not remembered, so its id does not read as
    // closed.
    EXPECT_FALSE(requester.isClosed(requests[1].id));
    QObject::disconnect(connection);
}

TEST(PopupRequesterTest, ShareOpensTheShareSourcesWithTheDefaultText) {
    // The constants outlive a single test, so values left by an earlier one are cleared before the
    // web link is set, and this test's own are cleared at the end.
    ApiConstant::resetForTesting();
    ApiConstant::initSecretsFromText(R"({"BASE_WEB_LINK":"https://web.example"})");
    testsupport::ScopedPopupRequester popups;
    PopupRequester& requester = *popups;
    QList<PopupRequest> requests;
    auto connection =
        QObject::connect(&requester, &PopupRequester::popupRequested, [&](const PopupRequest& r) {
            // The answer is queued, not given inside the signal, so it arrives after the emitting
            // call has returned. The id is copied because r is only a reference and may be gone by
            // then.
            requests << r;
            // The popup answers whether a share target was opened.
            QMetaObject::invokeMethod(
                &requester, [&requester, id = r.id] { requester.popupClosed(id, true); },
                Qt::QueuedConnection);
        });
    std::optional<bool> shared;
    // The text follows the language the user chose.
    InMemoryPreferenceStore prefs;
    LanguageStorage languageStorage;
    LanguageRepository languages(languageStorage);
    testsupport::SeamGuard seams;
    seams.use<PreferenceStore>(prefs).use<LanguageRepository>(languages);
    // Must come before share(), which takes no language argument and reads the saved choice. The
    // Russian text expected below depends on it.
    awaitTask(languages.saveLanguageCode(QStringLiteral("ru")));
    // nullopt as the custom text selects the default one, built from the saved language and the
    // web link with /start.html appended.
    awaitTask(PlatformService::share([&](bool ok) { shared = ok; }, std::nullopt,
                                     QStringLiteral("Subject")));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].component, PopupNames::kDesktopSelectShareSourcePopup);
    EXPECT_EQ(requests[0].arguments.value("mailSubject").toString(), u"Subject");
    EXPECT_EQ(requests[0].arguments.value("customText").toString(),
              u"Привет! Хочу порекомендовать отличный VPN – VoveZAZ. Он быстрый, безопасный и "
              u"работает без "
              u"перебоев!\n\nПопробуй: https://web.example/start.html");
    // This is the true given to popupClosed above, passed on to the callback.
    EXPECT_EQ(shared, true);
    // An explicit code overrides the saved "ru", and the English text ends with the same link.
    EXPECT_EQ(PlatformService::defaultShareText("en"),
              u"Hello! I want to recommend an excellent VPN service - VoveZAZ. It's fast, secure, "
              u"and works "
              u"flawlessly!\n\nTry it: https://web.example/start.html");
    QObject::disconnect(connection);
    ApiConstant::resetForTesting();
}

TEST(PlatformServiceViewTest, LargeDesktopAndTextScale) {
    EXPECT_EQ(PlatformService::textScaleFactor, 1.0);
    QWindow window;
    window.resize(1600, 900);
    window.show();
    EXPECT_TRUE(PlatformService::isLargeDesktop());
    // Only the width changes, so width decides here: 1600 is large and 1500 is not. The window is
    // not passed in, so the service has to find it and read its current size on each call.
    window.resize(1500, 900);
    EXPECT_FALSE(PlatformService::isLargeDesktop());
}

}  // namespace
