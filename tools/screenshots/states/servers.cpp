// The server list pane with and without a search, with each plan filter, with placeholders and
// while connected; the white-list limit pane; the offer popup of a premium and of a legend server;
// the conflicting-software popup with a drawn icon.
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QVariant>

#include "await_task.h"
#include "core/config/di/service_locator.h"
#include "data/models/traffic_info_model.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/vpn/inspectors/windows_app.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

// Stages the data behind the shots of the server list, the white-list limit, the server offer and
// the conflicting-software popup. Each group at the end of a section pairs a page or popup name
// with named cases, whose functions seed the shared cubits taken from the service locator. The
// list cases, apart from the empty one, begin with freshList, so a search, filter or connection
// has to be staged after it. Cubit state may lag behind a call, so the stagings poll it here for
// up to three seconds and then go on without reporting a timeout.
void waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(3000);
    // The condition is tested first, so a state already reached costs no wait. Events are
    // processed between tests because a plain sleep would hold up the work on this thread being
    // waited for.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The local backend's servers, every plan kind shown, no search, disconnected.
void freshList() {
    ServerCubit& servers = sl.get<ServerCubit>();
    // Search and filter are cleared before the load, so that searchFor and filterBy start from the
    // whole list.
    servers.setSearchText(QString());
    servers.selectPlanType(PlanCallbackType::simple);
    testsupport::awaitTask(servers.getServers());
    waitUntil([&] { return servers.state().queryText.isEmpty(); });
    VpnCubit& vpn = sl.get<VpnCubit>();
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::disconnected}));
}

// Asked while a case is being staged, so the search text follows the language in use at that
// moment.
bool isRussian() {
    return sl.get<LanguageCubit>().state().languageCode == u"ru";
}

void searchFor(const QString& text) {
    freshList();
    ServerCubit& servers = sl.get<ServerCubit>();
    servers.setSearchText(text);
    // The state holds the normalised query: "  GER " is awaited as "ger". Comparing with the raw
    // text would run into the deadline.
    waitUntil([&] { return servers.state().queryText == text.trimmed().toLower(); });
}

void filterBy(PlanCallbackType type) {
    freshList();
    ServerCubit& servers = sl.get<ServerCubit>();
    servers.selectPlanType(type);
    // A short list is the sign that the filter has been applied. This needs at least four regular
    // servers before filtering and at most three after it; otherwise the wait ends too early or
    // lasts the full three seconds.
    waitUntil([&] { return servers.state().filteredServers.regularServers.size() < 4; });
}

void withWhiteListTraffic() {
    freshList();
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    TrafficInfoModel traffic;
    // Nothing computes the fraction from the two texts, so change them together: 2.5 of 10 is
    // 0.25.
    traffic.trafficLimit = QStringLiteral("10");
    traffic.usedTraffic = QStringLiteral("2.5");
    traffic.availableFraction = 0.25;
    traffic.isLimited = true;
    info.seed(info.state().copyWith({.whiteListTrafficInfo = traffic}));
}

void connectedSearch() {
    searchFor(isRussian() ? QStringLiteral("н") : QStringLiteral("n"));
    VpnCubit& vpn = sl.get<VpnCubit>();
    // Seeded last, because searchFor goes through freshList, which sets the connection to
    // disconnected.
    vpn.seed(vpn.state().copyWith({.status = VpnStatus::connected}));
}

// Defined above the groups that copy it, since objects at namespace scope are initialised in the
// order they stand in the file.
const QString kHome = QStringLiteral("/home");

const screenshots::ShotStates serverList(
    "ServerListContainer",
    {{"all", {}, withWhiteListTraffic, {}, kHome},
     // Names are searched in the shown language; blanks and capitals do not count.
     {"search",
      {},
      [] { searchFor(isRussian() ? QStringLiteral("  ГЕР ") : QStringLiteral("  GER ")); },
      {},
      kHome},
     // The white-list server's shown name (whatever the backend calls it).
     {"search_special_only",
      {},
      [] { searchFor(isRussian() ? QStringLiteral("швейц") : QStringLiteral("switz")); },
      {},
      kHome},
     {"search_nothing", {}, [] { searchFor(QStringLiteral("zzz")); }, {}, kHome},
     {"filter_premium", {}, [] { filterBy(PlanCallbackType::premium); }, {}, kHome},
     {"filter_legend", {}, [] { filterBy(PlanCallbackType::legend); }, {}, kHome},
     {"empty", {}, [] { sl.get<ServerCubit>().seed(ServerState{}); }, {}, kHome},
     {"connected_search", {}, connectedSearch, {}, kHome}});

// The used-up allowance, with or without the date of its renewal.
void usedUpTraffic(bool withReset) {
    SubscriptionInfoCubit& info = sl.get<SubscriptionInfoCubit>();
    TrafficInfoModel traffic;
    traffic.trafficLimit = QStringLiteral("10");
    traffic.usedTraffic = QStringLiteral("0");
    // Without a renewal the field stays unset, which is the only difference between the two cases.
    if (withReset) traffic.resetTime = screenshots::dateInDays(16);
    traffic.isLimited = true;
    traffic.isLimitExceeded = true;
    info.seed(info.state().copyWith({.trafficInfo = traffic}));
}

const screenshots::ShotStates whiteListLimit(
    PopupNames::kWhiteListTrafficLimitReachedPopup,
    {{"renewal", {}, [] { usedUpTraffic(true); }, {}, kHome},
     {"no_renewal", {}, [] { usedUpTraffic(false); }, {}, kHome}});

// A server as the offer popup gets it, with a plain striped flag drawn here as its icon.
QVariant offeredServer(const QString& name, PlanCallbackType type) {
    static const QByteArray flag =
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 60 40'>"
        "<rect width='60' height='40' fill='#1f4fa3'/>"
        "<rect y='13' width='60' height='14' fill='#ffffff'/>"
        "<rect x='24' width='12' height='40' fill='#d62828'/></svg>";
    ServerModel server;
    server.name = name;
    server.type = type;
    server.isAvailable = false;
    // The icon travels as base64 text, which is pure ASCII, so the Latin-1 conversion loses
    // nothing.
    server.icon = QString::fromLatin1(flag.toBase64());
    return QVariant::fromValue(server);
}

// The plan type is given twice, as a number for the popup and inside the server, and the two have
// to agree.
const screenshots::ShotStates extendedList(
    PopupNames::kServerExtendedListPopup,
    {{"premium",
      {{QStringLiteral("type"), int(PlanCallbackType::premium)},
       {QStringLiteral("server"),
        offeredServer(QStringLiteral("Finland"), PlanCallbackType::premium)}},
      {}},
     {"legend",
      {{QStringLiteral("type"), int(PlanCallbackType::legend)},
       {QStringLiteral("server"), offeredServer(QStringLiteral("USA"), PlanCallbackType::legend)}},
      {}}});

QByteArray drawnIcon() {
    QImage picture(64, 64, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the corners outside the rounded square need this fill.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x2e, 0x7d, 0x32));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(20, 14, 24, 24));
    // The bar starts at 34, above the circle's lower edge at 38, so the two join into one keyhole
    // shape centred on x = 32.
    painter.drawRect(QRectF(28, 34, 8, 18));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to take it from.
    picture.save(&buffer, "PNG");
    return png;
}

QVariant conflictingApp() {
    WindowsApp app;
    app.name = QStringLiteral("OpenVPN GUI");
    app.exe = QStringLiteral("openvpn-gui.exe");
    app.icon = drawnIcon();
    return QVariant::fromValue(app);
}

// The icon is drawn while this object is initialised, before main runs. Shapes on a QImage work
// that early, but text would need a running QGuiApplication.
const screenshots::ShotStates conflicting(
    PopupNames::kConflictingSoftwarePopup,
    {{"with_icon", {{QStringLiteral("app"), conflictingApp()}}, {}}});

}  // namespace
