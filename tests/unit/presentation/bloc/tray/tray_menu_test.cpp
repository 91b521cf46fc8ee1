// The menu both the tray and the window show, built from the connection and server states.

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <vector>

#include "presentation/bloc/server/server_state.h"
#include "presentation/bloc/tray/tray_menu.h"
#include "presentation/bloc/tray/tray_surface.h"
#include "fake_platform_tray.h"
#include "presentation/bloc/vpn/vpn_state.h"
#include "pump_until.h"

namespace {

using Entry = TrayMenuEntry;

ServerModel server(const QString& name) {
    ServerModel model;
    model.name = name;
    model.location = name;
    return model;
}

// A server the backend names in both languages, as the window shows it.
ServerModel translated(const QString& en, const QString& ru) {
    ServerModel model = server(en);
    model.nameTranslations = {{QStringLiteral("en"), en}, {QStringLiteral("ru"), ru}};
    return model;
}

// The menu as one line per entry: "-" for a separator, else "label|on" or "label|off", a
// submenu's entries indented under it.
QStringList shape(const QList<Entry>& entries, const QString& indent = {}) {
    QStringList lines;
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::separator) {
            lines << indent + QStringLiteral("-") + (entry.enabled ? QStringLiteral("|on") : "");
            continue;
        }
        lines << indent + entry.label + (entry.enabled ? QStringLiteral("|on") : "|off");
        if (entry.kind == Entry::Kind::submenu) lines << shape(entry.children, indent + "  ");
    }
    return lines;
}

struct MenuCase {
    const char* name;
    VpnStatus status;
    const char* selected;  // the best server is "germany"
    const char* language;
    QStringList expected;
};

void PrintTo(const MenuCase& c, std::ostream* out) {
    *out << c.name;
}

class TrayMenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(TrayMenuTest, EntriesAndEnabledStatesFollowTheStatus) {
    const MenuCase& c = GetParam();
    VpnState vpn;
    vpn.status = c.status;
    ServerState servers;
    // "finland" has names in both languages; "germany" only its own.
    servers.servers = {server(QStringLiteral("germany")),
                       translated(QStringLiteral("finland"), QStringLiteral("Финляндия"))};
    servers.bestServer = server(QStringLiteral("germany"));
    servers.selectedServer = server(QString::fromUtf8(c.selected));

    const QList<Entry> menu = buildTrayMenu(vpn, servers, QString::fromUtf8(c.language));
    EXPECT_EQ(shape(menu), c.expected);
}

QStringList english(const char* quick, bool connectOn) {
    return {QStringLiteral("Quick connect: ") + quick + "|on",
            "-",
            connectOn ? "Connect|on" : "Connect|off",
            connectOn ? "Disconnect|off" : "Disconnect|on",
            "-",
            "Connect to|on",
            "  germany|on",
            "  finland|on",
            "-",
            "Open Vove ZAZ|on",
            "Settings|on",
            "Subscription|on",
            "Support|on",
            "-",
            "Exit Vove ZAZ|on"};
}

QStringList russian(const QString& quick, bool connectOn) {
    return {QStringLiteral("Самый быстрый: ") + quick + "|on",
            "-",
            connectOn ? QStringLiteral("Подключить|on") : QStringLiteral("Подключить|off"),
            connectOn ? QStringLiteral("Отключить|off") : QStringLiteral("Отключить|on"),
            "-",
            QStringLiteral("Подключиться к|on"),
            "  germany|on",
            QStringLiteral("  Финляндия|on"),
            "-",
            QStringLiteral("Открыть Vove ZAZ|on"),
            QStringLiteral("Настройки|on"),
            QStringLiteral("Подписка|on"),
            QStringLiteral("Поддержка|on"),
            "-",
            QStringLiteral("Выйти из Vove ZAZ|on")};
}

// Connect and Disconnect follow the connected status only: while connecting, Connect is on.
INSTANTIATE_TEST_SUITE_P(
    Statuses, TrayMenuTest,
    ::testing::Values(MenuCase{"Disconnected", VpnStatus::disconnected, "germany", "en",
                               english("Disconnected", true)},
                      MenuCase{"Connecting", VpnStatus::connecting, "germany", "en",
                               english("Disconnected", true)},
                      MenuCase{"ConnectedToTheBest", VpnStatus::connected, "germany", "en",
                               english("Connected", false)},
                      MenuCase{"ConnectedToAnother", VpnStatus::connected, "finland", "en",
                               english("Disconnected", false)},
                      MenuCase{"RussianConnected", VpnStatus::connected, "germany", "ru",
                               russian(QStringLiteral("Подключен"), false)},
                      MenuCase{"RussianConnecting", VpnStatus::connecting, "finland", "ru",
                               russian(QStringLiteral("Отключен"), true)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrayMenu, NoServersGiveAnEmptySubmenuAndPathsReachTheServers) {
    VpnState vpn;
    ServerState servers;
    QList<Entry> menu = buildTrayMenu(vpn, servers, QStringLiteral("en"));
    ASSERT_EQ(menu.size(), 13);
    EXPECT_EQ(menu[5].kind, Entry::Kind::submenu);
    EXPECT_TRUE(menu[5].children.isEmpty());
    // Without a best or selected server the quick-connect entry says disconnected.
    EXPECT_EQ(menu[0].label, QStringLiteral("Quick connect: Disconnected"));

    servers.servers = {server(QStringLiteral("germany")), server(QStringLiteral("finland"))};
    menu = buildTrayMenu(vpn, servers, QStringLiteral("en"));
    const std::optional<Entry> finland = trayMenuEntryAt(menu, QStringLiteral("5/1"));
    ASSERT_TRUE(finland);
    EXPECT_EQ(finland->action, Entry::Action::server);
    ASSERT_TRUE(finland->server);
    EXPECT_EQ(finland->server->name, QStringLiteral("finland"));
    EXPECT_EQ(trayMenuEntryAt(menu, QStringLiteral("12"))->action, Entry::Action::exit);
    for (const char* bad : {"13", "-1", "5/2", "x", "", "0/0", "5/1/0"})
        EXPECT_FALSE(trayMenuEntryAt(menu, QString::fromUtf8(bad))) << bad;

    // What the in-window menu reads: kinds as the native menu names them, paths that lead back.
    const QVariantList value = trayMenuValue(menu);
    ASSERT_EQ(value.size(), 13);
    EXPECT_EQ(value[1].toMap().value("kind"), QStringLiteral("separator"));
    EXPECT_EQ(value[2].toMap().value("kind"), QStringLiteral("normal"));
    const QVariantMap submenu = value[5].toMap();
    EXPECT_EQ(submenu.value("kind"), QStringLiteral("submenu"));
    EXPECT_EQ(submenu.value("children").toList()[1].toMap().value("path"), QStringLiteral("5/1"));
}

struct ReturnCase {
    const char* name;
    std::vector<bool> availability;  // one value per poll
    int reshows;
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
    *out << c.name;
}

class TrayReturnTest : public ::testing::TestWithParam<ReturnCase> {};

// The shell drops the icon when it restarts: the icon comes back once the tray does, once per
// return, never while the tray stays up.
TEST_P(TrayReturnTest, ShowsTheIconAgainWhenTheTrayComesBack) {
    const ReturnCase& c = GetParam();
    std::size_t poll = 0;
    int reshows = 0;
    TrayReturnWatch watch([&] { return c.availability[poll]; }, [&] { ++reshows; });
    for (poll = 0; poll < c.availability.size(); ++poll) watch.poll();
    EXPECT_EQ(reshows, c.reshows);
}

INSTANTIATE_TEST_SUITE_P(
    Polls, TrayReturnTest,
    ::testing::Values(ReturnCase{"AlwaysUp", {true, true, true}, 0},
                      ReturnCase{"NeverUp", {false, false}, 0},
                      ReturnCase{"ShellRestarts", {true, false, false, true, true}, 1},
                      ReturnCase{"RestartsTwice", {true, false, true, false, true}, 2},
                      ReturnCase{"UpOnlyLater", {false, true}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Asking whether there is a tray waits for the desktop, and the icon is touched inside state
// changes (a connect's first step): the touches only ask for it later, once for all of them,
// and the icon still comes back with the tray.
TEST(TraySurfaceTest, AsksForTheTrayAfterTheTouchesOnceForAllOfThem) {
    std::vector<bool> answers = {false, true};
    std::size_t asked = 0;
    auto owned = std::make_unique<FakePlatformTrayIcon>(
        [&] { return answers[std::min(asked++, answers.size() - 1)]; });
    FakePlatformTrayIcon* icon = owned.get();
    SystemTraySurface surface(std::move(owned), std::chrono::milliseconds(10));

    surface.setIcon(QStringLiteral("assets/app_icon/app_icon_disconnected.ico"));
    surface.show();
    surface.setToolTip(QStringLiteral("VoveZAZ"));
    surface.setMenu({});
    EXPECT_TRUE(icon->shown);
    EXPECT_FALSE(icon->icon.isNull());
    EXPECT_EQ(asked, 0u) << "asked inside a touch";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked == 1; }));
    testsupport::runUntilIdle();
    EXPECT_EQ(asked, 1u) << "asked again for the same touches";

    // The tray has gone (the first answer); it is back at the next touch's question, and the
    // icon's picture and tooltip are given to it again.
    const int updates = icon->iconUpdates;
    surface.setToolTip(QStringLiteral("VoveZAZ"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return asked == 2; }));
    EXPECT_EQ(icon->iconUpdates, updates + 1);
    EXPECT_EQ(icon->toolTip, QStringLiteral("VoveZAZ"));
}

// The platform's menu shows the entries as the tray's own: labels, separators and what can be
// chosen; a submenu is filled as it opens; a chosen entry and a click on the icon come back,
// the entry on the next turn of the loop (what it does may replace the menu it is in).
TEST(TraySurfaceTest, ThePlatformMenuShowsTheEntriesAndGivesBackWhatIsChosen) {
    auto owned = std::make_unique<FakePlatformTrayIcon>();
    FakePlatformTrayIcon* icon = owned.get();
    SystemTraySurface surface(std::move(owned), std::chrono::milliseconds(10));
    QList<Entry::Action> chosen;
    int clicks = 0;
    surface.onEntryChosen = [&](const Entry& entry) { chosen << entry.action; };
    surface.onPrimaryClick = [&] { ++clicks; };

    VpnState vpn;
    ServerState servers;
    servers.servers = {server("Germany"), server("Finland")};
    servers.selectedServer = servers.servers.first();
    surface.setMenu(buildTrayMenu(vpn, servers, QStringLiteral("en")));
    surface.setToolTip(QStringLiteral("VoveZAZ"));
    EXPECT_EQ(icon->menu, nullptr) << "a menu before the icon is shown";
    surface.show();
    ASSERT_NE(icon->menu, nullptr);
    FakePlatformMenu* menu = icon->menu;
    EXPECT_EQ(icon->toolTip, QStringLiteral("VoveZAZ"));

    const QList<Entry> entries = buildTrayMenu(vpn, servers, QStringLiteral("en"));
    ASSERT_EQ(menu->items.size(), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        const FakePlatformMenuItem* item = menu->entry(i);
        EXPECT_EQ(item->separator, entries[i].kind == Entry::Kind::separator);
        if (item->separator) continue;
        EXPECT_EQ(item->text, entries[i].label);
        EXPECT_EQ(item->enabled, entries[i].enabled);
        EXPECT_EQ(item->menu != nullptr, entries[i].kind == Entry::Kind::submenu);
    }

    FakePlatformMenuItem* connectTo = menu->entryLabelled(QStringLiteral("Connect to"));
    ASSERT_NE(connectTo, nullptr);
    auto* sub = static_cast<FakePlatformMenu*>(connectTo->menu.data());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->items.isEmpty()) << "filled before it opened";
    const int menuUpdates = icon->menuUpdates;
    sub->open();
    EXPECT_EQ(sub->labels(), (QStringList{QStringLiteral("Germany"), QStringLiteral("Finland")}));
    // A D-Bus tray reads the layout again only when told.
    EXPECT_EQ(icon->menuUpdates, menuUpdates + 1);
    sub->open();
    EXPECT_EQ(sub->items.size(), 2) << "filled twice";

    sub->entryLabelled(QStringLiteral("Finland"))->click();
    EXPECT_TRUE(chosen.isEmpty()) << "chosen inside the menu's own activation";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !chosen.isEmpty(); }));
    EXPECT_EQ(chosen, QList<Entry::Action>{Entry::Action::server});

    icon->click();
    EXPECT_EQ(clicks, 1);

    // A new menu replaces the entries in the same platform menu; the old entries go on the next
    // turn of the loop, and a submenu of the new one is filled anew.
    QPointer<FakePlatformMenuItem> old = connectTo;
    vpn.status = VpnStatus::connected;
    surface.setMenu(buildTrayMenu(vpn, servers, QStringLiteral("ru")));
    EXPECT_EQ(icon->menu, menu);
    EXPECT_EQ(menu->items.size(), buildTrayMenu(vpn, servers, QStringLiteral("ru")).size());
    EXPECT_FALSE(menu->items.contains(old.data()));
    EXPECT_FALSE(old.isNull()) << "let go inside a handler";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return old.isNull(); }));

    surface.hide();
    EXPECT_FALSE(icon->shown);
}

// A platform without a tray gives no icon: the surface then shows nothing and fails nothing.
TEST(TraySurfaceTest, WithoutAPlatformIconNothingIsShown) {
    SystemTraySurface surface(nullptr, std::chrono::milliseconds(10));
    surface.setIcon(QStringLiteral("assets/app_icon/app_icon_disconnected.ico"));
    surface.setMenu(buildTrayMenu(VpnState{}, ServerState{}, QStringLiteral("en")));
    surface.show();
    surface.setToolTip(QStringLiteral("VoveZAZ"));
    testsupport::runUntilIdle();
    surface.hide();
}

}  // namespace
