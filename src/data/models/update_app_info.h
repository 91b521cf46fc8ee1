#pragma once

#include <QJsonObject>
#include <QString>

// The latest version of the app and its installer's download address.
struct UpdateAppInfo {
    QString latestVersion;
    QString link;

    // Throws TypeError when "latest_version", "link" or "comment" is missing, null or not a text
    // (the comment is checked but not kept).
    static UpdateAppInfo fromJson(const QJsonObject& json);

    QString toString() const;

    bool operator==(const UpdateAppInfo&) const = default;
};
