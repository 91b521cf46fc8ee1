/*
 * Keeps one server as JSON text under a single key. Saving encodes the model, and loading decodes
 * the text to an object and rebuilds the model from it, so toJson and fromJson must stay
 * compatible with texts already stored.
 */
#include "data/datasource/local/prefs/selected_server_storage.h"

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/stored_json.h"

QCoro::Task<> SelectedServerStorage::saveLastSelectedServer(ServerModel server) {
    PreferenceStore* store = co_await prefs();
    m_logger.debug(QStringLiteral("SelectedServerStorage saveLastSelectedServer = ") +
                   server.toString());
    ensureWritten(store->setString(kSelectedServer, storedjson::encode(server.toJson())),
                  kSelectedServer);
}

QCoro::Task<> SelectedServerStorage::removeLastSelectedServer() {
    PreferenceStore* store = co_await prefs();
    // The store's answer goes to reportUnawaited here, not to ensureWritten as in the save.
    reportUnawaited(store->remove(kSelectedServer), kSelectedServer);
}

QCoro::Task<std::optional<ServerModel>> SelectedServerStorage::getLastSelectedServer() {
    PreferenceStore* store = co_await prefs();
    const std::optional<QString> text = store->getString(kSelectedServer);
    if (!text) {
        m_logger.debug(
            QStringLiteral("selected_server_storage getLastSelectedServer no selected server"));
        co_return std::nullopt;
    }
    // A text that is not a JSON object makes decodeObject throw TypeError, which reaches the
    // awaiting caller. A damaged entry is thus not confused with the empty result for no server.
    const ServerModel server =
        ServerModel::fromJson(storedjson::decodeObject(*text, kSelectedServer));
    m_logger.debug(QStringLiteral("selected_server_storage getLastSelectedServer ") +
                   server.toString());
    co_return server;
}
