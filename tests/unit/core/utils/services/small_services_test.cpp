#include <gtest/gtest.h>

#include <QWindow>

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
#include "await_task.h"

using testsupport::awaitTask;

using namespace std::chrono_literals;

namespace {

TEST(DebounceServiceTest, AcceptsTheFirstPressAndThenOnlyAfterTwoSeconds) {
    struct Case {
        std::chrono::milliseconds gap;
        int runs;
    } cases[] = {{1500ms, 1}, {1999ms, 1}, {2000ms, 2}, {2500ms, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap.count());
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

TEST(LinkServiceTest, OpensOnlyWebMailAndMessengerLinks) {
    AppLogger logger(AppLogger::Settings{.useConsole = false});
    AppLogger::setCurrent(&logger);
    QList<QUrl> opened;
    LinkService::setLauncher([&](const QUrl& url) {
        opened << url;
        return true;
    });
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened.clear();
        const bool result = awaitTask(LinkService::openLink(QString::fromLatin1(c.url)));
        EXPECT_EQ(result, c.opens);
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
    }
    // Texts that are no URI at all fail to the caller; nothing is opened.
    opened.clear();
    for (const char* text : {"https://exa mple.com/%zz", "\\\\server\\share\\x.exe"})
        EXPECT_THROW(awaitTask(LinkService::openLink(QString::fromLatin1(text))), AppException)
            << text;
    EXPECT_TRUE(opened.isEmpty());

    LinkService::setLauncher([](const QUrl&) -> bool { return false; });
    EXPECT_FALSE(awaitTask(LinkService::openLink("https://zodo.example")));
    EXPECT_EQ(logger.history().last().message,
              u"link_service openLink error the system could not open the link");
    LinkService::setLauncher({});
    AppLogger::setCurrent(nullptr);
}

TEST(PermissionsServiceTest, OnlyGrantedCounts) {
    EXPECT_TRUE(awaitTask(PermissionsService::checkIsNotificationsAllowed()));
    for (auto [answer, expected] :
         {std::pair<std::optional<QString>, bool>{QStringLiteral("granted"), true},
          {QStringLiteral("denied"), false},
          {QStringLiteral("permanentlyDenied"), false},
          {std::nullopt, false}}) {
        PermissionsService::setCameraPermissionFacility(
            [answer]() -> QCoro::Task<std::optional<QString>> { co_return answer; });
        EXPECT_EQ(awaitTask(PermissionsService::requestPermission()), expected);
    }
    PermissionsService::setCameraPermissionFacility({});
}

TEST(ExtensionsTest, TextAndDates) {
    EXPECT_EQ(toUpperFirst("CONNECT"), u"Connect");
    EXPECT_EQ(toUpperFirst("settings"), u"Settings");
    EXPECT_EQ(toUpperFirst("ВЫХОД"), u"Выход");
    EXPECT_EQ(toUpperFirst(""), u"");

    const QDateTime local(QDate(2026, 3, 9), QTime(23, 30), Qt::LocalTime);
    EXPECT_EQ(toFormattedDate(local.toSecsSinceEpoch()), u"09.03.2026");

    const QDateTime a(QDate(2026, 1, 5), QTime(0, 1));
    EXPECT_TRUE(isSameDay(a, QDateTime(QDate(2026, 1, 5), QTime(23, 59))));
    EXPECT_FALSE(isSameDay(a, QDateTime(QDate(2026, 1, 4), QTime(23, 59))));
    EXPECT_FALSE(isSameDay(a, QDateTime(QDate(2025, 1, 5), QTime(0, 1))));
}

TEST(ScreenSizeTest, ScalesTheWindowHeight) {
    EXPECT_DOUBLE_EQ(ScreenSize::dynamicHeight(812), 16.0);
    QWindow window;
    window.resize(800, 652);
    EXPECT_NEAR(ScreenSize(&window).getDynamicHeight(), 652 * 0.019704433497536946, 1e-9);
}

}  // namespace
