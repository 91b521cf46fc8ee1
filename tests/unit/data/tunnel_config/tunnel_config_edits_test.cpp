/*
 * Checks the edits made to a tunnel configuration on connect, comparing the whole encoded text.
 * Each EditCase row goes through parseConfigObject, withConnectSettings and encodeConfig with its
 * own FakeHostResolver, and ends in either the expected text or a fragment of the failure's text.
 * The config() and dnsWith() builders make input and expected text alike, so a row spells out just
 * the sections it changes. Separate tests cover the collecting and masking of credentials and an
 * address literal given to the system resolver.
 */
#include "data/tunnel_config/tunnel_config_edits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "await_task.h"
#include "core/utils/errors.h"
#include "fake_host_resolver.h"
#include "qt_printers.h"

using namespace tunnelconfig;

namespace {

constexpr const char* kLogPath = "/opt/vove/xray.log";

// The backend's members, compact and in a deliberately unsorted order.
const std::string kLog = R"({"level":"info","timestamp":true})";
// A stored DNS choice is expected to replace the whole server list and turn final from remote to
// local, while strategy stays.
const std::string kDns =
    R"({"servers":[{"tag":"remote","type":"tls","server":"1.1.1.1","detour":"proxy-1"}],)"
    R"("final":"remote","strategy":"ipv4_only"})";
// Two tags match proxy- plus a number, so a row can tell the first match from the last. Proxied
// apps are expected to get proxy-22, the matching part of eu-proxy-22-backup and not the whole
// tag.
const std::string kOutbounds =
    R"([{"type":"direct","tag":"direct"},)"
    R"({"type":"vless","tag":"proxy-1","server":"203.0.113.10","server_port":443,)"
    R"("uuid":"0b5c3a9e-4f1d-4c7a-9e2b-7d8f6a5c4b3e"},)"
    R"({"type":"vless","tag":"eu-proxy-22-backup","server":"203.0.113.11","server_port":8443},)"
    R"({"type":"block","tag":"block"}])";
const std::string kRules =
    R"([{"ip_is_private":true,"outbound":"direct"},{"protocol":"dns","action":"hijack-dns"}])";

// The log with debug off: level is overwritten where it stands, while output is missing from the
// input and so goes to the end.
const std::string kLogEdited =
    R"({"level":"warning","timestamp":true,"output":"/opt/vove/xray.log"})";

// Builds a whole configuration from four sections plus fixed members that no edit may disturb. The
// fixed part exposes a careless round trip: zeta stands before alpha and would move under key
// sorting, and 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992.
std::string config(const std::string& log = kLog, const std::string& dns = kDns,
                   const std::string& outbounds = kOutbounds, const std::string& rules = kRules) {
    return R"({"log":)" + log + R"(,"dns":)" + dns +
           R"(,"inbounds":[{"type":"tun","tag":"tun-in","address":["172.19.0.1/30"],"mtu":9000,)"
           R"("auto_route":true,"stack":"mixed"}],"outbounds":)" +
           outbounds + R"(,"route":{"rules":)" + rules +
           R"(,"final":"proxy-1","auto_detect_interface":true},)"
           R"("experimental":{"cache_file":{"enabled":true,"path":"cache.db"}},"zeta":1.5,)"
           R"("big":9007199254740993,"alpha":"Привет \"мир\"\n","empty":{},"nothing":null})";
}

// servers is the inside of the list, with its own commas between entries. rest follows the closing
// bracket, so it has to begin with a comma or be empty.
std::string dnsWith(const std::string& servers,
                    const std::string& rest = R"(,"final":"local","strategy":"ipv4_only")") {
    return R"({"servers":[)" + servers + "]" + rest + "}";
}

// title matters from the second address on: the first server is tagged local, later ones get the
// title.
DnsInfoModel dns(const QString& title, const QStringList& addresses) {
    DnsInfoModel model;
    model.title = title;
    model.type = DnsServerType::custom;
    model.serverList = addresses;
    return model;
}

// name and appIdentifier are the same here, so no row tells which of them reaches process_name.
ExceptionModel app(const QString& identifier, ExceptionOutboundType outbound) {
    AppExceptionModel model;
    model.name = identifier;
    model.appIdentifier = identifier;
    model.outbound = outbound;
    return model;
}

// Set to proxy like an app, yet no route rule is expected for it: the rows with example.com get
// the same rules as they would without it.
ExceptionModel domain(const QString& name) {
    DomainExceptionModel model;
    model.id = 7;
    model.name = name;
    model.outbound = ExceptionOutboundType::proxy;
    return model;
}

const auto proxy = ExceptionOutboundType::proxy;
const auto direct = ExceptionOutboundType::direct;

// A row ends in one of two ways: with error empty the edit has to succeed and give expected,
// otherwise it has to fail and expected is not looked at. resolved is checked either way.
struct EditCase {
    std::string name;
    std::string input;
    bool debug = false;
    // Without a value the dns section must stay as it is, and may even be absent.
    std::optional<DnsInfoModel> dns;
    QList<ExceptionModel> exceptions;
    std::string expected;  // the whole configuration after the edits
    QString error;         // instead: part of the failure's text
    QStringList resolved;  // hosts handed to the resolver, in order

    // GoogleTest finds this friend through the argument's type and prints the row's name in place
    // of the raw bytes.
    friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

// Designated initialisers must follow the field order of EditCase, and omitted fields keep their
// defaults. In the DNS rows an https URL with port 8443 and path /dns-query becomes type https
// with the resolved address, server_port 8443 and that path. Without a port server_port is left
// out, and an address without a scheme becomes udp with no path. Hosts are asked for in lower
// case, as DNS.Example shows, which the fake's case-sensitive table needs.
std::vector<EditCase> editCases() {
    // In the app rows the order is reversed, so the app listed last gets the first rule.
    // process_name holds the identifier and its form without .exe: chrome.exe gives chrome.exe and
    // chrome, while game has nothing to cut and stands twice. The rows with a bare log show that a
    // section is demanded only by a setting that uses it; an app sent direct still needs the
    // outbounds list.
    return {
        {.name = "NoDnsNoAppsOnlyTheLogChanges", .input = config(), .expected = config(kLogEdited)},
        {.name = "DebugLevelAndAnExistingOutputKeepsItsPlace",
         .input = config(R"({"output":"old.log","level":"info","timestamp":true})"),
         .debug = true,
         .expected = config(R"({"output":"/opt/vove/xray.log","level":"debug","timestamp":true})")},
        {.name = "ThreePlainAddressesTaggedLocalThenTitle",
         .input = config(),
         .dns = dns("google", {"8.8.8.8", "8.8.4.4", "8.8.1.1"}),
         .expected =
             config(kLogEdited, dnsWith(R"({"tag":"local","type":"udp","server":"8.8.8.8"},)"
                                        R"({"tag":"google","type":"udp","server":"8.8.4.4"},)"
                                        R"({"tag":"google","type":"udp","server":"8.8.1.1"})"))},
        {.name = "HttpsUrlResolvedWithItsPath",
         .input = config(),
         .dns = dns("own", {"https://dns.example/dns-query"}),
         .expected = config(kLogEdited, dnsWith(R"({"tag":"local","type":"https",)"
                                                R"("server":"192.0.2.53","path":"/dns-query"})")),
         .resolved = {"dns.example"}},
        {.name = "TlsUrlWithoutPath",
         .input = config(),
         .dns = dns("own", {"tls://dot.example"}),
         .expected = config(kLogEdited, dnsWith(R"({"tag":"local","type":"tls",)"
                                                R"("server":"192.0.2.85","path":""})")),
         .resolved = {"dot.example"}},
        {.name = "PortsAreKeptWhereGiven",
         .input = config(),
         .dns = dns("own", {"https://dns.example:8443/dns-query", "tls://dot.example:853",
                            "9.9.9.9:5353"}),
         .expected = config(
             kLogEdited,
             dnsWith(
                 R"({"tag":"local","type":"https","server":"192.0.2.53","server_port":8443,)"
                 R"("path":"/dns-query"},)"
                 R"({"tag":"own","type":"tls","server":"192.0.2.85","server_port":853,"path":""},)"
                 R"({"tag":"own","type":"udp","server":"9.9.9.9","server_port":5353})")),
         .resolved = {"dns.example", "dot.example"}},
        {.name = "UpperCaseSchemesAndSurroundingBlanks",
         .input = config(),
         .dns =
             dns("cf", {"  HTTPS://DNS.Example/dns-query ", " 1.1.1.1\t", "\tTLS://dot.example "}),
         .expected = config(
             kLogEdited,
             dnsWith(R"({"tag":"local","type":"https","server":"192.0.2.53","path":"/dns-query"},)"
                     R"({"tag":"cf","type":"udp","server":"1.1.1.1"},)"
                     R"({"tag":"cf","type":"tls","server":"192.0.2.85","path":""})")),
         .resolved = {"dns.example", "dot.example"}},
        {.name = "IPv6ResolvedBareAndBracketedWithPort",
         .input = config(),
         .dns = dns(
             "v6", {"https://v6.example/q", "2606:4700:4700::1111", "[2606:4700:4700::1001]:5353"}),
         .expected = config(
             kLogEdited,
             dnsWith(
                 R"({"tag":"local","type":"https","server":"2001:db8::53","path":"/q"},)"
                 R"({"tag":"v6","type":"udp","server":"2606:4700:4700::1111"},)"
                 R"({"tag":"v6","type":"udp","server":"2606:4700:4700::1001","server_port":5353})")),
         .resolved = {"v6.example"}},
        {.name = "DnsWithoutFinalGetsOneAfterTheServers",
         .input = config(kLog, R"({"strategy":"prefer_ipv4","servers":[]})"),
         .dns = dns("quad9", {"9.9.9.9"}),
         .expected = config(kLogEdited, R"({"strategy":"prefer_ipv4","servers":[)"
                                        R"({"tag":"local","type":"udp","server":"9.9.9.9"}],)"
                                        R"("final":"local"})")},
        {.name = "AppRulesGoFirstInReverseOrderWithTheLastProxyTag",
         .input = config(),
         .exceptions = {app("chrome.exe", proxy), domain("example.com"),
                        app("Telegram.Desktop.exe", direct), app("game", proxy)},
         .expected = config(
             kLogEdited, kDns, kOutbounds,
             R"([{"process_name":["game","game"],"outbound":"proxy-22"},)"
             R"({"process_name":["Telegram.Desktop.exe","Telegram.Desktop"],"outbound":"direct"},)"
             R"({"process_name":["chrome.exe","chrome"],"outbound":"proxy-22"},)"
             R"({"ip_is_private":true,"outbound":"direct"},{"protocol":"dns","action":"hijack-dns"}])")},
        {.name = "NoMatchingTagUsesProxy",
         .input =
             config(kLog, kDns,
                    R"([{"type":"direct","tag":"direct"},{"type":"vless","tag":"vless-out"}])"),
         .exceptions = {app("chrome.exe", proxy)},
         .expected =
             config(kLogEdited, kDns,
                    R"([{"type":"direct","tag":"direct"},{"type":"vless","tag":"vless-out"}])",
                    R"([{"process_name":["chrome.exe","chrome"],"outbound":"proxy"},)"
                    R"({"ip_is_private":true,"outbound":"direct"},)"
                    R"({"protocol":"dns","action":"hijack-dns"}])")},
        {.name = "AllEditsTogether",
         .input = config(),
         .debug = true,
         .dns = dns("base", {"tls://dot.example", "8.8.8.8"}),
         .exceptions = {app("steam.exe", direct)},
         .expected = config(
             R"({"level":"debug","timestamp":true,"output":"/opt/vove/xray.log"})",
             dnsWith(R"({"tag":"local","type":"tls","server":"192.0.2.85","path":""},)"
                     R"({"tag":"base","type":"udp","server":"8.8.8.8"})"),
             kOutbounds,
             R"([{"process_name":["steam.exe","steam"],"outbound":"direct"},)"
             R"({"ip_is_private":true,"outbound":"direct"},{"protocol":"dns","action":"hijack-dns"}])"),
         .resolved = {"dot.example"}},
        {.name = "NoStoredDnsNeedsNoDnsMember",
         .input = R"({"log":{}})",
         .expected = R"({"log":{"output":"/opt/vove/xray.log","level":"warning"}})"},
        {.name = "DomainRulesNeedNoRouteOrOutbounds",
         .input = R"({"log":{}})",
         .exceptions = {domain("example.com")},
         .expected = R"({"log":{"output":"/opt/vove/xray.log","level":"warning"}})"},
        {.name = "MissingLog",
         .input = R"({"dns":{},"route":{"rules":[]}})",
         .error = "\"log\" object"},
        {.name = "LogNotAnObject", .input = R"({"log":"info"})", .error = "\"log\" object"},
        {.name = "MissingDnsWithAStoredChoice",
         .input = R"({"log":{}})",
         .dns = dns("google", {"8.8.8.8"}),
         .error = "\"dns\" object"},
        {.name = "UnresolvableHostFailsTheWholeStep",
         .input = config(),
         .dns = dns("own", {"8.8.8.8", "https://nowhere.example/dns-query"}),
         .error = "Failed host lookup: 'nowhere.example'",
         .resolved = {"nowhere.example"}},
        {.name = "UrlWithoutHost",
         .input = config(),
         .dns = dns("own", {"https:///dns-query"}),
         .error = "without a host"},
        {.name = "AppsWithoutRouteRules",
         .input = R"({"log":{},"outbounds":[{"tag":"proxy-1"}],"route":{}})",
         .exceptions = {app("chrome.exe", proxy)},
         .error = "route.rules"},
        {.name = "AppsWithoutOutbounds",
         .input = R"({"log":{},"route":{"rules":[]}})",
         .exceptions = {app("chrome.exe", direct)},
         .error = "\"outbounds\" list"},
        {.name = "AppsWithAnUntaggedOutbound",
         .input = R"({"log":{},"outbounds":[{"type":"direct"}],"route":{"rules":[]}})",
         .exceptions = {app("chrome.exe", proxy)},
         .error = "\"tag\" text"},
        {.name = "NotAnObject", .input = "[1,2]", .error = "not a JSON object"},
        {.name = "EmptyText", .input = "", .error = "not JSON"},
    };
}

class ConfigEditTest : public ::testing::TestWithParam<EditCase> {};

// The row's text is parsed, edited and encoded; an exception from any of these steps leaves result
// empty and its description in failure.
TEST_P(ConfigEditTest, EditsTheConfiguration) {
    const EditCase& c = GetParam();
    FakeHostResolver resolver;
    ConnectSettings settings{.logPath = QString::fromLatin1(kLogPath),
                             .isDebugLogEnabled = c.debug,
                             .dns = c.dns,
                             .exceptions = c.exceptions};
    QString result;
    QString failure;
    try {
        Json parsed = parseConfigObject(QString::fromStdString(c.input));
        const Json edited =
            testsupport::awaitTask(withConnectSettings(std::move(parsed), settings, resolver));
        result = encodeConfig(edited);
    } catch (const std::exception& e) {
        failure = describeException(e);
    }
    if (c.error.isEmpty()) {
        // Checked as well as the text, so that an unexpected exception shows its own message and
        // not just an empty result.
        EXPECT_EQ(failure, QString());
        // Compares text, not parsed JSON, which makes member order and number form part of the
        // check.
        EXPECT_EQ(result.toStdString(), c.expected);
    } else {
        EXPECT_TRUE(failure.contains(c.error)) << failure.toStdString();
    }
    // Holds for failing rows too: a plain address must not be looked up, and an unknown host is
    // recorded before the lookup throws. Order and repeats count.
    EXPECT_EQ(resolver.asked, c.resolved);
}

// GoogleTest builds test names from these, so a row's name must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigEditTest, ::testing::ValuesIn(editCases()),
                         [](const auto& info) { return info.param.name; });

// The sample puts credentials in a nested object, a list and a list of objects, and spells
// Password with a capital. public_key, the tags and the log level have to stay readable.
TEST(TunnelConfigCredentials, AreCollectedAndMaskedWhereverTheyStand) {
    const Json config = parseConfigObject(QStringLiteral(
        R"({"outbounds":[{"type":"vless","tag":"proxy-1","uuid":"0b5c3a9e-4f1d-4c7a-9e2b-7d8f6a5c4b3e",)"
        R"("tls":{"reality":{"public_key":"PUBLIC-KEY","short_id":["a1b2c3d4","c3"]}}},)"
        R"({"type":"shadowsocks","tag":"ss","Password":"s3cret-pass"},)"
        R"({"type":"wireguard","tag":"wg","private_key":"WGprivateKey=","peers":[{"pre_shared_key":"PSK-value="}]},)"
        R"({"type":"socks","tag":"socks","username":"someone","password":"pw-1234"}],"log":{"level":"warning"}})"));

    // The values come in document order, and length does not matter: c3 is collected with its two
    // characters.
    EXPECT_EQ(credentialValues(config),
              (QStringList{"0b5c3a9e-4f1d-4c7a-9e2b-7d8f6a5c4b3e", "a1b2c3d4", "c3", "s3cret-pass",
                           "WGprivateKey=", "PSK-value=", "someone", "pw-1234"}));
    // Each value becomes the same three asterisks whatever its length, and each item of short_id
    // is masked by itself, so the list keeps its two entries. Key spelling and member order
    // survive.
    EXPECT_EQ(
        maskedConfigText(config).toStdString(),
        R"({"outbounds":[{"type":"vless","tag":"proxy-1","uuid":"***",)"
        R"("tls":{"reality":{"public_key":"PUBLIC-KEY","short_id":["***","***"]}}},)"
        R"({"type":"shadowsocks","tag":"ss","Password":"***"},)"
        R"({"type":"wireguard","tag":"wg","private_key":"***","peers":[{"pre_shared_key":"***"}]},)"
        R"({"type":"socks","tag":"socks","username":"***","password":"***"}],"log":{"level":"warning"}})");
}

// An address literal needs no name lookup, so the result does not depend on the machine's DNS.
TEST(SystemHostResolver, GivesAnAddressLiteralBack) {
    SystemHostResolver resolver;
    EXPECT_EQ(testsupport::awaitTask(resolver.resolve(QStringLiteral("127.0.0.1"))),
              QStringLiteral("127.0.0.1"));
}

}  // namespace
