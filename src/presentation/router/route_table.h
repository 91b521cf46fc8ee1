#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

// One branch of the shell: a page inside the desktop frame, kept while another branch shows.
// Only the first four have a button in the top row; the rest are reached by their path.
struct NavigationItem {
    int index = 0;
    QString path;
    QString screen;
    QString icon;           // empty: no button icon
    bool hasBadge = false;  // the unread-messages badge, drawn over the button

    // The path, a blank and the screen's name.
    QString toString() const;
    bool operator==(const NavigationItem&) const = default;
};

// A route of the table: a path pattern (":name" matches one segment) and the view it shows.
struct RouteDefinition {
    QString path;
    QString view;          // empty for the redirect route
    int branch = -1;       // the shell branch, or -1 for a full-window route
    bool instant = false;  // shown and closed without a transition
    bool redirect = false;
};

// A location resolved against the table.
struct RouteMatch {
    RouteDefinition route;
    QVariantMap parameters;  // path parameters by name, decoded
};

namespace route_table {

inline constexpr auto kInitialLocation = "/splash";
// The view of a location without a route.
inline constexpr auto kErrorView = "SplashScreen";
// The page at the bottom of a stack that starts on the redirect route before any page exists.
inline constexpr auto kRedirectFallback = "/splash";

// The nine branches, in order; a new list on every call.
QList<NavigationItem> getNavigationItems();
// The first four branches have a button in the top row.
inline constexpr int kTopRowBranches = 4;
inline bool isTopRowBranch(int branch) {
    return branch >= 0 && branch < kTopRowBranches;
}
// The shell's branch routes first, then the plain routes in table order.
const QList<RouteDefinition>& routes();
// The first route whose pattern matches the location's path (a query or fragment is ignored);
// none when nothing matches.
std::optional<RouteMatch> match(const QString& location);

}  // namespace route_table
