/*
 * Looks up service addresses in a JSON object compiled into the program. Unlike the getters of
 * ApiConstant, these never report a bad setting: a key that is missing or not a text gives an
 * empty string.
 */
#include "core/utils/constant/outside_services.h"

#include <QJsonDocument>
#include <QJsonObject>

extern const char* const kVoveCompiledOutsideServices;

namespace {
QString read(const char* key) {
    // Parsed once, on the first lookup. A text that is not a JSON object leaves this empty, and
    // each lookup then gives an empty string.
    static const QJsonObject services =
        QJsonDocument::fromJson(QByteArray(kVoveCompiledOutsideServices)).object();
    return services.value(QLatin1String(key)).toString();
}
}  // namespace

QString OutsideServices::spreadsheetOrigin() {
    return read("SPREADSHEET_ORIGIN");
}
QString OutsideServices::speedtestFileUrl() {
    return read("SPEEDTEST_FILE_URL");
}
QString OutsideServices::configCheckObjectUrl() {
    return read("CONFIG_CHECK_OBJECT_URL");
}
QString OutsideServices::googleAuthUrl() {
    return read("GOOGLE_AUTH_URL");
}
QString OutsideServices::googleTokenUrl() {
    return read("GOOGLE_TOKEN_URL");
}
QString OutsideServices::identityToolkitUrl() {
    return read("IDENTITY_TOOLKIT_URL");
}
QString OutsideServices::shortLinkOrigin() {
    return read("SHORT_LINK_ORIGIN");
}
QString OutsideServices::updatePublisher() {
    return read("UPDATE_PUBLISHER");
}
