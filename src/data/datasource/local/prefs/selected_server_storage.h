#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"
#include "data/models/server_model.h"

class AppLogger;

// The last server the user chose, as the JSON text of the server.
class SelectedServerStorage : public BaseStorage {
public:
    static inline const QString kSelectedServer = QStringLiteral("selectedServer");

    explicit SelectedServerStorage(AppLogger& logger) : m_logger(logger) {}

    QCoro::Task<> saveLastSelectedServer(ServerModel server);
    // Not awaited.
    QCoro::Task<> removeLastSelectedServer();
    // Fails when the stored text is not a server.
    QCoro::Task<std::optional<ServerModel>> getLastSelectedServer();

private:
    AppLogger& m_logger;
};
