#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Member names whose values are secrets, shared by every place that masks: the HTTP log, the
// tunnel configuration's log line and the logger's own text patterns. Names are compared in
// lower case.
namespace secretkeys {

// Members of the tunnel core's configuration that let someone else use the tunnel, across the
// outbound and endpoint kinds the core knows: user ids ("uuid"), user names and passwords of the
// proxy protocols (socks, http, shadowsocks, trojan, hysteria, tuic, ssh, naive...), hysteria's
// auth and obfuscation passwords, WireGuard's private and pre-shared keys, SSH keys, the reality
// short id, a tailnet auth key and shadowsocks plug-in options (which carry passwords).
const QSet<QString>& tunnelCredentials();
bool isTunnelCredential(const QString& key);

// Keys whose values are identifiers, codes, tokens or secrets wherever they appear in a logged
// text (JSON members, query strings, "key=value"): the app's own and the tunnel credentials.
const QStringList& loggedTextKeys();

}  // namespace secretkeys
