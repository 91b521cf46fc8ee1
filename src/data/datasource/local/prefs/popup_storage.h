/*
 * Declares one getter and one saver for each popup record, over three kinds of value: flags, whole
 * seconds and texts. Flags come back as plain booleans with false for "never stored", while dates
 * come back as optionals that are empty until the first save. The class holds no state beyond its
 * base, and deciding whether a popup is due is left to the callers.
 */
#pragma once

#include <QDateTime>
#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// Bookkeeping of the start popups and prompts: which were shown and when.
class PopupStorage : public BaseStorage {
public:
    // These texts are the names under which values already lie in users' preferences; changing one
    // makes the saved value unreachable and the popup looks never shown.
    static inline const QString kEndSubscriptionShown =
        QStringLiteral("is_end_subscription_popup_shown");
    static inline const QString kAfterAppUpdateShown =
        QStringLiteral("after_app_update_popup_shown");
    static inline const QString kNewUserShown = QStringLiteral("new_user_popup_shown");
    static inline const QString kRatingShownDate = QStringLiteral("rating_popup_shown_date");
    static inline const QString kExpiringSubscriptionDay =
        QStringLiteral("expire_subscription_popup_last_shown_day");
    static inline const QString kRecommendShownDate = QStringLiteral("recommend_popup_shown_date");
    static inline const QString kCountingGigabytesShownDate =
        QStringLiteral("stop_counting_gigabytes_popup_shown_date");
    static inline const QString kAuthShownDate = QStringLiteral("auth_popup_shown_date");

    QCoro::Task<bool> getIsEndSubscriptionPopupShown();
    QCoro::Task<> saveIsEndSubscriptionPopupShown(bool value);
    QCoro::Task<bool> getAfterAppUpdatePopupShown();
    QCoro::Task<> saveAfterAppUpdatePopupShown(bool value);
    // Starts as false and becomes true with the first saveNewUserPopupShown, which takes no
    // argument because the record only goes one way.
    QCoro::Task<bool> isNewUserPopupShown();
    QCoro::Task<> saveNewUserPopupShown();
    // Device clock; kept as local ISO-8601 text.
    QCoro::Task<std::optional<QDateTime>> getRatingPopupShownDate();
    QCoro::Task<> saveRatingPopupShownDate(QDateTime date);
    // Server-time day as "yyyy-MM-dd".
    QCoro::Task<std::optional<QString>> getExpiringSubscriptionShownDate();
    QCoro::Task<> saveExpiringSubscriptionShownDate(QString day);
    // Server time in seconds since the epoch.
    QCoro::Task<std::optional<qint64>> getRecommendPopupShownDate();
    QCoro::Task<> saveRecommendPopupShownDate(qint64 seconds);
    QCoro::Task<std::optional<qint64>> getCountingGigabytesPopupShownDate();
    QCoro::Task<> saveCountingGigabytesPopupShownDate(qint64 seconds);
    QCoro::Task<std::optional<qint64>> getAuthPopupShownDate();
    QCoro::Task<> saveAuthPopupShownDate(qint64 seconds);

private:
    // Shared bodies of the flag and integer methods. They take the key by value, since a coroutine
    // keeps only a reference to a reference parameter.
    QCoro::Task<bool> readFlag(QString key);
    QCoro::Task<> writeFlag(QString key, bool value);
    QCoro::Task<std::optional<qint64>> readInt(QString key);
    QCoro::Task<> writeInt(QString key, qint64 value);
};
