#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <variant>
#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"

// Split-tunnel rules. Each has a name and an outbound (direct: past the tunnel, proxy: through
// it); ExceptionModel below is any one of the three kinds.

// A rule for one application, kept in the local database and made from the application
// inspector's answers.
struct AppExceptionModel {
    Q_GADGET
    QML_VALUE_TYPE(appExceptionModel)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString appIdentifier MEMBER appIdentifier)
    Q_PROPERTY(ModelEnums::ExceptionOutboundType outbound MEMBER outbound)
    Q_PROPERTY(QByteArray iconBytes MEMBER iconBytes)

public:
    QString name;           // display name
    QString appIdentifier;  // executable file name
    ExceptionOutboundType outbound = ExceptionOutboundType::direct;
    QByteArray iconBytes;  // image bytes (PNG)

    // Throws TypeError for a required key that is missing, null or mistyped, and for an "icon"
    // that is not valid Base64.
    static AppExceptionModel fromJson(const QJsonObject& json);
    // {"name", "app_identifier", "outbound" (its name), "icon" (Base64)}: the stored row.
    QJsonObject toJson() const;

    AppExceptionModel copyWith(ExceptionOutboundType newOutbound) const;

    // What a view shows when the icon bytes are no image: "assets/icons/image.svg" in the dark
    // theme, "assets/icons/image_dark.svg" in the light one (24 x 24, default tint).
    Q_INVOKABLE static QString fallbackIconAsset(bool isDarkTheme);

    QString toString() const;

    bool operator==(const AppExceptionModel&) const = default;
};

// A rule for one domain, kept on the backend (id 0 until the backend assigned one).
struct DomainExceptionModel {
    Q_GADGET
    QML_VALUE_TYPE(domainExceptionModel)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(ModelEnums::ExceptionOutboundType outbound MEMBER outbound)

public:
    qint64 id = 0;
    QString name;  // the domain
    ExceptionOutboundType outbound = ExceptionOutboundType::direct;

    // Throws TypeError for a required key that is missing, null or mistyped.
    static DomainExceptionModel fromJson(const QJsonObject& json);

    DomainExceptionModel copyWith(qint64 newId) const;

    QString toString() const;

    bool operator==(const DomainExceptionModel&) const = default;
};

// A rule for a service. The rule lists and the deletion dispatch know this kind; nothing on this
// platform creates one.
struct ServiceExceptionModel {
    qint64 id = 0;
    QString name;
    ExceptionOutboundType outbound = ExceptionOutboundType::direct;

    bool operator==(const ServiceExceptionModel&) const = default;
};

// Any split-tunnel rule; the kind is the alternative held.
using ExceptionModel = std::variant<DomainExceptionModel, ServiceExceptionModel, AppExceptionModel>;

QString exceptionName(const ExceptionModel& rule);
ExceptionOutboundType exceptionOutbound(const ExceptionModel& rule);
