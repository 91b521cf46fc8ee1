/*
 * Holds the app's routes and resolves a location to one of them. The navigation items supply the
 * branch routes, the plain routes follow, and the list is built once and shared. A lookup cuts off
 * the query and fragment, splits the path at slashes and tries the patterns in table order, so the
 * first fit wins.
 */
#include "presentation/router/route_table.h"

#include <QUrl>

QString NavigationItem::toString() const {
    return path + u' ' + screen;
}

QList<NavigationItem> route_table::getNavigationItems() {
    return {
        {0, QStringLiteral("/home"), QStringLiteral("HomeScreen"),
         QStringLiteral("assets/icons/shield.svg")},
        {1, QStringLiteral("/exceptions"), QStringLiteral("ExceptionsScreen"),
         QStringLiteral("assets/icons/exceptions.svg")},
        {2, QStringLiteral("/settings"), QStringLiteral("SettingsScreen"),
         QStringLiteral("assets/icons/settings.svg"), true},
        {3, QStringLiteral("/subscription_desktop"), QStringLiteral("SubscriptionScreenDesktop"),
         QStringLiteral("assets/icons/account.svg")},
        {4, QStringLiteral("/subscription"), QStringLiteral("SubscriptionScreen")},
        {5, QStringLiteral("/subscription_manage"), QStringLiteral("SubscriptionManageScreen")},
        {6, QStringLiteral("/auth"), QStringLiteral("AuthScreen")},
        {7, QStringLiteral("/quests"), QStringLiteral("QuestsScreen")},
        {8, QStringLiteral("/white_list_traffic"), QStringLiteral("TrafficScreen")},
    };
}

const QList<RouteDefinition>& route_table::routes() {
    static const QList<RouteDefinition> table = [] {
        QList<RouteDefinition> list;
        // The item's index becomes the route's branch, which ties a matched route back to its
        // navigation item.
        for (const NavigationItem& item : getNavigationItems())
            list.append({item.path, item.screen, item.index});
        // Branch -1 marks these as full-window routes outside the shell.
        const auto plain = [&list](const char* path, const char* view, bool instant = false) {
            list.append({QString::fromLatin1(path), QString::fromLatin1(view), -1, instant});
        };
        plain("/splash", "SplashScreen");
        plain("/onboarding", "OnboardingScreen");
        plain("/promocode", "PromocodeScreen");
        plain("/dns", "DnsScreen");
        plain("/faq", "FaqScreen");
        plain("/support_chat", "SupportChatScreen");
        plain("/platforms", "PlatformsScreen");
        plain("/story/:id", "StoryViewerScreen", true);
        plain("/product_details/:key", "ProductDetail");
        plain("/qr", "ScanQrScreen");
        plain("/ziraza_davud_azir", "DuvezOvazAvaziDudeZerada");
        plain("/talker", "TalkerScreen");
        plain("/webview", "WebViewScreen");
        // The view stays empty because this route only redirects; the last flag tells it apart
        // from routes with a page.
        list.append({QStringLiteral("/2MSU/:urlId"), QString(), -1, false, true});
        return list;
    }();
    return table;
}

namespace {

// Compares whole segments, so "/subscription" never matches "/subscription_desktop", and a
// trailing slash adds an empty segment that makes the counts differ.
std::optional<QVariantMap> matchPattern(const QStringList& pattern, const QStringList& segments) {
    if (pattern.size() != segments.size()) return std::nullopt;
    QVariantMap parameters;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& part = pattern[i];
        if (part.startsWith(u':')) {
            // A parameter needs a value: "/story/" does not match "/story/:id".
            if (segments[i].isEmpty()) return std::nullopt;
            // Decoding comes after the split, so an encoded slash stays inside its segment:
            // "a%2Fb" gives "a/b".
            parameters.insert(part.mid(1), QUrl::fromPercentEncoding(segments[i].toUtf8()));
        } else if (part != segments[i]) {
            return std::nullopt;
        }
    }
    return parameters;
}

}  // namespace

std::optional<RouteMatch> route_table::match(const QString& location) {
    QString path = location;
    const qsizetype end = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0) path.truncate(end);
    if (!path.startsWith(u'/')) return std::nullopt;
    // For "/story/42?x=1" the segments are "story" and "42", which match "/story/:id" with id =
    // "42".
    const QStringList segments = path.mid(1).split(u'/');
    for (const RouteDefinition& route : routes()) {
        const QStringList pattern = route.path.mid(1).split(u'/');
        if (std::optional<QVariantMap> parameters = matchPattern(pattern, segments))
            return RouteMatch{route, *parameters};
    }
    return std::nullopt;
}
