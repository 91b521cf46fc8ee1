// Popups with a text field over the app root: the field takes the keyboard as soon as it shows
// (at the opening, or at a later step), typed keys reach it without a click, and Enter runs the
// popup's own action.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <functional>

#include "app_harness.h"
#include "app_root_window.h"
#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"
#include "pump_until.h"
#include "view_driver.h"

namespace {

using testsupport::pumpUntil;
using testsupport::runUntilIdle;

class PopupFieldsTest : public ::testing::Test, protected testsupport::ViewDriver {
protected:
    PopupFieldsTest() : ViewDriver(&view) {
        view.loadRoot(QSize(1000, 760));
        view.requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        router.go(QStringLiteral("/settings"));
        EXPECT_TRUE(pumpUntil([&] { return find("settingsScreen") != nullptr; }));
        runUntilIdle();
    }
    ~PopupFieldsTest() override {
        view.closeRoot();
        EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
    }

    QString topPopup() const {
        const QList<RouterEntry>& stack = router.stack();
        return !stack.isEmpty() && stack.last().isPopup ? stack.last().routeName : QString();
    }

    AppHarness app{QStringLiteral(FAKE_CORE_PATH)};
    AppRouter& router = sl.get<AppRouter>();
    testsupport::AppRootWindow view;
};

TEST_F(PopupFieldsTest, TheFieldTakesTheKeyboardAndEnterRunsThePopupsAction) {
    DnsCubit& dns = sl.get<DnsCubit>();
    QuestsCubit& quests = sl.get<QuestsCubit>();
    const struct {
        const char* what;
        QString popup;
        const char* firstPress;  // what shows the field, or none
        const char* field;
        QString typed;
        // What Enter did; none where it would end the program.
        std::function<bool()> entered;
    } cases[] = {
        // Too short a text: the send runs its check and refuses.
        {"blog links", PopupNames::kSendBlogLinksPopup, nullptr, "sendBlogLinksField",
         QStringLiteral("abc"), [&] { return quests.state().isBlogLinksError; }},
        // The description step: Enter sends the answer and moves on to the plan offer.
        {"cancellation reasons", PopupNames::kUnSubscriptionReasonsPopup,
         "imagePopupSecondaryButton", "unSubscriptionDescription", QStringLiteral("slow"),
         [&] { return topPopup() == PopupNames::kMaximumProtectionPlanPopup; }},
        // Enter in the name goes on to the address, Enter there adds.
        {"own DNS server", PopupNames::kAddDnsServerPopup, nullptr, "dnsNameField",
         QStringLiteral("Home"),
         [&] {
             QQuickItem* address = find(QStringLiteral("textFieldInput"), get("dnsAddressField"));
             return address && address->hasActiveFocus();
         }},
        // The comment shows once a grade is chosen.
        {"rating", PopupNames::kRatingPopup, "ratingStarArea", "ratingComment",
         QStringLiteral("fine"), nullptr},
        {"developer proxy", PopupNames::kCharlesParamsPopup, nullptr, "charlesAddressField",
         QStringLiteral("1.2.3.4:8888"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCoro::Task<QVariant> shown = PlatformService::openPopup(c.popup, {}, {});
        ASSERT_NE(waitForPopup(c.popup), nullptr);
        runUntilIdle();
        if (c.firstPress) click(get(QString::fromLatin1(c.firstPress)));
        QQuickItem* field = waitFor(QString::fromLatin1(c.field));
        ASSERT_NE(field, nullptr);
        QQuickItem* input = find(QStringLiteral("textFieldInput"), field);
        ASSERT_NE(input, nullptr);
        EXPECT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }))
            << "the field takes the keyboard as it shows";

        typeText(c.typed);
        EXPECT_TRUE(waitUntil([&] { return input->property("text").toString() == c.typed; }))
            << input->property("text").toString().toStdString();
        if (c.entered) {
            QTest::keyClick(&view, Qt::Key_Return);
            EXPECT_TRUE(pumpUntil(c.entered));
        }
        while (!topPopup().isEmpty()) router.pop();
        testsupport::awaitTask(std::move(shown));
    }

    // The address completes the DNS form: Enter there adds the server and closes the popup.
    QCoro::Task<QVariant> shown =
        PlatformService::openPopup(PopupNames::kAddDnsServerPopup, {}, {});
    ASSERT_NE(waitForPopup(PopupNames::kAddDnsServerPopup), nullptr);
    runUntilIdle();
    typeText(QStringLiteral("Home resolver"));
    QTest::keyClick(&view, Qt::Key_Return);
    QQuickItem* address = find(QStringLiteral("textFieldInput"), get("dnsAddressField"));
    ASSERT_TRUE(waitUntil([&] { return address->hasActiveFocus(); }));
    typeText(QStringLiteral("192.168.1.53"));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(testsupport::awaitTask(std::move(shown)), QVariant(true));
    EXPECT_TRUE(topPopup().isEmpty());
    ASSERT_FALSE(dns.state().customList.isEmpty());
    EXPECT_EQ(dns.state().customList.last().title, "Home resolver");
}

// A field that sends on Enter still takes several lines: Shift+Enter breaks the line.
TEST_F(PopupFieldsTest, ShiftEnterBreaksTheLineOfAFieldThatSendsOnEnter) {
    QCoro::Task<QVariant> shown =
        PlatformService::openPopup(PopupNames::kSendBlogLinksPopup, {}, {});
    QQuickItem* popup = waitForPopup(PopupNames::kSendBlogLinksPopup);
    ASSERT_NE(popup, nullptr);
    QQuickItem* input = find(QStringLiteral("textFieldInput"), get("sendBlogLinksField"));
    ASSERT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }));
    typeText(QStringLiteral("a"));
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    typeText(QStringLiteral("b"));
    runUntilIdle();
    EXPECT_EQ(input->property("text").toString(), "a\nb");
    EXPECT_FALSE(sl.get<QuestsCubit>().state().isBlogLinksError) << "nothing sent";
    router.pop();
    testsupport::awaitTask(std::move(shown));
}

}  // namespace
