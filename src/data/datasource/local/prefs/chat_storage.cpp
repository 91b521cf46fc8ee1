/*
 * Keeps the operator message count in the preference store and the parameters of all chat inboxes
 * in the secure store, as one JSON object keyed by inbox id. Changing one inbox therefore means
 * reading, editing and writing back the whole object. The migration moves the older single-chat
 * ids from the preference store into that object.
 */
#include "data/datasource/local/prefs/chat_storage.h"

#include <QJsonDocument>

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/stored_json.h"
#include "data/datasource/local/secure/secure_store.h"
#include "core/utils/json/json_guard.h"

// A store set in m_secureStore takes precedence over the one from the service locator.
SecureStore& ChatStorage::secureStore() {
    return m_secureStore ? *m_secureStore : sl.get<SecureStore>();
}

QCoro::Task<qint64> ChatStorage::getOperatorMessagesCount() {
    PreferenceStore* store = co_await prefs();
    co_return store->getInt(kOperatorMessagesCount).value_or(0);
}

QCoro::Task<> ChatStorage::saveOperatorMessagesCount(qint64 count) {
    PreferenceStore* store = co_await prefs();
    // A lost count is only logged, so saving it does not fail the caller.
    reportUnawaited(store->setInt(kOperatorMessagesCount, count), kOperatorMessagesCount);
}

QCoro::Task<std::optional<ChatInboxParams>> ChatStorage::getInboxParams(QString inboxId) {
    const std::optional<QString> stored = co_await secureStore().read(kInboxesParams);
    if (!stored) co_return std::nullopt;
    const QJsonObject inboxes = storedjson::decodeObject(*stored, kInboxesParams);
    const QJsonValue params = inboxes.value(inboxId);
    // Undefined means the inbox id is absent. A stored null is not undefined and ends in the
    // TypeError below.
    if (params.isUndefined()) co_return std::nullopt;
    if (!params.isObject())
        throw TypeError(QStringLiteral("ChatInboxParams: expected a map for the inbox"));
    co_return ChatInboxParams::fromJson(params.toObject());
}

QCoro::Task<> ChatStorage::addNewInboxParams(QString inboxId, ChatInboxParams params) {
    const std::optional<QString> stored = co_await secureStore().read(kInboxesParams);
    QJsonObject inboxes;
    if (stored) inboxes = storedjson::decodeObject(*stored, kInboxesParams);
    // Replaces the entry of an inbox already present and leaves the others as they were.
    inboxes.insert(inboxId, params.toJson());
    const QString encoded = storedjson::encode(inboxes);
    const QString key = kInboxesParams;
    co_await secureStore().write(key, encoded);
}

QCoro::Task<> ChatStorage::removeInboxParams(QString inboxId) {
    const std::optional<QString> stored = co_await secureStore().read(kInboxesParams);
    if (!stored) co_return;
    const QJsonDocument document = jsonguard::parseDocument(stored->toUtf8());
    // Stored text that is not a JSON object has no entry to remove and is left untouched.
    if (!document.isObject()) co_return;
    QJsonObject inboxes = document.object();
    inboxes.remove(inboxId);
    const QString encoded = storedjson::encode(inboxes);
    const QString key = kInboxesParams;
    co_await secureStore().write(key, encoded);
}

QCoro::Task<> ChatStorage::migrateToInboxParams(QString inboxId) {
    PreferenceStore* store = co_await prefs();
    const std::optional<QString> contactId = store->getString(kLegacyContactId);
    const std::optional<QString> chatId = store->getString(kLegacyChatId);
    const std::optional<QString> socketId = store->getString(kLegacySocketId);
    // All three ids are needed; with only two, nothing is moved and the old keys stay.
    if (!contactId || !chatId || !socketId) co_return;

    const ChatInboxParams params{.chatId = *chatId, .contactId = *contactId, .socketId = *socketId};
    // Written before the old keys are removed: if this throws, they are still there for another
    // attempt. Once they are gone, a repeated call stops at the check above.
    co_await addNewInboxParams(inboxId, params);
    for (const QString& key : {kLegacyContactId, kLegacyChatId, kLegacySocketId})
        reportUnawaited(store->remove(key), key);
}
