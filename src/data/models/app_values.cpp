/*
 * Builds a device value from a backend JSON entry and makes a viewed copy of a story, leaving the
 * original story unchanged.
 */
#include "data/models/app_values.h"

#include "core/utils/json/json_reader.h"

DeviceModel DeviceModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "DeviceModel");
    return {json.requireString(QStringLiteral("device_name")),
            JsonReader::textOf(object.value(QStringLiteral("mac")))};
}

StoryModel StoryModel::copyWith() const {
    StoryModel copy = *this;
    copy.viewed = true;
    return copy;
}

#include "moc_app_values.cpp"
