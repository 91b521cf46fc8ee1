/*
 * Forwards popup state to PopupStorage and keeps no copy here, so a read always goes back to the
 * storage. The flags, the rating date and the expiring-subscription day are awaited, so an
 * exception from their write reaches the caller. The recommend, gigabyte-counting and auth dates
 * go through runDetached instead, and their tasks finish without the write's outcome. A read
 * straight after one of those three must not count on seeing the new value.
 */
#include "data/repositories/popup_repository.h"

#include "core/utils/async/detached.h"
#include "data/datasource/local/prefs/popup_storage.h"

QCoro::Task<> PopupRepository::saveIsEndSubscriptionPopupShown(bool value) {
    co_await m_storage.saveIsEndSubscriptionPopupShown(value);
}

QCoro::Task<bool> PopupRepository::getIsEndSubscriptionPopupShown() {
    co_return co_await m_storage.getIsEndSubscriptionPopupShown();
}

QCoro::Task<> PopupRepository::setAfterAppUpdatePopupShown(bool value) {
    co_await m_storage.saveAfterAppUpdatePopupShown(value);
}

QCoro::Task<bool> PopupRepository::getAfterAppUpdatePopupShown() {
    co_return co_await m_storage.getAfterAppUpdatePopupShown();
}

// Takes no value: the flag can only be set from here, not cleared.
QCoro::Task<> PopupRepository::markNewUserPopupShown() {
    co_await m_storage.saveNewUserPopupShown();
}

QCoro::Task<bool> PopupRepository::isNewUserPopupShown() {
    co_return co_await m_storage.isNewUserPopupShown();
}

QCoro::Task<> PopupRepository::saveLastRatingPopupShownDate(QDateTime date) {
    co_await m_storage.saveRatingPopupShownDate(date);
}

// Reads the date that saveLastRatingPopupShownDate stores; the other popups have getters of their
// own.
QCoro::Task<std::optional<QDateTime>> PopupRepository::getLastPopupDate() {
    co_return co_await m_storage.getRatingPopupShownDate();
}

QCoro::Task<> PopupRepository::saveExpiringSubscriptionShownDate(QString day) {
    co_await m_storage.saveExpiringSubscriptionShownDate(day);
}

QCoro::Task<std::optional<QString>> PopupRepository::getExpiringSubscriptionShownDate() {
    co_return co_await m_storage.getExpiringSubscriptionShownDate();
}

QCoro::Task<> PopupRepository::saveRecommendPopupShownDate(qint64 seconds) {
    runDetached(m_storage.saveRecommendPopupShownDate(seconds),
                QStringLiteral("popup_repository saveRecommendPopupShownDate"));
    // Nothing above is awaited, so this co_return is what makes the function a coroutine and gives
    // the caller its finished task.
    co_return;
}

QCoro::Task<std::optional<qint64>> PopupRepository::getRecommendPopupShownDate() {
    co_return co_await m_storage.getRecommendPopupShownDate();
}

QCoro::Task<> PopupRepository::saveCountingGigabytesPopupShownDate(qint64 seconds) {
    runDetached(m_storage.saveCountingGigabytesPopupShownDate(seconds),
                QStringLiteral("popup_repository saveCountingGigabytesPopupShownDate"));
    co_return;
}

QCoro::Task<std::optional<qint64>> PopupRepository::getCountingGigabytesPopupShownDate() {
    co_return co_await m_storage.getCountingGigabytesPopupShownDate();
}

QCoro::Task<> PopupRepository::saveAuthPopupShownDate(qint64 seconds) {
    runDetached(m_storage.saveAuthPopupShownDate(seconds),
                QStringLiteral("popup_repository saveAuthPopupShownDate"));
    co_return;
}

QCoro::Task<std::optional<qint64>> PopupRepository::getAuthPopupShownDate() {
    co_return co_await m_storage.getAuthPopupShownDate();
}
