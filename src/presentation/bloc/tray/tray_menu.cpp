/*
 * Describes the tray menu as plain data and gives what both menus need from it: the tooltip, the
 * map form for QML and the lookup of an entry by its path. buildTrayMenu lists the entries in a
 * fixed order and an entry's position is its path, so trayMenuValue and trayMenuEntryAt have to
 * count alike, separators included. In this order "2" is Connect and "5" is the server submenu. No
 * state is kept between calls.
 */
#include "presentation/bloc/tray/tray_menu.h"

#include <QVariantMap>

#include "core/utils/extensions/text_extensions.h"
#include "presentation/bloc/server/server_state.h"
#include "presentation/bloc/vpn/vpn_state.h"

namespace {

using Entry = TrayMenuEntry;

Entry action(Entry::Action what, QString label, bool enabled) {
    Entry entry;
    entry.action = what;
    entry.label = std::move(label);
    entry.enabled = enabled;
    return entry;
}

// Keeps the defaults of no action and not enabled, so startRun refuses a path that points at a
// separator.
Entry separator() {
    Entry entry;
    entry.kind = Entry::Kind::separator;
    return entry;
}

}  // namespace

bool TrayMenuEntry::operator==(const TrayMenuEntry& other) const {
    if (kind != other.kind || action != other.action || label != other.label ||
        enabled != other.enabled || server != other.server ||
        children.size() != other.children.size())
        return false;
    // The sizes are known to be equal here, so one index fits both lists. Submenus are compared
    // the same way, by recursion.
    for (qsizetype i = 0; i < children.size(); ++i)
        if (!(children[i] == other.children[i])) return false;
    return true;
}

QList<TrayMenuEntry> buildTrayMenu(const VpnState& vpn, const ServerState& servers,
                                   const QString& languageCode) {
    const bool ru = languageCode == QLatin1String("ru");
    // Takes the two texts as zero-terminated UTF-16 literals, because fromUtf16 without a length
    // reads up to the terminator.
    const auto text = [ru](const char16_t* en, const char16_t* russian) {
        return QString::fromUtf16(ru ? russian : en);
    };
    const bool connected = vpn.status == VpnStatus::connected;
    // True only while connected, with both servers known and equal; the optionals are tested
    // before they are read. A connection to any other server therefore still labels the quick
    // connect entry "Disconnected".
    const bool onBestServer = connected && servers.selectedServer && servers.bestServer &&
                              *servers.selectedServer == *servers.bestServer;

    Entry connectTo;
    connectTo.kind = Entry::Kind::submenu;
    connectTo.action = Entry::Action::connectTo;
    connectTo.label = text(u"Connect to", u"Подключиться к");
    // Enabled whatever the list holds; with no servers the submenu is simply empty.
    connectTo.enabled = true;
    for (const ServerModel& server : servers.servers) {
        // Named as the window names it, in the current language.
        Entry entry = action(Entry::Action::server, server.getLocalizedName(languageCode), true);
        entry.server = server;
        connectTo.children << entry;
    }

    return {
        action(Entry::Action::quickConnect,
               text(u"Quick connect: ", u"Самый быстрый: ") +
                   (onBestServer ? text(u"Connected", u"Подключен")
                                 : text(u"Disconnected", u"Отключен")),
               true),
        separator(),
        action(Entry::Action::connect, toUpperFirst(text(u"CONNECT", u"ПОДКЛЮЧИТЬ")), !connected),
        action(Entry::Action::disconnect, toUpperFirst(text(u"DISCONNECT", u"ОТКЛЮЧИТЬ")),
               connected),
        separator(),
        connectTo,
        separator(),
        action(Entry::Action::openApp, text(u"Open Vove ZAZ", u"Открыть Vove ZAZ"), true),
        action(Entry::Action::settings, text(u"Settings", u"Настройки"), true),
        action(Entry::Action::subscription, text(u"Subscription", u"Подписка"), true),
        action(Entry::Action::support, text(u"Support", u"Поддержка"), true),
        separator(),
        action(Entry::Action::exit, text(u"Exit Vove ZAZ", u"Выйти из Vove ZAZ"), true),
    };
}

QString trayToolTip(const VpnState& vpn, const QString& languageCode) {
    const bool ru = languageCode == QLatin1String("ru");
    QString status;
    switch (vpn.status) {
        case VpnStatus::connected:
            status = ru ? QStringLiteral("Подключен") : QStringLiteral("Connected");
            break;
        case VpnStatus::connecting:
            status = ru ? QStringLiteral("Подключение…") : QStringLiteral("Connecting…");
            break;
        case VpnStatus::disconnected:
            status = ru ? QStringLiteral("Отключен") : QStringLiteral("Disconnected");
            break;
    }
    return QStringLiteral("Vove ZAZ: ") + status;
}

QVariantList trayMenuValue(const QList<TrayMenuEntry>& entries, const QString& parentPath) {
    QVariantList out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const TrayMenuEntry& entry = entries[i];
        // A top-level entry has no prefix, so index 2 gives "2". The submenu at index 5 passes its
        // own path down, so its child 1 becomes "5/1".
        const QString path =
            parentPath.isEmpty() ? QString::number(i) : parentPath + u'/' + QString::number(i);
        QVariantMap value{{QStringLiteral("label"), entry.label},
                          {QStringLiteral("enabled"), entry.enabled},
                          {QStringLiteral("path"), path}};
        switch (entry.kind) {
            case TrayMenuEntry::Kind::action:
                value.insert(QStringLiteral("kind"), QStringLiteral("normal"));
                break;
            case TrayMenuEntry::Kind::separator:
                value.insert(QStringLiteral("kind"), QStringLiteral("separator"));
                break;
            case TrayMenuEntry::Kind::submenu:
                value.insert(QStringLiteral("kind"), QStringLiteral("submenu"));
                value.insert(QStringLiteral("children"), trayMenuValue(entry.children, path));
                break;
        }
        out << value;
    }
    return out;
}

std::optional<TrayMenuEntry> trayMenuEntryAt(const QList<TrayMenuEntry>& entries,
                                             const QString& path) {
    // Walks down one level per part. For "5/1" the first step copies entry 5 into found and points
    // level at its children; the second takes child 1 from there. Going below an entry without
    // children fails the range check, as its list is empty.
    const QList<TrayMenuEntry>* level = &entries;
    std::optional<TrayMenuEntry> found;
    // An empty path splits into one empty part, which is not a number, so the result is none; a
    // trailing slash as in "5/" ends the same way.
    const QStringList parts = path.split(u'/');
    for (const QString& part : parts) {
        bool ok = false;
        const int index = part.toInt(&ok);
        if (!ok || index < 0 || index >= level->size()) return std::nullopt;
        TrayMenuEntry next = level->at(index);  // `level` may lie inside `found`
        found = std::move(next);
        level = &found->children;
    }
    return found;
}
