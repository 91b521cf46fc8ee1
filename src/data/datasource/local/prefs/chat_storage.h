#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"
#include "data/models/chat_models.h"

class SecureStore;

// Support-chat bookkeeping: how many operator messages the user has seen, and this client's
// identifiers in each support inbox (kept in the secure store, one JSON object keyed by inbox).
class ChatStorage : public BaseStorage {
public:
    static inline const QString kOperatorMessagesCount = QStringLiteral("operator_messages_count");
    // One inbox's identifiers as earlier versions kept them; moved to the secure store.
    static inline const QString kLegacyContactId = QStringLiteral("contact_id");
    static inline const QString kLegacyChatId = QStringLiteral("chat_id");
    static inline const QString kLegacySocketId = QStringLiteral("chat_socket_id");
    static inline const QString kInboxesParams = QStringLiteral("created_inboxes_params");

    // `secureStore` null: the locator's secure store.
    explicit ChatStorage(SecureStore* secureStore = nullptr) : m_secureStore(secureStore) {}

    QCoro::Task<qint64> getOperatorMessagesCount();
    // Not awaited.
    QCoro::Task<> saveOperatorMessagesCount(qint64 count);

    // Fails when the stored entry is not readable.
    QCoro::Task<std::optional<ChatInboxParams>> getInboxParams(QString inboxId);
    // Replaces the inbox's earlier parameters and keeps the other inboxes'.
    QCoro::Task<> addNewInboxParams(QString inboxId, ChatInboxParams params);
    QCoro::Task<> removeInboxParams(QString inboxId);
    // Moves the earlier versions' identifiers to the given inbox when all three exist.
    QCoro::Task<> migrateToInboxParams(QString inboxId);

private:
    SecureStore& secureStore();

    SecureStore* m_secureStore;
};
