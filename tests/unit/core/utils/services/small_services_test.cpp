/*
 * Tests the small services and helpers: debouncing, e-mail and link checks, permissions, text and
 * date formatting and window scaling. Most tests are tables of inputs with expected results. Time
 * comes from a manual clock that the test advances, so nothing really waits, and the link launcher
 * and permission facility are replaced through SeamGuard by objects with preset answers.
 */
#include <gtest/gtest.h>

#include <QWindow>

#include "await_task.h"
#include "core/utils/errors.h"
#include "core/utils/extensions/date_extensions.h"
#include "core/utils/extensions/text_extensions.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/debounce_service.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/permissions_service.h"
#include "core/utils/services/screen_size.h"
#include "core/utils/services/validation_service.h"
#include "manual_clock.h"
#include "seam_guard.h"
using testsupport::awaitTask;

using namespace std::chrono_literals;

namespace {

TEST(DebounceServiceTest, AcceptsTheFirstPressAndThenOnlyAfterTwoSeconds) {
    // The limit is inclusive: a second press after 1999 ms is dropped, one after exactly 2000 ms
    // runs.
    struct Case {
        std::chrono::milliseconds gap;
        int runs;
    } cases[] = {{1500ms, 1}, {1999ms, 1}, {2000ms, 2}, {2500ms, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap.count());
        // A new clock and debouncer for each case, so an accepted press in one row cannot block
        // the first press of the next.
        ScopedManualClock time;
        DebounceService debounce;
        int runs = 0;
        debounce.call([&] { ++runs; });
        time.clock.advance(c.gap);
        debounce.call([&] { ++runs; });
        EXPECT_EQ(runs, c.runs);
    }
    // A dropped press does not restart the interval.
    ScopedManualClock time;
    DebounceService debounce;
    int runs = 0;
    // Presses fall at 0, 500, 1000, 1500 and 2000 ms. The three in between are dropped; if each
    // restarted the interval, the press at 2000 ms would come only 500 ms after the last and runs
    // would stay at 1.
    for (int i = 0; i < 5; ++i) {
        debounce.call([&] { ++runs; });
        time.clock.advance(500ms);
    }
    EXPECT_EQ(runs, 2);  // at 0 s and at 2.0 s
}

TEST(ValidationServiceTest, EmailShapes) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"user@example.com", true},
        {"  user.name+tag@mail.example.ru  ", true},
        {"a@b.co", true},
        {"a@b.c", false},
        {"user name@example.com", false},
        {"", false},
        {"   ", false},
        {"user@example", false},
        {"@example.com", false},
        {"user@exa_mple.com", false},
        {"usér@example.com", false},
        {"user@example.c0m", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidationService::isEmailValid(QString::fromUtf8(c.text)), c.valid) << c.text;
}

// Records what it is handed and answers `opens`.
class RecordingLauncher : public LinkLauncher {
public:
    bool launch(const QUrl& url) override {
        opened << url;
        return opens;
    }
    QList<QUrl> opened;
    bool opens = true;
};

// Gives one preset answer to both camera questions. nullopt stands for a facility that has no
// answer.
class AnsweringFacility : public PermissionFacility {
public:
    QCoro::Task<std::optional<QString>> cameraPermission() override {
        const std::optional<QString> copy = answer;  // QCoro moves from what is returned
        co_return copy;
    }
    QCoro::Task<std::optional<QString>> cameraPermissionStatus() override {
        const std::optional<QString> copy = answer;
        co_return copy;
    }
    std::optional<QString> answer;
};

TEST(LinkServiceTest, OpensOnlyWebMailAndMessengerLinks) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    RecordingLauncher launcher;
    testsupport::SeamGuard seams;
    seams.use<AppLogger>(logger).use<LinkLauncher>(launcher);
    QList<QUrl>& opened = launcher.opened;
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://zodo.example/terms_of_service.pdf", true},
        {"http://zodo.example", true},
        {"mailto:?subject=Hi&body=Try%20it", true},
        {"tg://resolve?domain=zodo_support", true},
        {"HTTPS://zodo.example", true},
        {"file:///C:/Windows/System32/cmd.exe", false},
        {"ms-settings:network", false},
        {"javascript:alert(1)", false},
        {"C:/Windows/notepad.exe", false},
        {"relative/path", false},
    };
    // The scheme decides, whatever its case: http, https, mailto and tg reach the launcher. A
    // refused link returns false and must leave the launcher untouched, which the count of opened
    // links proves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        const bool result = awaitTask(LinkService::openLink(QString::fromLatin1(c.url)));
        EXPECT_EQ(result, c.opens);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
    }
    // Texts that are no URI at all fail to the caller; nothing is opened.
    opened.clear();
    // These differ from a refused scheme: the caller gets an AppException instead of false.
    for (const char* text : {"https://exa mple.com/%zz", "\\\\server\\share\\x.exe"})
        EXPECT_THROW(awaitTask(LinkService::openLink(QString::fromLatin1(text))), AppException)
            << text;
    EXPECT_TRUE(opened.isEmpty());

    // When the launcher itself reports failure, an allowed link also ends in false, this time with
    // an error in the log.
    launcher.opens = false;
    EXPECT_FALSE(awaitTask(LinkService::openLink("https://zodo.example")));
    EXPECT_EQ(logger.history().last().message,
              u"link_service openLink error the system could not open the link");
}

TEST(PermissionsServiceTest, OnlyGrantedCounts) {
    // Asked before the facility is replaced, so this answer does not come from the preset one.
    EXPECT_TRUE(awaitTask(PermissionsService::checkIsNotificationsAllowed()));
    AnsweringFacility facility;
    testsupport::SeamGuard seams;
    seams.use<PermissionFacility>(facility);
    // Anything but the exact text "granted" counts as refused, including a missing answer.
    for (auto [answer, expected] :
         {std::pair<std::optional<QString>, bool>{QStringLiteral("granted"), true},
          {QStringLiteral("denied"), false},
          {QStringLiteral("permanentlyDenied"), false},
          {std::nullopt, false}}) {
        facility.answer = answer;
        EXPECT_EQ(awaitTask(PermissionsService::requestPermission()), expected);
    }
}

TEST(ExtensionsTest, TextAndDates) {
    // The rest of the word is lowered too, so "CONNECT" becomes "Connect". This holds beyond
    // ASCII, and an empty text stays empty.
    EXPECT_EQ(toUpperFirst("CONNECT"), u"Connect");
    EXPECT_EQ(toUpperFirst("settings"), u"Settings");
    EXPECT_EQ(toUpperFirst("ВЫХОД"), u"Выход");
    EXPECT_EQ(toUpperFirst(""), u"");

    // Late evening shows the use of local time: in a zone behind UTC, 23:30 is already the next
    // day in UTC, and formatting in UTC would give 10.03.2026.
    const QDateTime local(QDate(2026, 3, 9), QTime(23, 30), Qt::LocalTime);
    EXPECT_EQ(toFormattedDate(local.toSecsSinceEpoch()), u"09.03.2026");

    const QDateTime a(QDate(2026, 1, 5), QTime(0, 1));
    // The times lie almost a full day apart, yet the date is the same. The last check below keeps
    // day and month equal, so the year must be compared as well.
    EXPECT_TRUE(isSameDay(a, QDateTime(QDate(2026, 1, 5), QTime(23, 59))));
    EXPECT_FALSE(isSameDay(a, QDateTime(QDate(2026, 1, 4), QTime(23, 59))));
    EXPECT_FALSE(isSameDay(a, QDateTime(QDate(2025, 1, 5), QTime(0, 1))));
}

TEST(ScreenSizeTest, ScalesTheWindowHeight) {
    // The factor is 16 / 812, so a height of 812 gives 16. The window height of 652 below gives
    // about 12.85, and its width plays no part.
    EXPECT_DOUBLE_EQ(ScreenSize::dynamicHeight(812), 16.0);
    QWindow window;
    window.resize(800, 652);
    EXPECT_NEAR(ScreenSize(&window).getDynamicHeight(), 652 * 0.019704433497536946, 1e-9);
}

}  // namespace
