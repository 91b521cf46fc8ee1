// States of the split-tunnel page (each column empty and filled, a search, the proxy outbound,
// the restart notice) and of its popups: adding a website (typing, busy, each refusal), adding
// applications (loading, the list with ticks, a search, all added) and every delete kind.

#include <QBuffer>
#include <algorithm>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QQuickItem>

#include "core/config/di/service_locator.h"
#include "dev_backend.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/screens/exceptions/exceptions_view.h"
#include "shot_states.h"
#include "presentation/router/popup_names.h"

namespace {

using screenshots::ShotState;

// A rounded application icon of one colour with a white mark (no text: the states are built
// before the application exists), as PNG bytes.
QByteArray iconBytes(QColor colour, int mark) {
    QImage image(48, 48, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so it is cleared first; the corners outside the
    // rounded square then stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 10, 10);
    painter.setBrush(Qt::white);
    // The remainder picks the shape: 0 a circle, 1 a triangle pointing right, anything else a
    // rectangle. A mark of 3 gives the circle again.
    switch (mark % 3) {
        case 0:
            painter.drawEllipse(QRectF(14, 14, 20, 20));
            break;
        case 1:
            painter.drawPolygon(QPolygonF({QPointF(17, 13), QPointF(35, 24), QPointF(17, 35)}));
            break;
        default:
            painter.drawRect(QRectF(13, 17, 22, 14));
    }
    // Painting is ended by hand because the painter is still in scope while the image is encoded
    // below.
    painter.end();
    QByteArray bytes;
    // The buffer writes straight into the byte array, which therefore has to be declared before it
    // and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Fields not set here keep the model's defaults. The outbound is direct unless given, so the
// entries of runningApps() are all direct until copied with another one.
AppExceptionModel app(const QString& name, const QString& identifier, QByteArray icon,
                      ExceptionOutboundType outbound = ExceptionOutboundType::direct) {
    AppExceptionModel model;
    model.name = name;
    model.appIdentifier = identifier;
    model.outbound = outbound;
    model.iconBytes = std::move(icon);
    return model;
}

DomainExceptionModel domain(qint64 id, const QString& name, ExceptionOutboundType outbound) {
    DomainExceptionModel model;
    model.id = id;
    model.name = name;
    model.outbound = outbound;
    return model;
}

// Short names for the sample data. They stand above the tables because namespace-scope objects in
// one file are initialised in the order they are defined, and the tables use them while being
// built.
const auto direct = ExceptionOutboundType::direct;
const auto proxy = ExceptionOutboundType::proxy;

// The order matters: other states pick entries by index, such as 0 for Browser, 1 for Game
// Launcher, 3 for Old Tool and 4 for Torrent Client. Add new entries at the end, or adjust those
// indexes. Each call draws the icons afresh.
QList<AppExceptionModel> runningApps() {
    return {
        app(QStringLiteral("Browser"), QStringLiteral("browser.exe"),
            iconBytes(QColor(0x2d, 0x7f, 0xe0), 0)),
        app(QStringLiteral("Game Launcher"), QStringLiteral("launcher.exe"),
            iconBytes(QColor(0x4c, 0xaf, 0x50), 1)),
        app(QStringLiteral("Mail"), QStringLiteral("mail.exe"),
            iconBytes(QColor(0xf5, 0x9e, 0x0b), 2)),
        // Bytes that are no picture: the fallback icon.
        app(QStringLiteral("Old Tool"), QStringLiteral("oldtool.exe"), QByteArray("not a png")),
        app(QStringLiteral("Torrent Client"), QStringLiteral("torrent.exe"),
            iconBytes(QColor(0x8e, 0x44, 0xad), 0)),
        app(QStringLiteral("Video Player"), QStringLiteral("player.exe"),
            iconBytes(QColor(0xe5, 0x39, 0x35), 1)),
    };
}

// The lists of both outbounds, all filled; `selected` is the outbound shown.
ExceptionsState filled(ExceptionOutboundType selected = direct) {
    ExceptionsState state;
    state.selectedOutbound = selected;
    // The ids differ across both outbounds (1, 2, 101 and 102 here, 3 in the proxy list). Three of
    // these four names contain "example", which is what the page's search state looks for, and the
    // first is also the one the delete popup is given.
    state.directDomainList = {domain(1, QStringLiteral("bank.example.ru"), direct),
                              domain(2, QStringLiteral("gosuslugi.ru"), direct),
                              domain(101, QStringLiteral("mail.example.com"), direct),
                              domain(102, QStringLiteral("shop.example.org"), direct)};
    state.proxyDomainList = {domain(3, QStringLiteral("youtube.com"), proxy)};
    const QList<AppExceptionModel> running = runningApps();
    // All six applications go in as the running ones, and the two lists below take copies of some
    // of them with the outbound set. Old Tool, whose bytes are no picture, is among the direct
    // ones, so the page has a row for the fallback icon too.
    state.defaultAppList = running;
    state.directAppList = {running[1].copyWith(direct), running[3].copyWith(direct)};
    state.proxyAppList = {running[4].copyWith(proxy)};
    return state;
}

// Takes a function that makes the state rather than the state itself, so the sample is built when
// the stage runs and not while the tables are being initialised. The returned closure seeds both
// the exceptions and the VPN cubit.
std::function<void()> stage(std::function<ExceptionsState()> make, bool reconnect = false) {
    return [make, reconnect] {
        sl.get<ExceptionsCubit>().seed(make());
        // An earlier state may have left a search text in the shared cubit, as the application
        // popup's search does. A state that wants one must set it after this stage has run.
        sl.get<ExceptionsCubit>().setSearchText(QString());
        VpnCubit& vpn = sl.get<VpnCubit>();
        // Works on a copy of the current VPN state, so that only the two fields below change.
        VpnState vpnState = vpn.state();
        // Both fields are written whether or not a reconnect is wanted; otherwise the connected
        // state of the restart notice would last into later shots.
        vpnState.status = reconnect ? VpnStatus::connected : VpnStatus::disconnected;
        vpnState.shouldReconnect = reconnect;
        vpn.seed(vpnState);
    };
}

// Only the exception lists are empty; the running applications are still there, as they do not
// depend on what has been added.
ExceptionsState empty() {
    ExceptionsState state;
    state.defaultAppList = runningApps();
    return state;
}

// Types a search into the column of websites (true) or applications; the other column's field
// is cleared. The page outlives a shot, so a search typed for one shot would stay in the next.
std::function<void(QQuickItem*)> search(bool websites, const QString& text) {
    return [websites, text](QQuickItem* shown) {
        // Both columns are visited on each call. With websites false and "zzz", the applications
        // get "zzz" and the websites an empty text; with an empty text both branches clear their
        // field, which is how noSearch works.
        for (ExceptionColumn* column : shown->findChildren<ExceptionColumn*>())
            column->setSearchText(column->isWebsites() == websites ? text : QString());
    };
}

// Both search fields empty.
const std::function<void(QQuickItem*)> noSearch = search(true, QString());

// The rows copy noSearch while this table is being built, so its definition must stay above. Rows
// without a search of their own pass it, to undo what an earlier row typed.
const screenshots::ShotStates screen(
    QStringLiteral("ExceptionsScreen"),
    {
        {"empty", {}, stage(empty), noSearch},
        {"filled", {}, stage([] { return filled(); }), noSearch},
        {"proxy", {}, stage([] { return filled(proxy); }), noSearch},
        {"websites_filled_apps_empty",
         {},
         stage([] {
             // Starts from the filled sample and clears just the direct applications. Direct is
             // also the outbound shown, so the applications column is empty beside four websites.
             ExceptionsState state = filled();
             state.directAppList.clear();
             return state;
         }),
         noSearch},
        {"apps_filled_websites_empty",
         {},
         stage([] {
             // The mirror case: the direct websites go, and the two direct applications stay.
             ExceptionsState state = filled();
             state.directDomainList.clear();
             return state;
         }),
         noSearch},
        {"search", {}, stage([] { return filled(); }), search(true, QStringLiteral("  EXAMPLE "))},
        {"search_no_match",
         {},
         stage([] { return filled(); }),
         search(false, QStringLiteral("zzz"))},
        {"reconnect_hint", {}, stage([] { return filled(); }, true), noSearch},
    });

// The page behind a popup is laid out as in its own shot: both columns side by side, each with
// its title, and the delete icons of a column's rows one above another inside it. (The popup
// covers the inner halves of both columns, so a shot alone does not tell the columns apart.)
QString pageBehindAsItsOwn(QQuickItem* window) {
    // Faults are gathered instead of stopping at the first, so one failed shot reports everything
    // that is wrong with the page.
    QStringList wrong;
    // Right edge of the websites column, filled in by the first pass of the loop and compared in
    // the second. The websites must therefore stay first in the list of names.
    qreal websitesRight = 0;
    for (const QString& name : {QStringLiteral("websitesSection"), QStringLiteral("appsSection")}) {
        const QList<QQuickItem*> sections = screenshots::visibleItems(window, name);
        // Without exactly one visible section there is nothing definite to measure, so the count
        // is reported and the other checks for that name are skipped.
        if (sections.size() != 1) {
            wrong << QStringLiteral("%1 is shown %2 times").arg(name).arg(sections.size());
            continue;
        }
        QQuickItem* section = sections.first();
        // Sections and icons have different parents, so their rectangles are compared in scene
        // coordinates.
        const QRectF span = section->mapRectToScene(section->boundingRect());
        if (name == u"websitesSection")
            websitesRight = span.right();
        else if (span.left() < websitesRight)
            wrong << QStringLiteral("appsSection overlaps websitesSection");
        if (screenshots::visibleItems(section, QStringLiteral("exceptionSectionTitle")).isEmpty())
            wrong << name + QStringLiteral(" has no title");
        QList<qreal> lefts;
        for (QQuickItem* icon :
             screenshots::visibleItems(section, QStringLiteral("listTileButtonIcon"))) {
            const QRectF at = icon->mapRectToScene(icon->boundingRect());
            // The whole icon has to lie within the section; one that sticks out partly is reported
            // as well.
            if (!span.contains(at)) wrong << name + QStringLiteral(" has a delete icon outside it");
            lefts << at.left();
        }
        // The empty case is tested first because the largest and smallest values below are
        // dereferenced, which needs at least one element. Left edges may differ by up to half a
        // unit: 300.0 and 300.4 pass, 300 and 301 do not.
        if (lefts.isEmpty())
            wrong << name + QStringLiteral(" shows no rows");
        else if (*std::max_element(lefts.begin(), lefts.end()) -
                     *std::min_element(lefts.begin(), lefts.end()) >
                 0.5)
            wrong << name + QStringLiteral("'s delete icons are not one above another");
    }
    // With no faults the joined text is empty, which is the result for a page that is as it should
    // be.
    return wrong.join(QStringLiteral("; "));
}

// `states` with the check of the page behind.
QList<ShotState> overThePage(QList<ShotState> states) {
    // Replaces any check a state already has. The check wants rows in both columns, so a state
    // wrapped here must leave the shown outbound with at least one website and one application.
    for (ShotState& state : states) state.check = pageBehindAsItsOwn;
    return states;
}

// Types `text` into the add-website popup and presses Add.
std::function<void(QQuickItem*)> typeAndAdd(const QString& text, int waitMs = 300) {
    // The text is set through the popup's property instead of by key presses. The pause after
    // pressing Add leaves time for the outcome to appear: 300 ms by default, 50 to catch the popup
    // while busy, 800 for the closed connection.
    return [text, waitMs](QQuickItem* shown) {
        shown->setProperty("domainText", text);
        screenshots::press(shown, QStringLiteral("addDomainButton"));
        screenshots::pause(waitMs);
    };
}

const screenshots::ShotStates addDomain(
    PopupNames::kAddDomainExceptionPopup,
    overThePage({
        {"empty", {}, stage([] { return filled(); })},
        {"typed",
         {},
         stage([] { return filled(); }),
         [](QQuickItem* shown) {
             // Sets the text without pressing Add, so nothing is submitted.
             shown->setProperty("domainText", QStringLiteral("news.example.com"));
         }},
        {"loading",
         {},
         [] {
             stage([] { return filled(); })();
             // The stall has to be in place before Add is pressed in the next step, or the reply
             // could arrive and end the busy look before the shot.
             screenshots::backend()->setStall(QStringLiteral("/app/routing/domains/{user}"));
         },
         typeAndAdd(QStringLiteral("news.example.com"), 50)},
        // The local backend already holds this domain for every account.
        {"already_added",
         {},
         [] {
             // The filled lists already hold bank.example.ru; the text typed for this state is the
             // same name with capitals and a trailing space.
             stage([] { return filled(); })();
             // As the backend refuses a domain the account has (earlier shots may have
             // deleted the local backend's own rules).
             const QString en = ExceptionsView::kDomainExistsDetail;
             // The view's own constants are used for the English and Russian wording, so the reply
             // stays in step with the texts the view declares.
             screenshots::backend()->setReply(
                 QStringLiteral("POST"), QStringLiteral("/app/routing/domains/{user}"),
                 devbackend::Reply::json(
                     QJsonObject{{QStringLiteral("detail"), en},
                                 {QStringLiteral("translations"),
                                  QJsonObject{{QStringLiteral("en"), en},
                                              {QStringLiteral("ru"),
                                               ExceptionsView::kDomainExistsDetailRu}}}},
                     400));
         },
         typeAndAdd(QStringLiteral("Bank.Example.ru "))},
        // A name the app lets through that the backend does not take as a domain (a single
        // label, no top-level domain).
        {"invalid_format",
         {},
         [] {
             stage([] { return filled(); })();
             // Same route and method as the duplicate above, but with status 422 in place of 400
             // and a detail that has no translations beside it.
             screenshots::backend()->setReply(
                 QStringLiteral("POST"), QStringLiteral("/app/routing/domains/{user}"),
                 devbackend::Reply::json(
                     QJsonObject{{QStringLiteral("detail"), QStringLiteral("Invalid domain")}},
                     422));
         },
         typeAndAdd(QStringLiteral("intranet"))},
        // Refused before it is sent.
        {"not_a_domain",
         {},
         stage([] { return filled(); }),
         typeAndAdd(QStringLiteral("bad_name.example/path"))},
        {"network_error",
         {},
         [] {
             stage([] { return filled(); })();
             devbackend::DevBackend* backend = screenshots::backend();
             // Every port is switched, since a request sent to one left working would still get an
             // answer. This comes after seeding and before Add is pressed.
             for (quint16 port : backend->ports())
                 backend->setPortMode(port, devbackend::DevBackend::PortMode::closeConnection);
         },
         typeAndAdd(QStringLiteral("news.example.com"), 800)},
    }));

const screenshots::ShotStates addApps(PopupNames::kAddServiceExceptionsPopup,
                                      overThePage({
                                          {"loading",
                                           {},
                                           [] {
                                               ExceptionsState state = filled();
                                               // The sample lists stay filled while the loading
                                               // flag is set, so the page behind the popup still
                                               // has the rows its check asks for.
                                               state.isLoadingDefaultLists = true;
                                               stage([state] { return state; })();
                                           }},
                                          {"list",
                                           {},
                                           [] {
                                               ExceptionsState state = filled();
                                               // Marks Browser as picked. It is in neither the
                                               // direct nor the proxy list of the filled sample, so
                                               // it is still an application that can be added.
                                               state.addedApps = {state.defaultAppList[0]};
                                               stage([state] { return state; })();
                                           }},
                                          {"search",
                                           {},
                                           [] {
                                               // Staging comes first because it clears the search
                                               // text. Of the six names only Video Player contains
                                               // "play", and it does so in other letter case than
                                               // the text searched for.
                                               stage([] { return filled(); })();
                                               sl.get<ExceptionsCubit>().setSearchText(
                                                   QStringLiteral("PLAY"));
                                           }},
                                          {"all_added",
                                           {},
                                           [] {
                                               ExceptionsState state = filled();
                                               // The direct list becomes all six running
                                               // applications, which leaves none to add. They need
                                               // no copy with another outbound, being direct
                                               // already.
                                               state.directAppList = state.defaultAppList;
                                               stage([state] { return state; })();
                                           }},
                                      }));

// The item is put in only when one was given, since a default QVariant is not valid. The kinds
// that delete everything thus get a map with the type alone.
QVariantMap deleteArgs(const QString& type, QVariant item = {}) {
    QVariantMap args{{QStringLiteral("type"), type}};
    if (item.isValid()) args.insert(QStringLiteral("item"), item);
    return args;
}

// The website and application rows share one type and differ in the model carried as the item.
// These arguments are built along with the table, unlike the states, so the application's icon is
// drawn at that time.
const screenshots::ShotStates deletePopup(
    PopupNames::kDeleteExceptionPopup,
    overThePage({
        {"website",
         deleteArgs(QStringLiteral("deleteException"),
                    QVariant::fromValue(domain(1, QStringLiteral("bank.example.ru"), direct))),
         stage([] { return filled(); })},
        {"app",
         deleteArgs(QStringLiteral("deleteException"), QVariant::fromValue(runningApps()[1])),
         stage([] { return filled(); })},
        {"all_domains", deleteArgs(QStringLiteral("deleteAllDomains")),
         stage([] { return filled(); })},
        {"all_services_and_apps", deleteArgs(QStringLiteral("deleteAllServicesAndApps")),
         stage([] { return filled(); })},
        {"all_apps", deleteArgs(QStringLiteral("deleteAllApps")), stage([] { return filled(); })},
        {"loading", deleteArgs(QStringLiteral("deleteAllDomains")),
         [] {
             stage([] { return filled(); })();
             // Holds the request that clears the websites, matching the deleteAllDomains type of
             // this row; it must be set before the confirm button is pressed below.
             screenshots::backend()->setStall(
                 QStringLiteral("/app/routing/domains/{user}/{outbound}/clear"));
         },
         [](QQuickItem* shown) {
             // The short pause lets the popup turn busy after the press, and the stalled reply
             // keeps it so for the shot.
             screenshots::press(shown, QStringLiteral("confirmDeleteExceptionButton"));
             screenshots::pause(50);
         }},
    }));

}  // namespace
