#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"

// One VPN server as the backend describes it; also the "selectedServer" preference and the
// cached "servers" rows. Equal when the names are equal.
//
// Its texts are bounded where a server is read (fromJson: the reply, the cached rows, the
// remembered choice), so a hostile or broken list can neither hold the window nor make the
// remembered choice too large to keep: each text is cut to kMaxTextLength characters with at
// most kMaxMarks combining marks (those past it are left out), at most kMaxTranslations names per
// language are kept, and an icon longer than kMaxIconLength is dropped (a cut one draws nothing).
struct ServerModel {
    Q_GADGET
    QML_VALUE_TYPE(serverModel)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QVariantMap nameTranslations READ nameTranslationsMap)
    Q_PROPERTY(QString location MEMBER location)
    Q_PROPERTY(ModelEnums::PlanCallbackType type MEMBER type)
    Q_PROPERTY(QString ip MEMBER ip)
    Q_PROPERTY(qint64 distance MEMBER distance)
    Q_PROPERTY(qint64 speed MEMBER speed)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString iconAsset READ iconAsset)
    Q_PROPERTY(bool isAvailable MEMBER isAvailable)
    Q_PROPERTY(bool isWhiteList READ isWhiteList)
    Q_PROPERTY(bool isGameServer READ isGameServer)

public:
    // A name, a location or an address is a few dozen characters.
    static constexpr qsizetype kMaxTextLength = 256;
    static constexpr qsizetype kMaxMarks = 32;
    static constexpr qsizetype kMaxTranslations = 32;
    // The Base64 text of the largest bundled flag is about 240 K characters.
    static constexpr qsizetype kMaxIconLength = 320 * 1024;

    QString name;
    QMap<QString, QString> nameTranslations;  // language code -> name
    QString location;
    PlanCallbackType type = PlanCallbackType::simple;
    QString ip;
    qint64 distance = 0;
    qint64 speed = 0;
    QString icon;  // a web address or the Base64 text of an SVG flag
    bool isAvailable = true;

    // Throws TypeError for a required key that is missing, null or mistyped.
    static ServerModel fromJson(const QJsonObject& json);
    // The derived flags are not written: fromJson derives them from the name again.
    QJsonObject toJson() const;

    // The lower-cased name contains "whitelist" / "gaming"; a name with both is both.
    bool isWhiteList() const;
    bool isGameServer() const;

    // The fixed picture of a white-list ("assets/images/svg/copter.svg") or gaming server
    // ("assets/images/svg/game.svg"); empty for any other server, whose picture is drawn from
    // `icon` (web address or Base64 SVG).
    QString iconAsset() const;

    // The translation for the language when there are translations; `name` when there are none
    // or none for that language.
    Q_INVOKABLE QString getLocalizedName(const QString& languageCode) const;

    QString toString() const;
    QVariantMap nameTranslationsMap() const;

    friend bool operator==(const ServerModel& a, const ServerModel& b) { return a.name == b.name; }
};

// Hashes exactly what equality compares (the name), so hash containers stay consistent.
inline size_t qHash(const ServerModel& server, size_t seed = 0) {
    return qHash(server.name, seed);
}
