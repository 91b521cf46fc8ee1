#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <QtQml/qqmlregistration.h>

// A server notification. Its picture is fetched while it is read, so reading is asynchronous.
struct NotificationModel {
    Q_GADGET
    QML_VALUE_TYPE(notificationModel)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString messageRu MEMBER messageRu)
    Q_PROPERTY(QString messageEn MEMBER messageEn)
    Q_PROPERTY(QByteArray imageBytes READ imageBytesValue)
    Q_PROPERTY(bool hasImage READ hasImage)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(bool isRead MEMBER isRead)
    Q_PROPERTY(QString created MEMBER created)
    Q_PROPERTY(QVariant startTimeMs READ startTimeMsValue)
    Q_PROPERTY(QVariant endTimeMs READ endTimeMsValue)
    Q_PROPERTY(bool isClickMandatory MEMBER isClickMandatory)
    Q_PROPERTY(QString buttonTextRu MEMBER buttonTextRu)
    Q_PROPERTY(QString buttonTextEn MEMBER buttonTextEn)
    Q_PROPERTY(QVariant buttonUrl READ buttonUrlValue)

public:
    qint64 id = 0;
    QString messageRu;
    QString messageEn;
    std::optional<QByteArray> imageBytes;
    QString type;  // "referral" and "referee_payment" are promo-code notices
    bool isRead = false;
    QString created;  // as sent
    // Despite the names these are SECONDS since the epoch: they are compared with the server time.
    std::optional<qint64> startTimeMs;
    std::optional<qint64> endTimeMs;
    bool isClickMandatory = false;
    QString buttonTextRu;
    QString buttonTextEn;
    std::optional<QString> buttonUrl;

    // Fetches the picture of an "image_url" text (a data URL, Base64 text or a web address);
    // empty bytes mean there is none.
    using ImageLoader = std::function<QCoro::Task<QByteArray>(QString)>;

    // Checks every key first and throws TypeError for a required key that is missing, null or
    // mistyped (before any picture is fetched), then awaits the picture. Pass the loader as an
    // ImageLoader value (bind a lambda to a named ImageLoader first): converting it inside a
    // co_await expression trips a compiler bug.
    static QCoro::Task<NotificationModel> fromJson(QJsonObject json, ImageLoader loadImage);
    // The checks of fromJson without the picture; `imageUrl` receives "image_url" (empty when
    // there is none) for withImage.
    static NotificationModel read(const QJsonObject& json, QString* imageUrl);
    // `notification` with the picture of `imageUrl`; a picture that cannot be had leaves it
    // without one.
    static QCoro::Task<NotificationModel> withImage(NotificationModel notification,
                                                    QString imageUrl, ImageLoader loadImage);

    // Every field but the start and end times; "image_bytes" is the picture in Base64, or null.
    QJsonObject toJson() const;

    // "message_" / "button_text_" + language code of toJson; "" for any other language.
    Q_INVOKABLE QString getMessage(const QString& languageCode) const;
    Q_INVOKABLE QString getButtonText(const QString& languageCode) const;

    // An ISO-8601 date and time (local time without a zone) as whole seconds since the epoch;
    // none for no text, an empty text or one that does not parse.
    static std::optional<qint64> parseTimeSeconds(const std::optional<QString>& text);

    QString toString() const;
    bool hasImage() const { return imageBytes.has_value(); }
    QByteArray imageBytesValue() const { return imageBytes.value_or(QByteArray()); }
    QVariant startTimeMsValue() const;
    QVariant endTimeMsValue() const;
    QVariant buttonUrlValue() const;

    // Over id, messages, picture, type, read flag, created, start and end; not the button or
    // the mandatory-click flag.
    friend bool operator==(const NotificationModel& a, const NotificationModel& b) {
        return a.id == b.id && a.messageRu == b.messageRu && a.messageEn == b.messageEn &&
               a.imageBytes == b.imageBytes && a.type == b.type && a.isRead == b.isRead &&
               a.created == b.created && a.startTimeMs == b.startTimeMs &&
               a.endTimeMs == b.endTimeMs;
    }
};

size_t qHash(const NotificationModel& notification, size_t seed = 0);
