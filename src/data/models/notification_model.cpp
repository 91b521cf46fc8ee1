/*
 * Turns a server notification object into a value type that QML can read, with its picture fetched
 * along the way. Data flows from fromJson to read, which checks every key and hands back the
 * picture's address, and then to withImage, which awaits the caller's loader and adds the bytes.
 * The picture is optional throughout, so only a bad key makes loading fail. The remaining code
 * derives texts, JSON, QML values and a hash from the finished fields.
 */
#include "data/models/notification_model.h"

#include <QDateTime>

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

// Both parameters are taken by value because a coroutine copies them into its frame; references
// could dangle once the caller's expression ends. An error thrown by read is stored in the task
// and reaches the caller when it awaits.
QCoro::Task<NotificationModel> NotificationModel::fromJson(QJsonObject object,
                                                           ImageLoader loadImage) {
    // Every key is checked before the picture is fetched, so a bad reply costs no request.
    QString imageUrl;
    NotificationModel notification = read(object, &imageUrl);
    QCoro::Task<NotificationModel> loading =
        withImage(std::move(notification), std::move(imageUrl), std::move(loadImage));
    co_return co_await std::move(loading);
}

// The first bad key throws, so a half-filled notification is never returned. `imageUrl` may be
// null, and it is written only after all checks have passed.
NotificationModel NotificationModel::read(const QJsonObject& object, QString* imageUrl) {
    const JsonReader json(object, "NotificationModel");
    NotificationModel notification;
    notification.id = json.requireInt(QStringLiteral("id"));
    notification.messageRu = json.requireString(QStringLiteral("message_ru"));
    notification.messageEn = json.requireString(QStringLiteral("message_en"));
    const std::optional<QString> image = json.maybeString(QStringLiteral("image_url"));
    notification.type = json.requireString(QStringLiteral("type"));
    notification.isRead = json.optionalBool(QStringLiteral("is_read"), false);
    notification.created = json.requireString(QStringLiteral("created"));
    // A time that is absent, empty or does not parse becomes no value and does not reject the
    // notification, unlike a missing "created".
    notification.startTimeMs = parseTimeSeconds(json.maybeString(QStringLiteral("start_time")));
    notification.endTimeMs = parseTimeSeconds(json.maybeString(QStringLiteral("end_time")));
    notification.isClickMandatory = json.optionalBool(QStringLiteral("is_click_mandatory"), false);
    notification.buttonTextRu = json.optionalString(QStringLiteral("button_text_ru"), QString());
    notification.buttonTextEn = json.optionalString(QStringLiteral("button_text_en"), QString());
    notification.buttonUrl = json.maybeString(QStringLiteral("button_url"));
    // An absent address becomes an empty string, which withImage takes as "no picture".
    if (imageUrl) *imageUrl = image.value_or(QString());
    return notification;
}

QCoro::Task<NotificationModel> NotificationModel::withImage(NotificationModel notification,
                                                            QString imageUrl,
                                                            ImageLoader loadImage) {
    // An empty address or an unset loader returns the notification as it came, without suspending.
    if (!imageUrl.isEmpty() && loadImage) {
        QByteArray bytes;
        // A picture that cannot be had leaves the notification without one; it never costs
        // the notification itself.
        try {
            // Both the call and the await sit inside the try, so a loader that throws at once is
            // handled like one whose task fails later.
            bytes = co_await loadImage(imageUrl);
        } catch (...) {
            bytes.clear();
        }
        // Empty bytes are not stored, so that hasImage answers true only for a picture with
        // content.
        if (!bytes.isEmpty()) notification.imageBytes = bytes;
    }
    co_return notification;
}

// Base64 is plain ASCII, so fromLatin1 converts it without loss. A default QJsonValue is JSON
// null, which keeps the picture and button address keys present even when they have no value.
QJsonObject NotificationModel::toJson() const {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("message_ru"), messageRu},
        {QStringLiteral("message_en"), messageEn},
        {QStringLiteral("image_bytes"),
         imageBytes ? QJsonValue(QString::fromLatin1(imageBytes->toBase64())) : QJsonValue()},
        {QStringLiteral("type"), type},
        {QStringLiteral("is_read"), isRead},
        {QStringLiteral("created"), created},
        {QStringLiteral("button_text_ru"), buttonTextRu},
        {QStringLiteral("button_text_en"), buttonTextEn},
        {QStringLiteral("button_url"), buttonUrl ? QJsonValue(*buttonUrl) : QJsonValue()},
        {QStringLiteral("is_click_mandatory"), isClickMandatory},
    };
}

// The code must match exactly: "EN" or "en_US" gives an empty text, with no fallback to the other
// language.
QString NotificationModel::getMessage(const QString& languageCode) const {
    if (languageCode == QStringLiteral("ru")) return messageRu;
    if (languageCode == QStringLiteral("en")) return messageEn;
    return {};
}

QString NotificationModel::getButtonText(const QString& languageCode) const {
    if (languageCode == QStringLiteral("ru")) return buttonTextRu;
    if (languageCode == QStringLiteral("en")) return buttonTextEn;
    return {};
}

std::optional<qint64> NotificationModel::parseTimeSeconds(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    // A text without a zone is local time; sub-millisecond digits are dropped.
    const QDateTime time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    // Integer division drops the milliseconds: "1970-01-01T00:01:30.500Z" is 90500 ms and gives
    // 90.
    return time.toMSecsSinceEpoch() / 1000;
}

// Carries the Russian message only and leaves out the picture, the button and the creation time.
QString NotificationModel::toString() const {
    using namespace modeltext;
    return QStringLiteral("NotificationsModel(id: ") + QString::number(id) +
           QStringLiteral(", message: ") + messageRu + QStringLiteral(", type: ") + type +
           QStringLiteral(", isRead: ") + boolText(isRead) + QStringLiteral(", startTimeMs: ") +
           nullableText(startTimeMs) + QStringLiteral(", endTimeMs: ") + nullableText(endTimeMs) +
           QStringLiteral(", isClickMandatory: ") + boolText(isClickMandatory) + QLatin1Char(')');
}

// An unset time reaches QML as null, so it stays distinct from a real time of 0.
QVariant NotificationModel::startTimeMsValue() const {
    return modeltext::variant(startTimeMs);
}
QVariant NotificationModel::endTimeMsValue() const {
    return modeltext::variant(endTimeMs);
}
QVariant NotificationModel::buttonUrlValue() const {
    return modeltext::variant(buttonUrl);
}

namespace {
// Mixes in whether a value is present, so an absent value and a present but empty one take
// different paths.
template <typename T>
size_t hashOptional(const std::optional<T>& value, size_t seed) {
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}
}  // namespace

// Covers the same fields as operator==, each step seeding the next. A field added here but not to
// the comparison would give equal notifications different hashes and break lookups in QHash and
// QSet.
size_t qHash(const NotificationModel& n, size_t seed) {
    seed = qHashMulti(seed, n.id, n.messageRu, n.messageEn);
    seed = hashOptional(n.imageBytes, seed);
    seed = qHashMulti(seed, n.type, n.isRead, n.created);
    seed = hashOptional(n.startTimeMs, seed);
    return hashOptional(n.endTimeMs, seed);
}

#include "moc_notification_model.cpp"
