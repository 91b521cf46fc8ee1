// The tunnel configuration comes from the backend (or the cache) and is edited before the core
// gets it: every failure must be the documented TypeError / AppException.
#include <QList>

#include "fuzz_common.h"
#include "data/tunnel_config/tunnel_config_edits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    fuzz::expectOnlyDocumentedFailures("configuration", [&] {
        tunnelconfig::Json config = tunnelconfig::parseConfigObject(text);
        (void)tunnelconfig::credentialValues(config);
        (void)tunnelconfig::maskedConfigText(config);
        (void)tunnelconfig::encodeConfig(config);
        fuzz::expectOnlyDocumentedFailures("log settings", [&] {
            tunnelconfig::applyLogSettings(config, QStringLiteral("/tmp/xray.log"), true);
        });
        fuzz::expectOnlyDocumentedFailures("dns", [&] {
            tunnelconfig::Json servers = tunnelconfig::Json::array();
            servers.push_back({{"tag", "local"}, {"type", "udp"}, {"server", "1.1.1.1"}});
            tunnelconfig::applyDnsServers(config, servers);
        });
        fuzz::expectOnlyDocumentedFailures("app rules", [&] {
            AppExceptionModel app;
            app.appIdentifier = QStringLiteral("browser.exe");
            app.outbound = ExceptionOutboundType::proxy;
            tunnelconfig::applyAppRules(config, QList<ExceptionModel>{app});
        });
        // What was edited must still encode and parse as the configuration it is.
        const QString edited = tunnelconfig::encodeConfig(config);
        (void)tunnelconfig::parseConfigObject(edited);
    });
    // Stored DNS addresses are user text.
    fuzz::expectOnlyDocumentedFailures("dns address",
                                       [&] { (void)tunnelconfig::parseDnsAddress(text); });
    return 0;
}
