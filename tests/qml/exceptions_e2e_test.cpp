// The split-tunnel road through the real app root, the whole app logic, the local backend and the
// stand-in core: a website and an application added on the page while the tunnel is up show the
// restart notice, and the next connect's configuration carries both rules.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include <cstdlib>

#include "app_harness.h"
#include "app_root_window.h"
#include "core/config/di/service_locator.h"
#include "data/repositories/server_repository.h"
#include "data/repositories/subscription_repository.h"
#include "engine/plugin_registrar_ref.h"
#include "engine/plugin_registry_impl.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/router/app_router.h"
#include "pump_until.h"
#include "view_driver.h"
#include "softlist_plugin/softlist_plugin_c_api.h"
#include "presentation/router/popup_names.h"

using testsupport::awaitTask;
using testsupport::findVisible;
using testsupport::pumpUntil;

namespace {

// The stand-in executable picker answers this file (it need not exist).
const char* kPicked = "/opt/vove-games/VoveGame.exe";

// Holds the environment variable for one scope, so a test that runs later in the same process does
// not find the picked path still set.
class PickedExecutable {
public:
    // The last argument 1 overwrites a value already present in the environment.
    PickedExecutable() { ::setenv("RUVADID_PICKED_EXECUTABLE", kPicked, 1); }
    ~PickedExecutable() { ::unsetenv("RUVADID_PICKED_EXECUTABLE"); }
};

// A missing file, broken JSON or an absent key all end in an empty array, because the Qt
// conversions answer wrong types with empty values. A caller then sees an empty outbound and a
// failed comparison, not a crash.
QJsonArray routeRules(const QString& configPath) {
    QFile file(configPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(u"route")
        .toObject()
        .value(u"rules")
        .toArray();
}

// The outbound of the first rule whose `key` list holds `value`, or empty.
QString outboundOf(const QJsonArray& rules, const char* key, const QString& value) {
    // Order matters, since the first match wins. The comparison is exact and case-sensitive, and a
    // rule that lacks the key, or holds a plain string there and not a list, counts as an empty
    // list and is passed over.
    for (const QJsonValue& rule : rules)
        if (rule.toObject().value(QLatin1String(key)).toArray().contains(value))
            return rule.toObject().value(u"outbound").toString();
    return {};
}

TEST(ExceptionsE2eTest, RulesAddedWhileConnectedShowTheNoticeAndReachTheNextConfiguration) {
    // Declared before the harness, so the variable is set before the app starts and is removed
    // after the app is gone.
    PickedExecutable picked;
    // The application inspector's stand-in answers the running applications and the picker.
    engine::PluginRegistryImpl plugins;
    // The registry has to outlive the harness, whose set-up callback takes the messenger from it
    // by reference. Locals are destroyed in reverse order, so keep it declared above.
    SoftlistPluginCApiRegisterWithRegistrar(
        engine::ToRegistrarRef(plugins.GetRegistrarForPlugin("SoftlistPluginCApi")));
    AppHarness harness(QStringLiteral(FAKE_CORE_PATH),
                       [&](AppEnvironment& env) { env.messenger = plugins.messenger(); });
    awaitTask(sl.get<SubscriptionRepository>().getSubscriptionInfo());
    for (const ServerModel& server : awaitTask(sl.get<ServerRepository>().getServers())) {
        // The first server that passes both conditions is stored as the last selected one before
        // the tunnel is asked to connect.
        if (server.isAvailable && !server.isWhiteList()) {
            awaitTask(sl.get<ServerRepository>().saveLastSelectedServer(server));
            break;
        }
    }
    VpnCubit& vpn = sl.get<VpnCubit>();
    ExceptionsCubit& exceptions = sl.get<ExceptionsCubit>();
    testsupport::AppRootWindow view;
    view.loadRoot();
    testsupport::ViewDriver ui(&view);
    // The local backend gives the account two direct websites. Seeing them means the rules have
    // arrived before the test starts to add its own.
    ASSERT_TRUE(pumpUntil([&] { return exceptions.state().directDomainList.size() == 2; }));

    awaitTask(vpn.connect());
    // The end of the connect task is not taken as proof of a tunnel; the status is polled, and a
    // timeout prints the cubit's error message.
    ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }))
        << vpn.state().errorMessage.value_or("").toStdString();
    sl.get<AppRouter>().go(QStringLiteral("/exceptions"));
    ASSERT_NE(ui.waitFor(QStringLiteral("exceptionsScreen")), nullptr);
    // The baseline: with no change made yet there is no notice, so its later appearance comes from
    // the additions.
    EXPECT_EQ(ui.find(QStringLiteral("needReconnectVpnHintBox")), nullptr);

    // A website, typed as a user might.
    ui.click(ui.find(QStringLiteral("addWebsiteButton")));
    QQuickItem* dialog = ui.waitForPopup(PopupNames::kAddDomainExceptionPopup);
    ASSERT_NE(dialog, nullptr);
    // The leading space and the capitals are deliberate: the configuration is searched below for
    // "stream.example.net".
    ui.typeInto(findVisible(dialog, QStringLiteral("addDomainField")),
                QStringLiteral(" Stream.Example.NET"));
    ui.click(findVisible(dialog, QStringLiteral("addDomainButton")));
    ASSERT_TRUE(
        ui.waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kAddDomainExceptionPopup)));
    QQuickItem* notice = ui.waitFor(QStringLiteral("needReconnectVpnHintText"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->property("text").toString(),
              QStringLiteral("For the changes to take effect, restart your VPN connection."));

    // An application, picked as an executable file.
    ui.click(ui.find(QStringLiteral("addAppButton")));
    dialog = ui.waitForPopup(PopupNames::kAddServiceExceptionsPopup);
    ASSERT_NE(dialog, nullptr);
    QQuickItem* choose = nullptr;
    // The lambda stores the button and tests it in one step, so the pointer is set once the
    // assertion has passed.
    ASSERT_TRUE(pumpUntil(
        [&] { return (choose = findVisible(dialog, QStringLiteral("chooseFileButton"))); }));
    ui.click(choose);
    ASSERT_TRUE(
        ui.waitGone(testsupport::ViewDriver::popupEntry(PopupNames::kAddServiceExceptionsPopup)));
    // The identifier is the file name without its folder: "/opt/vove-games/VoveGame.exe" becomes
    // "VoveGame.exe", the same text looked up under "process_name" below.
    ASSERT_EQ(exceptions.state().directAppList.size(), 1);
    EXPECT_EQ(exceptions.state().directAppList.first().appIdentifier,
              QStringLiteral("VoveGame.exe"));
    EXPECT_NE(ui.find(QStringLiteral("needReconnectVpnHintBox")), nullptr);

    // The next status change takes the notice away; the next connect carries both rules.
    awaitTask(vpn.disconnect());
    ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; }));
    EXPECT_TRUE(ui.waitGone(QStringLiteral("needReconnectVpnHintBox")));
    // The first connect may have left a configuration here. With it removed, the rules read below
    // can come only from the second connect, and a file not written again fails the outbound
    // checks.
    QFile::remove(harness.appDir.file(QStringLiteral("config.json")));
    awaitTask(vpn.connect());
    ASSERT_TRUE(pumpUntil([&] { return vpn.state().status == VpnStatus::connected; }));
    EXPECT_EQ(ui.find(QStringLiteral("needReconnectVpnHintBox")), nullptr);
    const QJsonArray rules = routeRules(harness.appDir.file(QStringLiteral("config.json")));
    EXPECT_EQ(outboundOf(rules, "process_name", QStringLiteral("VoveGame.exe")),
              QStringLiteral("direct"));
    EXPECT_EQ(outboundOf(rules, "domain_suffix", QStringLiteral("stream.example.net")),
              QStringLiteral("direct"));

    awaitTask(vpn.disconnect());
    pumpUntil([&] { return vpn.state().status == VpnStatus::disconnected; });
    // The root is closed before the warnings are read, so those raised while the views are torn
    // down count too.
    view.closeRoot();
    EXPECT_TRUE(view.warnings.isEmpty()) << view.warnings.join('\n').toStdString();
}

}  // namespace
