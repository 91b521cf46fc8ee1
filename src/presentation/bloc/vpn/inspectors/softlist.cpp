/*
 * Queries the native application inspector and checks the shape of its replies before handing them
 * on as Qt maps or a WindowsApp. The search for a blocking application wraps every failure in an
 * InspectorCallError with its own prefix, while the other two calls let the original exception
 * through. A null reply is a normal answer in all three and gives an empty result.
 */
#include "presentation/bloc/vpn/inspectors/softlist.h"

#include "core/utils/errors.h"
#include "presentation/bloc/vpn/inspectors/inspector_channel.h"

namespace {

// The kind is tested before the conversion because QVariant::toMap() turns a value that is not a
// map into an empty map, which would hide the mismatch.
QVariantMap requireMap(const engine::EncodableValue& value, const char* method) {
    if (!std::holds_alternative<engine::EncodableMap>(value))
        throw TypeError(QStringLiteral("%1 answered %2, not a map")
                            .arg(QLatin1String(method), inspectorValueKind(value)));
    return inspectorValueToVariant(value).toMap();
}

}  // namespace

QCoro::Task<std::optional<WindowsApp>> Softlist::getVpnBlockingAppInfo() {
    QString failure;
    try {
        std::string channel = kChannel;
        std::string method = "getVpnBlockingAppName";
        const engine::EncodableValue reply =
            co_await invokeInspectorMethod(m_messenger, channel, method);
        if (reply.IsNull()) co_return std::nullopt;
        // A missing or malformed field makes this throw, and the catch below adds the search
        // prefix to the text.
        std::optional<WindowsApp> app =
            WindowsApp::from(requireMap(reply, "getVpnBlockingAppName"));
        co_return app;
    } catch (...) {
        failure = describeCurrentException();
    }
    throw InspectorCallError(QStringLiteral("Ошибка при поиске блокирующего приложения: ") +
                             failure);
}

QCoro::Task<QList<QVariantMap>> Softlist::getPlatformApps() {
    std::string channel = kChannel;
    std::string method = "getPlatformApps";
    const engine::EncodableValue reply =
        co_await invokeInspectorMethod(m_messenger, channel, method);
    QList<QVariantMap> apps;
    if (reply.IsNull()) co_return apps;
    const auto* list = std::get_if<engine::EncodableList>(&reply);
    if (!list)
        throw TypeError(QStringLiteral("getPlatformApps answered %1, not a list")
                            .arg(inspectorValueKind(reply)));
    // One item that is not a map fails the whole call; no partial list is returned.
    for (const engine::EncodableValue& item : *list)
        apps.append(requireMap(item, "getPlatformApps"));
    co_return apps;
}

QCoro::Task<std::optional<QVariantMap>> Softlist::getPickedFileData() {
    std::string channel = kChannel;
    std::string method = "getPickedFileData";
    const engine::EncodableValue reply =
        co_await invokeInspectorMethod(m_messenger, channel, method);
    if (reply.IsNull()) co_return std::nullopt;
    std::optional<QVariantMap> picked = requireMap(reply, "getPickedFileData");
    co_return picked;
}
