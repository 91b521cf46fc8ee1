/*
 * Reads a tunnel test configuration from JSON and writes it back under the same five keys. No key
 * has a fallback, so a stored configuration that lacks one is rejected as a whole; a new field
 * needs both methods changed.
 */
#include "data/models/config_model.h"

#include "core/utils/json/json_reader.h"

ConfigModel ConfigModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "ConfigModel");
    ConfigModel config;
    config.testName = json.requireString(QStringLiteral("test_name"));
    config.lbLocation = json.requireString(QStringLiteral("lb_location"));
    config.protocol = json.requireString(QStringLiteral("protocol"));
    config.sni = json.requireString(QStringLiteral("sni"));
    config.port = json.requireInt(QStringLiteral("port"));
    return config;
}

QJsonObject ConfigModel::toJson() const {
    return {
        {QStringLiteral("test_name"), testName}, {QStringLiteral("lb_location"), lbLocation},
        {QStringLiteral("protocol"), protocol},  {QStringLiteral("sni"), sni},
        {QStringLiteral("port"), port},
    };
}

#include "moc_config_model.cpp"
