/*
 * Builds split-tunnel rules from JSON and gives one way to read the name and outbound of any kind
 * of rule. Application rules are also written back with toJson, whose keys match fromJson. The
 * copyWith methods leave the original untouched and return a copy with one field replaced.
 */
#include "data/models/exception_models.h"

#include "core/utils/json/json_reader.h"

AppExceptionModel AppExceptionModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "AppExceptionModel");
    AppExceptionModel app;
    app.name = json.requireString(QStringLiteral("name"));
    app.appIdentifier = json.requireString(QStringLiteral("app_identifier"));
    // The outbound is optional here: when it is missing or unknown, tryParse gives direct, so the
    // rule sends traffic past the tunnel.
    app.outbound = tryParse<ExceptionOutboundType>(json.maybeString(QStringLiteral("outbound")));
    app.iconBytes = json.requireBase64(QStringLiteral("icon"));
    return app;
}

QJsonObject AppExceptionModel::toJson() const {
    return {
        {QStringLiteral("name"), name},
        {QStringLiteral("app_identifier"), appIdentifier},
        {QStringLiteral("outbound"), enumName(outbound)},
        {QStringLiteral("icon"), QString::fromLatin1(iconBytes.toBase64())},
    };
}

AppExceptionModel AppExceptionModel::copyWith(ExceptionOutboundType newOutbound) const {
    AppExceptionModel copy = *this;
    copy.outbound = newOutbound;
    return copy;
}

QString AppExceptionModel::fallbackIconAsset(bool isDarkTheme) {
    return isDarkTheme ? QStringLiteral("assets/icons/image.svg")
                       : QStringLiteral("assets/icons/image_dark.svg");
}

QString AppExceptionModel::toString() const {
    return QStringLiteral("AppExceptionModel(name: ") + name +
           QStringLiteral(", app_identifier: ") + appIdentifier + QLatin1Char(')');
}

DomainExceptionModel DomainExceptionModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "DomainExceptionModel");
    DomainExceptionModel domain;
    domain.id = json.optionalInt(QStringLiteral("id"), 0);
    // The domain arrives under "domain", not under "name" as for applications.
    domain.name = json.requireString(QStringLiteral("domain"));
    domain.outbound = tryParse<ExceptionOutboundType>(json.maybeString(QStringLiteral("outbound")));
    return domain;
}

DomainExceptionModel DomainExceptionModel::copyWith(qint64 newId) const {
    // Puts the given id into a rule that had none yet, keeping its name and outbound.
    DomainExceptionModel copy = *this;
    copy.id = newId;
    return copy;
}

QString DomainExceptionModel::toString() const {
    return QStringLiteral("DomainExceptionModel(id: ") + QString::number(id) +
           QStringLiteral(", name: ") + name + QLatin1Char(')');
}

QString exceptionName(const ExceptionModel& rule) {
    // The generic lambda is compiled for each alternative, so a new kind of rule must also have a
    // name and an outbound member. The result is a copy and does not depend on the rule's
    // lifetime.
    return std::visit([](const auto& r) { return r.name; }, rule);
}

ExceptionOutboundType exceptionOutbound(const ExceptionModel& rule) {
    return std::visit([](const auto& r) { return r.outbound; }, rule);
}

#include "moc_exception_models.cpp"
