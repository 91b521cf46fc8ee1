#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "data/models/server_model.h"

struct ServerState;
struct VpnState;

// One entry of the tray menu and of the in-window context menu; both show the same list.
struct TrayMenuEntry {
    enum class Kind { action, separator, submenu };
    enum class Action {
        none,
        quickConnect,
        connect,
        disconnect,
        connectTo,
        server,
        openApp,
        settings,
        subscription,
        support,
        exit
    };

    Kind kind = Kind::action;
    Action action = Action::none;
    QString label;
    bool enabled = false;
    QList<TrayMenuEntry> children;      // a submenu's entries
    std::optional<ServerModel> server;  // the server a server entry selects

    // Compares the server by name only, which is what an entry shows. Written out: QList cannot
    // see that a type holding a list of itself is comparable.
    bool operator==(const TrayMenuEntry& other) const;
};

// The menu for the connection and server states, labelled in `languageCode` ("ru" gives the
// Russian texts, anything else the English ones). Connect and Disconnect follow the connected
// status only: while connecting, Connect stays enabled.
QList<TrayMenuEntry> buildTrayMenu(const VpnState& vpn, const ServerState& servers,
                                   const QString& languageCode);

// The tray icon's tooltip for the connection status.
QString trayToolTip(const VpnState& vpn, const QString& languageCode);

// The entries as the in-window menu reads them: maps with "kind" ("normal", "separator",
// "submenu"), "label", "enabled", "path" (the index path that ContextMenuApp.startRun takes, such
// as "2" or "5/1") and, for the submenu, "children".
QVariantList trayMenuValue(const QList<TrayMenuEntry>& entries, const QString& parentPath = {});

// The entry at an index path ("5/1": the second entry of the sixth entry's submenu); none when
// the path names no entry.
std::optional<TrayMenuEntry> trayMenuEntryAt(const QList<TrayMenuEntry>& entries,
                                             const QString& path);
