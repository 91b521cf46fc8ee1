#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "data/models/model_enums.h"
#include "data/models/server_model.h"
#include "data/models/subscription_plan_model.h"
#include "core/utils/services/image_helper.h"

struct PurchaseState;
struct ServerState;
class ServerCubit;
class VpnCubit;

// What the server list shows for a ServerState, how it reacts to the connection, and the work
// behind a server row and the server popups.
class ServerListFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The parts of the list, top to bottom.
    struct Layout {
        bool placeholders = false;  // placeholder rows instead of everything else
        bool quickConnect = false;  // the quick-connect row for the best server
        bool specialSection = false;
        bool locationsSection = false;
        // Servers are listed but the search and the plan filter leave no row to show: said in
        // place of the rows.
        bool noMatch = false;

        bool operator==(const Layout&) const = default;
    };

    // What the list does when the connection's state changes.
    enum Reaction { NoReaction, ReloadServers, SelectQuickConnect };
    Q_ENUM(Reaction)

    explicit ServerListFlow(QObject* parent = nullptr) : QObject(parent) {}

    // Placeholders while no server is listed (loading, failed); once servers are listed, a word
    // that nothing matches when the search and the filter leave no row to show. The
    // quick-connect row only with every plan kind shown and no search, the special section only
    // with every plan kind shown, the locations section only with regular servers matching.
    static Layout layoutFor(const ServerState& state);
    // {placeholders, quickConnect, specialSection, locationsSection, noMatch} for a ServerState
    // value.
    Q_INVOKABLE QVariantMap layout(const QVariant& state) const;

    // A rising server error reloads the list; a connection that ends (from anything but
    // disconnected to disconnected) while the white-list server is selected returns the
    // selection to quick connect. The reload wins when both happen at once.
    static Reaction vpnReaction(int previousStatus, int status, bool previousServerError,
                                bool serverError, bool selectedIsWhiteList);
    Q_INVOKABLE int reactionTo(int previousStatus, int status, bool previousServerError,
                               bool serverError, bool selectedIsWhiteList) const {
        return vpnReaction(previousStatus, status, previousServerError, serverError,
                           selectedIsWhiteList);
    }
    // Carries a reaction out on the locator's holders.
    Q_INVOKABLE QCoro::QmlTask startReaction(int reaction);

    // A row's connect: clears the search, selects the row's server (or quick connect) and
    // connects; with a connection up the engine reconnects to the new choice.
    static QCoro::Task<> connectServer(ServerCubit& servers, VpnCubit& vpn,
                                       std::optional<ServerModel> server, bool isQuickConnect);
    Q_INVOKABLE QCoro::QmlTask startConnectServer(const QVariant& server, bool isQuickConnect);
    // A row of a server the plan does not cover: the home screen opens the offer popup for it.
    Q_INVOKABLE void askForUnavailableServer(const QVariant& server);

    // The plan "Select tariff" preselects: the first plan of the 365-day group of that kind;
    // none without that group or such a plan.
    static std::optional<SubscriptionPlanModel> planToSelect(const PurchaseState& purchase,
                                                             PlanCallbackType type);
    // Opens the subscription pages with that plan preselected (when there is one); answers the
    // route it went to.
    Q_INVOKABLE QString goToPlansFor(int type);

    // The name a row shows in the current language.
    Q_INVOKABLE static QString localizedName(const QVariant& server, const QString& language);
    // What a row draws for the server's own picture (see ImageHelper::buildIcon); the globe for
    // anything but a server.
    Q_INVOKABLE static IconImage iconOf(const QVariant& server);
};
