/*
 * Records in the preference store which popups were shown and when. Most public methods only pair
 * a key with one of four private helpers, which fetch the store and read or write a flag or an
 * integer. The rating date and the expiring-subscription day are texts, so their methods go to the
 * store directly. Nothing is cached here, so each read asks the store again.
 */
#include "data/datasource/local/prefs/popup_storage.h"

#include "data/datasource/local/prefs/iso_date_time.h"
#include "data/datasource/local/prefs/preference_store.h"

// The key is taken by value because the coroutine may suspend at prefs(), and its own copy
// outlives that wait. An absent flag reads as false, so a popup that was never recorded counts as
// not shown.
QCoro::Task<bool> PopupStorage::readFlag(QString key) {
    PreferenceStore* store = co_await prefs();
    co_return store->getBool(key).value_or(false);
}

QCoro::Task<> PopupStorage::writeFlag(QString key, bool value) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setBool(key, value), key);
}

// Unlike readFlag this keeps "absent" apart from a stored 0, so callers can tell a popup that was
// never shown.
QCoro::Task<std::optional<qint64>> PopupStorage::readInt(QString key) {
    PreferenceStore* store = co_await prefs();
    co_return store->getInt(key);
}

QCoro::Task<> PopupStorage::writeInt(QString key, qint64 value) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setInt(key, value), key);
}

QCoro::Task<bool> PopupStorage::getIsEndSubscriptionPopupShown() {
    co_return co_await readFlag(kEndSubscriptionShown);
}
QCoro::Task<> PopupStorage::saveIsEndSubscriptionPopupShown(bool value) {
    co_await writeFlag(kEndSubscriptionShown, value);
}

QCoro::Task<bool> PopupStorage::getAfterAppUpdatePopupShown() {
    co_return co_await readFlag(kAfterAppUpdateShown);
}
QCoro::Task<> PopupStorage::saveAfterAppUpdatePopupShown(bool value) {
    co_await writeFlag(kAfterAppUpdateShown, value);
}

QCoro::Task<bool> PopupStorage::isNewUserPopupShown() {
    co_return co_await readFlag(kNewUserShown);
}
// Only ever stores true; this class offers no way to set the flag back.
QCoro::Task<> PopupStorage::saveNewUserPopupShown() {
    co_await writeFlag(kNewUserShown, true);
}

QCoro::Task<std::optional<QDateTime>> PopupStorage::getRatingPopupShownDate() {
    PreferenceStore* store = co_await prefs();
    const std::optional<QString> text = store->getString(kRatingShownDate);
    // Nothing is parsed when the key is absent; otherwise the result is whatever tryParse makes of
    // the text.
    if (!text) co_return std::nullopt;
    co_return IsoDateTime::tryParse(*text);
}
QCoro::Task<> PopupStorage::saveRatingPopupShownDate(QDateTime date) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setString(kRatingShownDate, IsoDateTime::toLocalText(date)),
                  kRatingShownDate);
}

QCoro::Task<std::optional<QString>> PopupStorage::getExpiringSubscriptionShownDate() {
    PreferenceStore* store = co_await prefs();
    co_return store->getString(kExpiringSubscriptionDay);
}
// The day is stored as given, with no check of its format, so the caller must pass the same form
// it later compares with.
QCoro::Task<> PopupStorage::saveExpiringSubscriptionShownDate(QString day) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setString(kExpiringSubscriptionDay, day), kExpiringSubscriptionDay);
}

QCoro::Task<std::optional<qint64>> PopupStorage::getRecommendPopupShownDate() {
    co_return co_await readInt(kRecommendShownDate);
}
QCoro::Task<> PopupStorage::saveRecommendPopupShownDate(qint64 seconds) {
    co_await writeInt(kRecommendShownDate, seconds);
}

QCoro::Task<std::optional<qint64>> PopupStorage::getCountingGigabytesPopupShownDate() {
    co_return co_await readInt(kCountingGigabytesShownDate);
}
QCoro::Task<> PopupStorage::saveCountingGigabytesPopupShownDate(qint64 seconds) {
    co_await writeInt(kCountingGigabytesShownDate, seconds);
}

QCoro::Task<std::optional<qint64>> PopupStorage::getAuthPopupShownDate() {
    co_return co_await readInt(kAuthShownDate);
}
QCoro::Task<> PopupStorage::saveAuthPopupShownDate(qint64 seconds) {
    co_await writeInt(kAuthShownDate, seconds);
}
