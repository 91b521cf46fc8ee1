/*
 * Reads the backend's answer about the latest app version and gives it a text form.
 */
#include "data/models/update_app_info.h"

#include "core/utils/json/json_reader.h"

UpdateAppInfo UpdateAppInfo::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "UpdateAppInfo");
    // Braces evaluate left to right, so a missing "latest_version" is reported before a missing
    // "link".
    UpdateAppInfo info{json.requireString(QStringLiteral("latest_version")),
                       json.requireString(QStringLiteral("link"))};
    json.requireString(QStringLiteral("comment"));  // must be there; not shown anywhere
    return info;
}

QString UpdateAppInfo::toString() const {
    return QStringLiteral("UpdateAppInfo(latestVersion: ") + latestVersion +
           QStringLiteral(", link: ") + link + QLatin1Char(')');
}
