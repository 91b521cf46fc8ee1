/*
 * Builds the description of a conflicting VPN client from a reply map by way of a JsonReader, and
 * gives it a text form that leaves out the icon.
 */
#include "presentation/bloc/vpn/inspectors/windows_app.h"

#include <QJsonObject>

#include "core/utils/json/json_reader.h"

WindowsApp WindowsApp::from(const QVariantMap& map) {
    const JsonReader json(QJsonObject::fromVariantMap(map), "WindowsApp");
    WindowsApp app;
    app.name = json.requireString(QStringLiteral("name"));
    app.exe = json.requireString(QStringLiteral("exe"));
    app.icon = json.requireBase64(QStringLiteral("icon"));
    return app;
}

QString WindowsApp::toString() const {
    return QStringLiteral("WindowsApp(name: %1, exe: %2)").arg(name, exe);
}

#include "moc_windows_app.cpp"
