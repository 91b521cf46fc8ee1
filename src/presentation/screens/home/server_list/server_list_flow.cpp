/*
 * Decides which parts of the server list are shown and what follows a connection change, and
 * carries out the row and popup actions. The decisions (layoutFor, vpnReaction, planToSelect) are
 * static and depend on their arguments alone. The invokable methods around them unpack QVariants
 * from QML, take the cubits from the service locator and pass them on. A reaction crosses QML as a
 * plain int: reactionTo gives it out and startReaction takes it back. Both tasks started from QML
 * run inside a wrapper that logs exceptions, so a failure ends in the log and not in the QML
 * caller.
 */
#include "presentation/screens/home/server_list/server_list_flow.h"

#include "core/config/di/service_locator.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"

namespace {

void logError(const QString& text) {
    if (AppLogger* logger = AppLogger::current()) logger->error(text);
}

// The type must match exactly. QVariant::value would turn anything else into a default-built
// ServerModel, which callers could not tell from a real server; nullopt keeps the two apart.
std::optional<ServerModel> serverFrom(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<ServerModel>()) return std::nullopt;
    return value.value<ServerModel>();
}

// The server is taken by value, so the coroutine frame owns it while the task is suspended and the
// QML value it came from may be gone.
QCoro::Task<> connectOrLog(std::optional<ServerModel> server, bool isQuickConnect) {
    try {
        co_await ServerListFlow::connectServer(sl.get<ServerCubit>(), sl.get<VpnCubit>(),
                                               std::move(server), isQuickConnect);
    } catch (...) {
        logError(QStringLiteral("server_list_tile connect error: ") + describeCurrentException());
    }
}

// NoReaction, or a number outside the enum, matches neither branch and the task completes without
// touching a cubit.
QCoro::Task<> reactOrLog(int reaction) {
    try {
        if (reaction == ServerListFlow::ReloadServers)
            co_await sl.get<ServerCubit>().getServers();
        else if (reaction == ServerListFlow::SelectQuickConnect)
            co_await sl.get<ServerCubit>().selectQuickConnect();
    } catch (...) {
        logError(QStringLiteral("server_list reaction error: ") + describeCurrentException());
    }
}

}  // namespace

ServerListFlow::Layout ServerListFlow::layoutFor(const ServerState& state) {
    Layout layout;
    // The plan type `simple` stands for "no plan filter" here; with another one selected, special
    // servers stay hidden even if the search matches them.
    const bool everyPlan = state.selectedPlanType == PlanCallbackType::simple;
    const bool specialShown = everyPlan && !state.filteredServers.specialServers.isEmpty();
    const bool hasRegular = !state.filteredServers.regularServers.isEmpty();
    // Placeholders only while nothing is listed yet: once servers are listed, a search or
    // filter that leaves no row to show says so, and one that leaves only special servers shows
    // them alone.
    if (!hasRegular && (state.servers.isEmpty() || !specialShown)) {
        // Example: 12 servers are listed, the search matches only special ones and a plan filter
        // is on. No section has a row, so this is noMatch; without the plan filter the special
        // section would be shown instead.
        if (!state.servers.isEmpty())
            layout.noMatch = true;
        else
            layout.placeholders = true;
        return layout;
    }
    // The best server does not have to match anything: the row goes away as soon as a search text
    // is present.
    layout.quickConnect = everyPlan && state.queryText.isEmpty() && state.bestServer.has_value();
    layout.specialSection = specialShown;
    layout.locationsSection = hasRegular;
    return layout;
}

QVariantMap ServerListFlow::layout(const QVariant& state) const {
    Layout parts;
    // A value that is not a ServerState, such as undefined from QML, is treated like a list that
    // has not loaded.
    if (state.metaType() == QMetaType::fromType<ServerState>())
        parts = layoutFor(state.value<ServerState>());
    else
        parts.placeholders = true;
    return {{QStringLiteral("placeholders"), parts.placeholders},
            {QStringLiteral("quickConnect"), parts.quickConnect},
            {QStringLiteral("specialSection"), parts.specialSection},
            {QStringLiteral("locationsSection"), parts.locationsSection},
            {QStringLiteral("noMatch"), parts.noMatch}};
}

ServerListFlow::Reaction ServerListFlow::vpnReaction(int previousStatus, int status,
                                                     bool previousServerError, bool serverError,
                                                     bool selectedIsWhiteList) {
    // Only the change from no error to error counts. While the error stays set, further status
    // changes do not reload again.
    if (serverError && !previousServerError) return ReloadServers;
    const int disconnected = int(VpnStatus::disconnected);
    if (previousStatus != disconnected && status == disconnected && selectedIsWhiteList)
        return SelectQuickConnect;
    return NoReaction;
}

QCoro::QmlTask ServerListFlow::startReaction(int reaction) {
    return QCoro::QmlTask(reactOrLog(reaction));
}

QCoro::Task<> ServerListFlow::connectServer(ServerCubit& servers, VpnCubit& vpn,
                                            std::optional<ServerModel> server,
                                            bool isQuickConnect) {
    servers.resetSearch();
    if (isQuickConnect) {
        co_await servers.selectQuickConnect();
    } else {
        // This is nullopt when the QML value held no ServerModel, and it is passed on as it is.
        // The local lives in the coroutine frame until selectServer has finished.
        const std::optional<ServerModel> chosen = std::move(server);
        co_await servers.selectServer(chosen);
    }
    // Connecting waits for the selection to finish, so it works with the new choice. If selecting
    // throws, this line is not reached and the current connection is left as it was.
    co_await vpn.connect();
}

QCoro::QmlTask ServerListFlow::startConnectServer(const QVariant& server, bool isQuickConnect) {
    return QCoro::QmlTask(connectOrLog(serverFrom(server), isQuickConnect));
}

void ServerListFlow::askForUnavailableServer(const QVariant& server) {
    const std::optional<ServerModel> chosen = serverFrom(server);
    if (!chosen) return;
    sl.get<ServerCubit>().setUnavailableServerForPopup(*chosen);
}

std::optional<SubscriptionPlanModel> ServerListFlow::planToSelect(const PurchaseState& purchase,
                                                                  PlanCallbackType type) {
    // The pointer is null when there is no 365-day group. The plan found is returned as a copy, so
    // the result does not depend on the purchase state staying alive.
    const QList<SubscriptionPlanModel>* yearly = purchase.plansOf(365);
    if (!yearly) return std::nullopt;
    for (const SubscriptionPlanModel& plan : *yearly)
        if (plan.type() == type) return plan;
    return std::nullopt;
}

// A type that no yearly plan has still opens the pages, only without a preselected plan. An
// exception is logged and answered with an empty route.
QString ServerListFlow::goToPlansFor(int type) {
    try {
        const std::optional<SubscriptionPlanModel> plan =
            planToSelect(sl.get<PurchaseCubit>().state(), PlanCallbackType(type));
        return PlatformService::goToSubscription(false, plan);
    } catch (...) {
        logError(QStringLiteral("server_extended_list_popup error: ") + describeCurrentException());
    }
    return QString();
}

QString ServerListFlow::localizedName(const QVariant& server, const QString& language) {
    const std::optional<ServerModel> value = serverFrom(server);
    return value ? value->getLocalizedName(language) : QString();
}

IconImage ServerListFlow::iconOf(const QVariant& server) {
    const std::optional<ServerModel> value = serverFrom(server);
    return ImageHelper::buildIcon(value ? value->icon : QString());
}

#include "moc_server_list_flow.cpp"
