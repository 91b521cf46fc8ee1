/*
 * Makes each new server state as a changed copy of the last one, and decides whether two states
 * differ. Changes come in as optionals laid over a copy; the comparison then goes field by field
 * and into each server, so that a new speed or availability counts as a change. Optional values
 * are handed to QML as QVariants.
 */
#include "presentation/bloc/server/server_state.h"

namespace {

bool sameServer(const ServerModel& a, const ServerModel& b) {
    return a.name == b.name && a.nameTranslations == b.nameTranslations &&
           a.location == b.location && a.type == b.type && a.ip == b.ip &&
           a.distance == b.distance && a.speed == b.speed && a.icon == b.icon &&
           a.isAvailable == b.isAvailable;
}

// Two empty values are equal; an empty one never equals a present one. After the first test both
// sides are alike, so checking `a` alone is enough before dereferencing both.
bool sameServer(const std::optional<ServerModel>& a, const std::optional<ServerModel>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || sameServer(*a, *b);
}

// Whole lists (`servers`) as well as picked ones: a QList is taken as all of its items.
bool sameServers(const SubList<ServerModel>& a, const SubList<ServerModel>& b) {
    if (a.size() != b.size()) return false;
    // One shared list (a state copied with other changes): nothing to compare.
    if (a.sharesItemsWith(b)) return true;
    // Position counts: the same servers in another order are a different list, because the views
    // show them in list order.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameServer(a[i], b[i])) return false;
    return true;
}

// An empty optional becomes an invalid QVariant, which QML can test for, and not a default-built
// server.
QVariant serverValue(const std::optional<ServerModel>& server) {
    return server ? QVariant::fromValue(*server) : QVariant();
}

}  // namespace

// An empty change means "keep", so this method can replace the selected server, the best server or
// the error text but cannot clear them. For example, after an error, a copy that changes only
// `status` still carries the old `errorMessage`.
ServerState ServerState::copyWith(const ServerStateChanges& changes) const {
    ServerState next = *this;
    if (changes.status) next.status = *changes.status;
    if (changes.servers) next.servers = *changes.servers;
    if (changes.filteredServers) next.filteredServers = *changes.filteredServers;
    if (changes.selectedPlanType) next.selectedPlanType = *changes.selectedPlanType;
    if (changes.queryText) next.queryText = *changes.queryText;
    if (changes.selectedServer) next.selectedServer = changes.selectedServer;
    if (changes.bestServer) next.bestServer = changes.bestServer;
    if (changes.errorMessage) next.errorMessage = changes.errorMessage;
    if (changes.lastUpdated) next.lastUpdated = *changes.lastUpdated;
    if (changes.isQuickConnectSelected)
        next.isQuickConnectSelected = *changes.isQuickConnectSelected;
    // One-shot: a request to the home screen that no other copy repeats.
    next.unavailableServerForPopup = changes.unavailableServerForPopup;
    return next;
}

// Takes list order as it stands, so reordering `servers` can change which white-list server is
// returned when there are several.
std::optional<ServerModel> ServerState::whiteListServer() const {
    for (const ServerModel& server : servers)
        if (server.isWhiteList()) return server;
    return std::nullopt;
}

QVariant ServerState::selectedServerValue() const {
    return serverValue(selectedServer);
}
QVariant ServerState::bestServerValue() const {
    return serverValue(bestServer);
}
QVariant ServerState::errorMessageValue() const {
    return errorMessage ? QVariant(*errorMessage) : QVariant();
}
QVariant ServerState::unavailableServerForPopupValue() const {
    return serverValue(unavailableServerForPopup);
}
QVariant ServerState::whiteListServerValue() const {
    return serverValue(whiteListServer());
}

// The status comes first because it is cheap, and a difference there ends the comparison before
// any list is walked.
bool ServerState::operator==(const ServerState& other) const {
    return status == other.status && sameServers(servers, other.servers) &&
           sameServers(filteredServers.regularServers, other.filteredServers.regularServers) &&
           sameServers(filteredServers.specialServers, other.filteredServers.specialServers) &&
           selectedPlanType == other.selectedPlanType && queryText == other.queryText &&
           sameServer(selectedServer, other.selectedServer) &&
           sameServer(bestServer, other.bestServer) && errorMessage == other.errorMessage &&
           lastUpdated == other.lastUpdated &&
           isQuickConnectSelected == other.isQuickConnectSelected &&
           sameServer(unavailableServerForPopup, other.unavailableServerForPopup);
}

#include "moc_server_state.cpp"
