#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "data/models/dns_models.h"
#include "data/models/exception_models.h"

class AppLogger;
class HostResolver;

// The app's few edits of the tunnel core's configuration. The configuration is kept as an
// order-keeping JSON object, so every member the app does not edit reaches the core exactly as
// the backend sent it, in the backend's order.
namespace tunnelconfig {

using Json = nlohmann::ordered_json;

// What an ordinary connect adds to the backend's configuration.
struct ConnectSettings {
    QString logPath;                   // "log"."output"
    bool isDebugLogEnabled = false;    // "log"."level": "debug", else "warning"
    std::optional<DnsInfoModel> dns;   // none: "dns" stays as received
    QList<ExceptionModel> exceptions;  // only the application rules are used
};

// One stored DNS address taken apart. A URL ("https://host/dns-query", "tls://host:853") names
// a host to resolve; anything else is an address the core uses as it stands.
struct DnsAddress {
    bool isUrl = false;
    QString type;             // the URL's scheme in lower case, else "udp"
    QString server;           // the URL's host, else the address
    std::optional<int> port;  // only when the address gives one
    QString path;             // the URL's path ("" when none); unused otherwise
};

// Throws TypeError for a text that is not a JSON object.
Json parseConfigObject(const QString& text);
// Compact JSON text, as the core reads it.
QString encodeConfig(const Json& config);

// Blanks around the address are ignored; throws AppException for a URL without a host.
DnsAddress parseDnsAddress(const QString& address);
// The "dns"."servers" list for a stored DNS choice: "local" for the first address, the
// entry's title for the others; URL hosts are resolved to an address.
QCoro::Task<Json> buildDnsServers(DnsInfoModel dns, HostResolver& resolver);
// The tag of the last outbound whose tag contains "proxy-<digits>" (that part), else "proxy".
QString proxyOutboundTag(const Json& config);

// Each throws TypeError when the member it edits is missing or of another type.
void applyLogSettings(Json& config, const QString& logPath, bool isDebugLogEnabled);
void applyDnsServers(Json& config, Json servers);
// One rule per application at the head of "route"."rules", so they come before the backend's
// rules and in the reverse order of the list.
void applyAppRules(Json& config, const QList<ExceptionModel>& exceptions);

// Every edit of an ordinary connect, in order: log, DNS, application rules.
QCoro::Task<Json> withConnectSettings(Json config, ConnectSettings settings,
                                      HostResolver& resolver);

// Values of the members that carry the tunnel's credentials (user ids, passwords, keys), each
// with its member's name.
QList<QPair<QString, QString>> credentialEntries(const Json& config);
// The values alone.
QStringList credentialValues(const Json& config);
// The configuration with those values replaced by a mask, as compact text.
QString maskedConfigText(const Json& config);

}  // namespace tunnelconfig
