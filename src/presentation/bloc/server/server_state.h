#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

#include "data/models/app_values.h"
#include "data/models/model_enums.h"
#include "data/models/server_model.h"

namespace ServerStatusEnum {
Q_NAMESPACE
QML_ELEMENT
enum class ServerStatus { initial, loading, loaded, error };
Q_ENUM_NS(ServerStatus)
}  // namespace ServerStatusEnum

using ServerStatus = ServerStatusEnum::ServerStatus;

// The fields a copy may replace; an empty field keeps the current value, except
// `unavailableServerForPopup`, which is taken exactly as given (empty unless given).
struct ServerStateChanges {
    std::optional<ServerStatus> status;
    std::optional<QList<ServerModel>> servers;
    std::optional<ServerMapModel> filteredServers;
    std::optional<PlanCallbackType> selectedPlanType;
    std::optional<QString> queryText;
    std::optional<ServerModel> selectedServer;
    std::optional<ServerModel> bestServer;
    std::optional<QString> errorMessage;
    std::optional<qint64> lastUpdated;
    std::optional<bool> isQuickConnectSelected;
    std::optional<ServerModel> unavailableServerForPopup;
};

// The server list, the best server and the user's selection, as the screens and the tray
// menu show them.
struct ServerState {
    Q_GADGET
    QML_VALUE_TYPE(serverState)
    Q_PROPERTY(ServerStatusEnum::ServerStatus status MEMBER status)
    Q_PROPERTY(QList<ServerModel> servers MEMBER servers)
    Q_PROPERTY(ServerMapModel filteredServers MEMBER filteredServers)
    Q_PROPERTY(ModelEnums::PlanCallbackType selectedPlanType MEMBER selectedPlanType)
    Q_PROPERTY(QString queryText MEMBER queryText)
    Q_PROPERTY(QVariant selectedServer READ selectedServerValue)
    Q_PROPERTY(QVariant bestServer READ bestServerValue)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue)
    Q_PROPERTY(qint64 lastUpdated MEMBER lastUpdated)
    Q_PROPERTY(bool isQuickConnectSelected MEMBER isQuickConnectSelected)
    Q_PROPERTY(QVariant unavailableServerForPopup READ unavailableServerForPopupValue)
    Q_PROPERTY(QVariant whiteListServer READ whiteListServerValue)
    // Whether any server is listed, whatever the search and the plan filter show of them.
    Q_PROPERTY(bool hasServers READ hasServers)

public:
    ServerStatus status = ServerStatus::initial;
    QList<ServerModel> servers;  // the full list in display order
    ServerMapModel filteredServers;
    PlanCallbackType selectedPlanType = PlanCallbackType::simple;  // simple shows every plan
    QString queryText;                                             // trimmed, lower case
    std::optional<ServerModel> selectedServer;
    std::optional<ServerModel> bestServer;
    std::optional<QString> errorMessage;
    qint64 lastUpdated = 0;  // ms since the epoch of the last user selection
    bool isQuickConnectSelected = true;
    std::optional<ServerModel> unavailableServerForPopup;

    ServerState copyWith(const ServerStateChanges& changes) const;

    bool hasServers() const { return !servers.isEmpty(); }
    // The first white-list server of `servers`.
    std::optional<ServerModel> whiteListServer() const;

    QVariant selectedServerValue() const;  // a ServerModel, or null
    QVariant bestServerValue() const;
    QVariant errorMessageValue() const;  // the text, or null
    QVariant unavailableServerForPopupValue() const;
    QVariant whiteListServerValue() const;

    // Servers are compared by all their fields here (not only by name, as ServerModel does), so
    // a fresh list that only changes speeds or availability still reaches the views.
    bool operator==(const ServerState& other) const;
};

Q_DECLARE_METATYPE(ServerState)
