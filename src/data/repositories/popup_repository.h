#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QString>
#include <optional>

class PopupStorage;

// Which start popups and prompts were shown, and when.
class PopupRepository {
public:
    explicit PopupRepository(PopupStorage& storage) : m_storage(storage) {}

    QCoro::Task<> saveIsEndSubscriptionPopupShown(bool value);
    QCoro::Task<bool> getIsEndSubscriptionPopupShown();
    QCoro::Task<> setAfterAppUpdatePopupShown(bool value);
    QCoro::Task<bool> getAfterAppUpdatePopupShown();
    QCoro::Task<> markNewUserPopupShown();
    QCoro::Task<bool> isNewUserPopupShown();
    QCoro::Task<> saveLastRatingPopupShownDate(QDateTime date);
    QCoro::Task<std::optional<QDateTime>> getLastPopupDate();
    // Server-time day as "yyyy-MM-dd".
    QCoro::Task<> saveExpiringSubscriptionShownDate(QString day);
    QCoro::Task<std::optional<QString>> getExpiringSubscriptionShownDate();
    // These three take server time in seconds and do not wait for their write.
    QCoro::Task<> saveRecommendPopupShownDate(qint64 seconds);
    QCoro::Task<std::optional<qint64>> getRecommendPopupShownDate();
    QCoro::Task<> saveCountingGigabytesPopupShownDate(qint64 seconds);
    QCoro::Task<std::optional<qint64>> getCountingGigabytesPopupShownDate();
    QCoro::Task<> saveAuthPopupShownDate(qint64 seconds);
    QCoro::Task<std::optional<qint64>> getAuthPopupShownDate();

private:
    PopupStorage& m_storage;
};
