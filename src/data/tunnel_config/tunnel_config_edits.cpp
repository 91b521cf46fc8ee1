/*
 * Reads the tunnel core's JSON configuration, changes its log, DNS and routing members, and lists
 * or masks the credentials in it. parseConfigObject gives the tree the other functions work on;
 * withConnectSettings runs the edits one after another and waits only where buildDnsServers has a
 * URL host to resolve. The edits raise TypeError for a missing parent member instead of creating
 * it. Two recursive walks, one collecting and one masking, pick out the same values and have to
 * change together.
 */
#include "data/tunnel_config/tunnel_config_edits.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "core/utils/errors.h"
#include "core/utils/json/json_guard.h"
#include "core/utils/logger/secret_keys.h"
#include "data/tunnel_config/host_resolver.h"

namespace tunnelconfig {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives a reference into the parent, so writing through it edits the configuration itself. The
// JSON library's find() also answers end() for a parent that is no object, so that case ends in
// the same TypeError.
Json& requireObject(Json& parent, const char* key, const QString& where) {
    auto it = parent.find(key);
    if (it == parent.end() || !it->is_object())
        throw TypeError(QStringLiteral("configuration without a \"%1\" object").arg(where));
    return *it;
}

Json& requireArray(Json& parent, const char* key, const QString& where) {
    auto it = parent.find(key);
    if (it == parent.end() || !it->is_array())
        throw TypeError(QStringLiteral("configuration without a \"%1\" list").arg(where));
    return *it;
}

bool isCredentialKey(const std::string& key) {
    return secretkeys::isTunnelCredential(fromUtf8(key));
}

// Every text and number of a credential's value, under the credential's member name. A map under
// a credential name (hysteria2's "obfs": {"type", "password"}) is read member by member like any
// other map.
void collectCredentials(const Json& value, QList<QPair<QString, QString>>& out);

// The key is handed down through arrays: a credential member k holding ["a", 7] gives (k, "a") and
// (k, "7"). A map goes to collectCredentials, which judges its members by their own names.
// Booleans and null are left out.
void collectScalars(const Json& value, const QString& key, QList<QPair<QString, QString>>& out) {
    if (value.is_string()) {
        out.append({key, fromUtf8(value.get<std::string>())});
    } else if (value.is_number()) {
        out.append({key, fromUtf8(value.dump())});
    } else if (value.is_array()) {
        for (const Json& element : value) collectScalars(element, key, out);
    } else if (value.is_object()) {
        collectCredentials(value, out);
    }
}

void collectCredentials(const Json& value, QList<QPair<QString, QString>>& out) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isCredentialKey(it.key()))
                collectScalars(it.value(), fromUtf8(it.key()), out);
            else
                collectCredentials(it.value(), out);
        }
    } else if (value.is_array()) {
        for (const Json& element : value) collectCredentials(element, out);
    }
}

void maskCredentials(Json& value);

// Takes the same branches as collectScalars, so a value that is collected as a credential is also
// masked. A number becomes the text "***", which makes the result fit for reading and not for the
// core; booleans and null stay.
void maskScalars(Json& value) {
    if (value.is_array()) {
        for (Json& element : value) maskScalars(element);
    } else if (value.is_object()) {
        maskCredentials(value);
    } else if (value.is_string() || value.is_number()) {
        value = "***";
    }
}

void maskCredentials(Json& value) {
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (isCredentialKey(it.key()))
                maskScalars(it.value());
            else
                maskCredentials(it.value());
        }
    } else if (value.is_array()) {
        for (Json& element : value) maskCredentials(element);
    }
}

// "host:port" or "[v6]:port" of an address written without a scheme; none when it has no port.
std::optional<std::pair<QString, int>> splitHostPort(const QString& address) {
    QString host;
    QString port;
    if (address.startsWith(QLatin1Char('['))) {
        const qsizetype close = address.indexOf(QStringLiteral("]:"));
        if (close < 0) return std::nullopt;
        // For "[::1]:53" the "]:" is found at 4, so the host is the 3 characters from 1, "::1",
        // and the port text starts at 6. "[::1]" alone has no "]:" and counts as an address
        // without a port.
        host = address.mid(1, close - 1);
        port = address.mid(close + 2);
    } else {
        // More than one colon is a bare IPv6 address.
        if (address.count(QLatin1Char(':')) != 1) return std::nullopt;
        const qsizetype colon = address.indexOf(QLatin1Char(':'));
        host = address.left(colon);
        port = address.mid(colon + 1);
    }
    // At most five digits keep toInt() from overflowing; the range check then refuses 0 and, say,
    // 70000. After a refusal parseDnsAddress takes the whole text as the server.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (host.isEmpty() || !digits.match(port).hasMatch()) return std::nullopt;
    const int number = port.toInt();
    if (number < 1 || number > 65535) return std::nullopt;
    return std::make_pair(host, number);
}

}  // namespace

Json parseConfigObject(const QString& text) {
    const std::string bytes = utf8(text);
    // The depth is checked on the raw bytes before parsing, because the credential walks above
    // recurse once per level of nesting.
    if (jsonguard::isTooDeep(QByteArrayView(bytes.data(), qsizetype(bytes.size()))))
        throw TypeError(jsonguard::depthError(QStringLiteral("configuration")));
    Json config;
    try {
        config = Json::parse(bytes);
    } catch (const Json::exception& e) {
        // Every failure of the library (syntax, a number beyond a double's range...) is the
        // same thing to the caller: the text is no configuration.
        throw TypeError(QStringLiteral("configuration is not JSON: ") +
                        QString::fromUtf8(e.what()));
    }
    if (!config.is_object()) throw TypeError(QStringLiteral("configuration is not a JSON object"));
    return config;
}

QString encodeConfig(const Json& config) {
    return fromUtf8(config.dump());
}

DnsAddress parseDnsAddress(const QString& address) {
    const QString text = address.trimmed();
    DnsAddress result;
    if (text.contains(QStringLiteral("://"))) {
        const QUrl url(text);
        if (!url.isValid() || url.host().isEmpty())
            throw AppException(QStringLiteral("DNS address without a host: ") + text);
        result.isUrl = true;
        result.type = url.scheme().toLower();
        result.server = url.host();
        if (url.port() != -1) result.port = url.port();
        result.path = url.path(QUrl::FullyEncoded);
        return result;
    }
    result.type = QStringLiteral("udp");
    if (const auto hostPort = splitHostPort(text)) {
        result.server = hostPort->first;
        result.port = hostPort->second;
    } else {
        result.server = text;
    }
    return result;
}

// The DNS choice is taken by value because resolve() can suspend the coroutine; the resolver is a
// reference and has to outlive the task. Hosts are resolved one at a time, and a lookup that
// throws ends the whole list.
QCoro::Task<Json> buildDnsServers(DnsInfoModel dns, HostResolver& resolver) {
    Json servers = Json::array();
    for (qsizetype i = 0; i < dns.serverList.size(); ++i) {
        const DnsAddress address = parseDnsAddress(dns.serverList.at(i));
        QString server = address.server;
        if (address.isUrl) {
            const QString host = address.server;
            server = co_await resolver.resolve(host);
        }
        Json entry = Json::object();
        entry["tag"] = i == 0 ? std::string("local") : utf8(dns.title);
        entry["type"] = utf8(address.type);
        entry["server"] = utf8(server);
        // Without it the core would ask the scheme's default port, not the one the user gave.
        if (address.port) entry["server_port"] = *address.port;
        if (address.isUrl) entry["path"] = utf8(address.path);
        servers.push_back(std::move(entry));
    }
    co_return servers;
}

QString proxyOutboundTag(const Json& config) {
    auto it = config.find("outbounds");
    if (it == config.end() || !it->is_array())
        throw TypeError(QStringLiteral("configuration without an \"outbounds\" list"));
    static const QRegularExpression proxyTag(QStringLiteral("proxy-[0-9]+"));
    QString tag = QStringLiteral("proxy");
    // Every outbound is checked, also after a match, so one without a text tag fails the whole
    // call. A later match replaces an earlier one: the tags "proxy-1", "direct", "proxy-2" give
    // "proxy-2".
    for (const Json& outbound : *it) {
        const auto tagIt = outbound.is_object() ? outbound.find("tag") : outbound.end();
        if (!outbound.is_object() || tagIt == outbound.end() || !tagIt->is_string())
            throw TypeError(QStringLiteral("outbound without a \"tag\" text"));
        const QRegularExpressionMatch match = proxyTag.match(fromUtf8(tagIt->get<std::string>()));
        if (match.hasMatch()) tag = match.captured(0);
    }
    return tag;
}

void applyLogSettings(Json& config, const QString& logPath, bool isDebugLogEnabled) {
    Json& log = requireObject(config, "log", QStringLiteral("log"));
    log["output"] = utf8(logPath);
    log["level"] = isDebugLogEnabled ? "debug" : "warning";
}

void applyDnsServers(Json& config, Json servers) {
    Json& dns = requireObject(config, "dns", QStringLiteral("dns"));
    dns["servers"] = std::move(servers);
    // The same name as the tag buildDnsServers gives the first address; the two have to change
    // together.
    dns["final"] = "local";
}

void applyAppRules(Json& config, const QList<ExceptionModel>& exceptions) {
    std::optional<QString> proxyTag;
    for (const ExceptionModel& rule : exceptions) {
        const auto* app = std::get_if<AppExceptionModel>(&rule);
        if (!app) continue;
        // Looked up once, at the first application rule, so a configuration without such rules
        // needs no "outbounds" list here.
        if (!proxyTag) proxyTag = proxyOutboundTag(config);
        const QString identifier = app->appIdentifier;
        const qsizetype dot = identifier.lastIndexOf(QLatin1Char('.'));
        // The rule lists both forms: "app.exe" gives "app.exe" and "app". Without a dot, or with
        // the only dot at position 0, the name stays whole and both entries are equal.
        const QString bareName = dot > 0 ? identifier.left(dot) : identifier;

        Json appRule = Json::object();
        appRule["process_name"] = Json::array({utf8(identifier), utf8(bareName)});
        appRule["outbound"] = utf8(
            app->outbound == ExceptionOutboundType::proxy ? *proxyTag : QStringLiteral("direct"));

        Json& route = requireObject(config, "route", QStringLiteral("route"));
        Json& rules = requireArray(route, "rules", QStringLiteral("route.rules"));
        rules.insert(rules.begin(), std::move(appRule));
    }
}

// The configuration and the settings are held by value, so they stay alive while a DNS lookup
// suspends the coroutine. An exception from a step ends the task without a result, so the caller
// gets no half-edited configuration.
QCoro::Task<Json> withConnectSettings(Json config, ConnectSettings settings,
                                      HostResolver& resolver) {
    applyLogSettings(config, settings.logPath, settings.isDebugLogEnabled);
    if (settings.dns) {
        const DnsInfoModel dns = *settings.dns;
        Json servers = co_await buildDnsServers(dns, resolver);
        applyDnsServers(config, std::move(servers));
    }
    applyAppRules(config, settings.exceptions);
    co_return config;
}

QList<QPair<QString, QString>> credentialEntries(const Json& config) {
    QList<QPair<QString, QString>> entries;
    collectCredentials(config, entries);
    return entries;
}

QStringList credentialValues(const Json& config) {
    QStringList values;
    for (const auto& entry : credentialEntries(config)) values << entry.second;
    return values;
}

QString maskedConfigText(const Json& config) {
    // The mask goes on a copy, so the configuration passed in keeps the credentials the core
    // needs.
    Json masked = config;
    maskCredentials(masked);
    return encodeConfig(masked);
}

}  // namespace tunnelconfig
