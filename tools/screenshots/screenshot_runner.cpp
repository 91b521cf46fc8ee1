/*
 * Plans a list of shots from the route table, the view table and the bundled sheets, then starts
 * the app once in a QQuickView and takes a picture of each target in each theme and language.
 * run() drives this: it filters the plan, lets the start-up popups pass and captures the state of
 * the app's holders; for each shot it then restores that state, stages and shows the target, waits
 * until loading ends, checks the result and saves a PNG. Problems in the plan end the run before
 * the app starts. Later ones are collected under the name of the current shot, through a recorder
 * that the Qt message handler reaches by a global pointer, and the loop goes on.
 */
#include "screenshot_runner.h"

#include "cut_check.h"
#include "shot_states.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "app_harness.h"
#include "core/config/di/service_locator.h"
#include "core/config/http/http_client.h"
#include "core/config/theme/theme_app.h"
#include "core/config/window/window_app.h"
#include "core/utils/services/popup_requester.h"
#include "presentation/bloc/adaptive_screen/adaptive_screen_cubit.h"
#include "presentation/bloc/app/app_cubit.h"
#include "presentation/bloc/app_launch/app_launch_cubit.h"
#include "presentation/bloc/auth/auth_cubit.h"
#include "presentation/bloc/autostart_cubit/autostart_cubit.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/bloc/clipboard/clipboard_cubit.h"
#include "presentation/bloc/crashreport/crashreport_cubit.h"
#include "presentation/bloc/deeplink/deeplink_cubit.h"
#include "presentation/bloc/device_info/device_info_cubit.h"
#include "presentation/bloc/dns/dns_cubit.h"
#include "presentation/bloc/exceptions/exceptions_cubit.h"
#include "presentation/bloc/faq/faq_cubit.h"
#include "presentation/bloc/keyboard/keyboard_cubit.h"
#include "presentation/bloc/kill_switch/kill_switch_cubit.h"
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"
#include "presentation/bloc/network_error/network_error_cubit.h"
#include "presentation/bloc/notifications/notifications_cubit.h"
#include "presentation/bloc/onboarding/onboarding_cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "presentation/bloc/promocode/can_use_promocode_cubit.h"
#include "presentation/bloc/promocode/promocode_cubit.h"
#include "presentation/bloc/purchase/discount_timer_cubit.h"
#include "presentation/bloc/purchase/google_play_purchase_cubit.h"
#include "presentation/bloc/purchase/purchase_cubit.h"
#include "presentation/bloc/quests/quests_cubit.h"
#include "presentation/bloc/rating/rating_cubit.h"
#include "presentation/bloc/server/server_cubit.h"
#include "presentation/bloc/server_sheet/server_sheet_cubit.h"
#include "presentation/bloc/speedtest/speedtest_cubit.h"
#include "presentation/bloc/story/story_cubit.h"
#include "presentation/bloc/subaccount/subaccount_cubit.h"
#include "presentation/bloc/subscription/subscription_info_cubit.h"
#include "presentation/bloc/test_domain/test_domain_cubit.h"
#include "presentation/bloc/update/update_app_cubit.h"
#include "presentation/bloc/vpn/vpn_cubit.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/route_table.h"
#include "presentation/screens/home/home_screen_flow.h"
#include "presentation/router/popup_names.h"
#include "zodo_vpn/bloc_providers.h"

namespace screenshots {
namespace {

const QUrl kRootUrl(QStringLiteral("qrc:/qt/qml/VoveZaz/zodo_vpn/VoveZaz.qml"));
// The page below popups that name no host of their own, below the sheets and during start-up.
const QString kPopupHost = QStringLiteral("/home");
const QString kPaneHost = QStringLiteral("/settings");
// Where the tool's build bundles its sheets.
constexpr char kSheetFolder[] = ":/qt/qml/VoveZaz/screenshot_sheets";
// Loader.Status and Image.Status share these values.
constexpr int kStatusLoading = 2;
constexpr int kStatusError = 3;

// Where QML problems land while a run lasts: engine warnings and the messages of the QML and
// Qt Quick categories, each with the shot that was being taken.
struct Recorder {
    // Borrowed from the Outcome in run(), which has to outlive the recorder.
    QStringList* problems = nullptr;
    // run() changes this before each shot and once more for the shut-down. A message is filed
    // under the value at the moment it arrives, so a late one counts for the shot then being
    // taken.
    QString shot = QStringLiteral("start-up");
    QtMessageHandler previous = nullptr;

    void add(const QString& text) { problems->append(QStringLiteral("[%1] %2").arg(shot, text)); }
};
// Global because a Qt message handler is a plain function that receives no user data. It is null
// outside the life of a RecorderScope.
Recorder* g_recorder = nullptr;

// Either the category or the source file is enough. A warning of "qt.qml.binding" passes by its
// prefix and an uncategorised one from a .qml file by its ending, while "qt.network.ssl" from a
// .cpp file is left out.
bool isQmlMessage(const QMessageLogContext& context) {
    const QByteArray category(context.category ? context.category : "");
    const QByteArray file(context.file ? context.file : "");
    return category == "qml" || category == "js" || category.startsWith("qt.qml") ||
           category.startsWith("qt.quick") || category == "vove.screenshots" ||
           file.endsWith(".qml") || file.endsWith(".js");
}

// Only warnings and worse are recorded, but each message still goes on to the handler that was
// installed before, so the console output stays as it was.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_recorder && type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context))
        g_recorder->add(message);
    if (g_recorder && g_recorder->previous) g_recorder->previous(type, context, message);
}

class RecorderScope {
public:
    explicit RecorderScope(QStringList* problems) {
        m_recorder.problems = problems;
        // Set before the handler is installed, so recordMessage finds a recorder from its first
        // call. At that moment `previous` is still null, which is why recordMessage tests it.
        g_recorder = &m_recorder;
        m_recorder.previous = qInstallMessageHandler(recordMessage);
    }
    // Undone in reverse: the old handler returns first, then the pointer is cleared, both before
    // m_recorder is destroyed. Otherwise a message could reach a dead recorder.
    ~RecorderScope() {
        qInstallMessageHandler(m_recorder.previous);
        g_recorder = nullptr;
    }
    Recorder& recorder() { return m_recorder; }

private:
    Recorder m_recorder;
};

// Images from the local backend are allowed as the program allows its backend's.
class ShotHarness : public AppHarness {
public:
    ShotHarness(const QString& corePath, const std::function<void(AppEnvironment&)>& adjust)
        : AppHarness(corePath, adjust) {
        seams.allowLoopbackImages();
    }
};

// Queued calls, deferred deletes and the in-process backend's loopback traffic, until quiet.
void drainEvents() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    int quietRounds = 0;
    // Two rounds in a row without an event count as quiet. The cap of 200 rounds ends the loop
    // even when the app keeps posting events, such as a running animation, so a return does not
    // prove quiet.
    for (int round = 0; round < 200 && quietRounds < 2; ++round) {
        // Sent by hand because processEvents() leaves deferred deletes alone when no event loop is
        // running around it. Without this line, objects given to deleteLater() would pile up
        // between shots.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        quietRounds = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quietRounds + 1;
    }
}

void waitForFrame(QQuickWindow& window, int limitMs) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    // A window with nothing to draw may swap no frame, so the timer bounds the wait. Its context
    // is the loop, so a timer that has not fired goes away with the loop on return.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    // Asked for only after the signal is connected, so the requested frame cannot be missed.
    window.update();
    loop.exec();
}

// Lets the app's requests end and their answers be taken in (they arrive from the network's
// thread, so a quiet event loop alone does not mean they are in); false after `limitMs`.
bool finishTransfers(QQuickWindow& window, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (true) {
        drainEvents();
        if (HttpClient::activeTransfers() == 0) return true;
        // Tested after the count, so even a limit of 0 gets one round of events and one look at
        // the transfers.
        if (clock.elapsed() > limitMs) return false;
        // Runs the event loop for up to 20 ms instead of spinning, which gives the network's
        // answers time to arrive.
        waitForFrame(window, 20);
    }
}

QString describe(const QQuickItem* item) {
    QString text = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty()) text += QStringLiteral(" \"%1\"").arg(item->objectName());
    // An item without a `source` property gives an invalid variant and so an empty URL, and
    // nothing is added.
    const QUrl source = item->property("source").toUrl();
    if (!source.isEmpty()) text += QStringLiteral(" ") + source.toString();
    return text;
}

// Whether the items under `item` may be looked at. The web engine's view holds items of a
// library built without type information: the sanitizers report any call on them, and none of
// our loaders or images is inside.
bool mayLookInside(const QQuickItem* item) {
    return !item->inherits("QQuickWebEngineView");
}

// Loaders and images still loading, and those that failed.
void inspect(const QQuickItem* item, QStringList* loading, QStringList* failed) {
    // The classes are tested by name and read through properties because their C++ types are
    // private to Qt Quick. QQuickImageBase takes in both Image and BorderImage. Visibility is not
    // tested, so a hidden loader that is still busy also keeps settle() waiting.
    if (item->inherits("QQuickLoader") || item->inherits("QQuickImageBase")) {
        const int status = item->property("status").toInt();
        if (status == kStatusLoading) loading->append(describe(item));
        if (status == kStatusError) failed->append(describe(item));
    }
    if (!mayLookInside(item)) return;
    const QList<QQuickItem*> children = item->childItems();
    for (const QQuickItem* child : children) inspect(child, loading, failed);
}

// Waits until no loader or image is loading over a few frames; answers what failed to load,
// or the time-out.
QStringList settle(QQuickWindow& window, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    int quietChecks = 0;
    while (true) {
        drainEvents();
        QStringList loading;
        QStringList failed;
        inspect(window.contentItem(), &loading, &failed);
        // One item still loading sets the count back to zero. Checks that find quiet, quiet,
        // loading, quiet count 1, 2, 0, 1, so two more quiet ones are needed.
        quietChecks = loading.isEmpty() ? quietChecks + 1 : 0;
        // Quiet before and after two more frames.
        if (quietChecks >= 3) {
            for (QString& item : failed) item = QStringLiteral("failed to load: ") + item;
            // Holds the failures of the last check only. An item that failed earlier but has
            // loaded since is not reported.
            return failed;
        }
        // Comes after the quiet test, so a third quiet check that arrives late still ends as a
        // success.
        if (clock.elapsed() > timeoutMs)
            return {QStringLiteral("timed out after %1 ms, still loading: %2")
                        .arg(timeoutMs)
                        .arg(loading.join(QStringLiteral(", ")))};
        // Lets bindings and loaders move on between two checks, for 100 ms at most when no frame
        // comes.
        waitForFrame(window, 100);
    }
}

// The first build of the home page starts the app run's start-up, whose popups (and the
// sign-in page of a promotion) come one after another as each is closed: they are let come and
// closed before the first shot, so no shot shows one of them. The start-up's data load may take
// seconds on a busy machine before its first popup comes, so a quiet second counts only once
// the start-up has ended. Answers a problem when it does not end in time.
QString closeStartPopups(QQuickWindow& window, AppRouter& router) {
    constexpr int kLimitMs = 30000;
    router.go(kPopupHost);
    // Fetched after the router has been sent to the home page, since building that page is what
    // begins the start-up.
    const HomeScreenFlow& flow = sl.get<HomeScreenFlow>();
    QElapsedTimer total;
    total.start();
    QElapsedTimer quiet;
    quiet.start();
    while (!flow.hasFinishedStartUp() || quiet.elapsed() < 1000) {
        if (total.elapsed() > kLimitMs)
            return QStringLiteral("the start-up did not end within %1 ms").arg(kLimitMs);
        drainEvents();
        bool closed = false;
        // Takes off whatever lies above the home page, popup or page, until home itself is on top.
        while (!router.stack().isEmpty() &&
               (router.stack().last().isPopup || router.stack().last().location != kPopupHost)) {
            // When the router will not pop, the inner loop ends and the outer one tries again
            // after a frame, so the time limit still applies.
            if (!router.pop()) break;
            closed = true;
        }
        // The quiet second counts from the end of the start-up or from the last thing closed,
        // whichever is later. If the start-up ends at 4.0 s and a popup is closed at 4.6 s, the
        // wait is over at about 5.6 s.
        if (closed || !flow.hasFinishedStartUp()) quiet.restart();
        waitForFrame(window, 50);
    }
    // An empty text tells the caller that the start-up ended in time.
    return QString();
}

// What start-up left in every state holder of the app (the list of BlocProviders): its state
// and the texts it keeps beside it (search and input texts). Each shot starts from there, so
// none shows what an earlier shot staged. The theme and the language are the run's loop's and
// are left alone. A new holder adds its line to capture().
class HolderBaseline {
public:
    void capture() {
        // Dropped first, so a second capture replaces the baseline instead of adding to it.
        m_restores.clear();
        keep<AdaptiveScreenCubit>();
        keep<AppCubit>();
        keep<AppLaunchCubit>();
        keep<AuthCubit>();
        keep<AutostartCubit>();
        keep<CanUsePromocodeCubit>();
        keep<ChatCubit>();
        // The app root's one: the locator makes a new one on every request.
        keep(BlocProviders::clipboardCubit());
        keep<CrashreportCubit>();
        keep<DeeplinkCubit>();
        keep<DeviceInfoCubit>();
        keep<DiscountTimerCubit>();
        keep<DnsCubit>();
        keep<ExceptionsCubit>();
        keep<FAQCubit>();
        keep<KeyboardCubit>();
        keep<KillSwitchCubit>();
        keep<LoggingScreenCubit>();
        keep<NetworkErrorCubit>();
        keep<NotificationsCubit>();
        keep<OnboardingCubit>();
        keep<PopupCubit>();
        keep<PromocodeCubit>();
        keep<QuestsCubit>();
        keep<RatingCubit>();
        keep<ServerCubit>();
        keep<ServerSheetCubit>();
        keep<SpeedtestCubit>();
        keep<StoryCubit>();
        keep<SubaccountCubit>();
        keep<GooglePlayPurchaseCubit>();
        keep<SubscriptionInfoCubit>();
        keep<PurchaseCubit>();
        keep<TestDomainCubit>();
        keep<VpnCubit>();
        keep<UpdateAppCubit>();
    }
    void restore() const {
        for (const std::function<void()>& restore : m_restores) restore();
    }

private:
    template <typename Holder>
    void keep() {
        keep(sl.get<Holder>());
    }
    template <typename Holder>
    void keep(Holder& holder) {
        // A holder destroyed after the capture makes its restore step do nothing, instead of
        // calling into a deleted object.
        QPointer<Holder> guard(&holder);
        // `auto` makes this a copy even where state() returns a reference, so later changes of the
        // holder do not reach the baseline.
        const auto state = holder.state();
        QHash<QByteArray, QVariant> texts;
        const QMetaObject* meta = holder.metaObject();
        // Begins at the class's own properties, so inherited ones, such as QObject's objectName,
        // are left out. Of the rest only writable strings are kept.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.isWritable() && property.metaType().id() == QMetaType::QString)
                texts.insert(property.name(), property.read(&holder));
        }
        m_restores.push_back([guard, state, texts] {
            if (!guard) return;
            for (auto text = texts.cbegin(); text != texts.cend(); ++text)
                if (guard->property(text.key().constData()) != text.value())
                    guard->setProperty(text.key().constData(), text.value());
            // Comes after the texts, so a state change set off by one of their setters is replaced
            // by the captured state.
            guard->seed(state);
        });
    }

    // Each step owns its copies of the state and texts and changes neither, so restore() can run
    // before every shot.
    std::vector<std::function<void()>> m_restores;
};

// Searches depth first and returns the first match in child order. An invisible child ends the
// search of its whole branch, and `root` itself is not compared.
QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    if (!mayLookInside(root)) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

// The view `target` shows: the popup's, the pane's or the top page's item, or the sheet.
QQuickItem* shownItem(QQuickItem& root, const Target& target, QQuickItem* sheet) {
    if (target.kind == ShotKind::Sheet) return sheet;
    QQuickItem* scope = &root;
    QString loader = QStringLiteral("routePage");
    if (target.kind == ShotKind::Popup) {
        // Narrowed to the router entry of this very view, so the loader of another popup in the
        // stack is not taken for it. When the entry is not found, `scope` is null and so is the
        // result.
        scope = findVisible(&root, QStringLiteral("routerEntry_") + target.view);
        loader = QStringLiteral("routePopup");
    } else if (target.kind == ShotKind::Pane) {
        loader = QStringLiteral("adaptivePane");
    }
    QQuickItem* found = scope ? findVisible(scope, loader) : nullptr;
    // The item inside the loader, not the loader. It is null while nothing is loaded, so the
    // caller has to test it.
    return found ? found->property("item").value<QQuickItem*>() : nullptr;
}

bool isUniform(const QImage& image) {
    // Brings the pixels to 32 bits each, so that the scan lines can be read as QRgb below.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Needs an image with at least one pixel; run() rules out a null image before it calls this.
    const QRgb first = argb.pixel(0, 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (line[x] != first) return false;
    }
    return true;
}

// The side panes the desktop screens have, by the location of their screen.
bool isPaneHost(const QString& host) {
    // showPane(), resetPane() and paneView() tell these locations apart too, and treat whatever is
    // neither /settings nor /home as a subscription screen. A host added here alone would
    // therefore show its pane in the subscription slot.
    return host == u"/settings" || host == u"/subscription_desktop" || host == u"/subscription" ||
           host == u"/home";
}

QString paneProblem(const QString& view, const QString& host) {
    if (!isPaneHost(host)) return QStringLiteral("pane %1: %2 has no side pane").arg(view, host);
    return QString();
}

// Each host has its own slot in the cubit, and the two subscription locations share one. plan()
// has already turned down locations without a pane, so the last branch is reached by subscription
// screens only.
void showPane(AdaptiveScreenCubit& panes, const Target& target) {
    if (target.location == u"/settings") {
        panes.setSettingsWidget(target.view, target.arguments);
    } else if (target.location == u"/home") {
        // The home pane has setters for its two own views only; the popups that may also stand
        // there (an ended plan, a used-up allowance) are put in as their state.
        if (target.view == AdaptiveScreenCubit::kServerListContainer)
            panes.resetHomeWidget();
        else if (target.view == PopupNames::kWhiteListTrafficLimitReachedPopup)
            panes.setHomeWidget();
        else
            panes.seed(panes.state().copyWith(
                {.homeScreenWidget = PaneView{target.view, target.arguments}}));
    } else {
        panes.setSubscriptionWidget(target.view, target.arguments);
    }
}

// The counterpart of showPane(), called once the picture is taken. The host must be the one the
// pane was shown on, or another slot is reset.
void resetPane(AdaptiveScreenCubit& panes, const QString& host) {
    if (host == u"/settings")
        panes.resetSettingsWidget();
    else if (host == u"/home")
        panes.resetHomeWidget();
    else
        panes.resetSubscriptionWidget();
}

QString paneView(const AdaptiveScreenState& state, const QString& host) {
    const std::optional<PaneView>& pane = host == u"/settings" ? state.settingsScreenWidget
                                          : host == u"/home"   ? state.homeScreenWidget
                                                               : state.subscriptionScreenWidget;
    return pane ? pane->view : QString();
}

// What the window shows now, as Shot::shown spells it, for `target`'s kind; `sheet` is the
// sheet laid over the root, if any.
QString shownNow(const Target& target, const QQuickItem* sheet) {
    const AppRouter& router = sl.get<AppRouter>();
    const QList<RouterEntry>& stack = router.stack();
    if (stack.isEmpty()) return QStringLiteral("nothing");
    const RouterEntry& top = stack.last();
    const int pageIndex = router.topPageIndex();
    // A popup is an entry of the same stack, so the page below it is looked up by index. No page
    // at all gives an empty text, which then fails the comparison in run().
    const QString page = pageIndex < 0 ? QString() : stack[pageIndex].location;
    if (sheet && sheet->isVisible())
        return QStringLiteral("sheet %1 over %2")
            .arg(sheet->property("sheetName").toString(), page);
    // Tested whatever the target's kind is. A popup that comes up over a page shot is named here,
    // and the shot is reported as showing the wrong thing.
    if (top.isPopup) return QStringLiteral("popup %1 over %2").arg(top.routeName, page);
    // The pane is looked up by the page that is really on top, not by the target's location, so a
    // pane that landed on another page does not match.
    if (target.kind == ShotKind::Pane)
        return QStringLiteral("pane %1 in %2")
            .arg(paneView(sl.get<AdaptiveScreenCubit>().state(), page), page);
    return QStringLiteral("page %1 %2").arg(page, top.routeName);
}

// Has to spell its texts exactly as shownNow() does, because run() compares the two as strings. A
// popup p hosted by /home gives "popup p over /home" in both.
QString expectedShown(const Target& target) {
    switch (target.kind) {
        case ShotKind::Popup:
            return QStringLiteral("popup %1 over %2").arg(target.view, target.location);
        case ShotKind::Pane:
            return QStringLiteral("pane %1 in %2").arg(target.view, target.location);
        case ShotKind::Sheet:
            return QStringLiteral("sheet %1 over %2").arg(target.name, target.location);
        case ShotKind::Page:
            break;
    }
    return QStringLiteral("page %1 %2").arg(target.location, target.view);
}

// The location counts too, so the filter /home picks the home page and also the popups, panes and
// sheets shown over it. Only targets made from routes carry a pattern.
bool matches(const Target& target, const QString& filter) {
    return filter == target.name || filter == target.view || filter == target.location ||
           (!target.pattern.isEmpty() && filter == target.pattern);
}

// Lays the sheet of `target` over the whole app root; null (with the reasons recorded) when it
// does not load.
QQuickItem* showSheet(QQmlEngine& engine, QQuickItem& root, const Target& target,
                      Recorder& recorder) {
    // The sheets are bundled resources, so with this mode the component is ready or failed at once
    // and need not be waited for.
    QQmlComponent component(&engine, target.sheet, QQmlComponent::PreferSynchronous);
    QObject* object = component.isReady() ? component.create() : nullptr;
    // Read after create(), so errors of the creation are listed as well as those of the
    // compilation.
    for (const QQmlError& error : component.errors()) recorder.add(error.toString());
    auto* item = qobject_cast<QQuickItem*>(object);
    // Reached both when nothing was created and when the root object is not an item. Deleting the
    // null pointer of the first case does nothing.
    if (!item) {
        delete object;
        recorder.add(QStringLiteral("the sheet %1 is no item").arg(target.sheet.toString()));
        return nullptr;
    }
    // Keeps the QML garbage collector from deleting the item while run() holds a bare pointer to
    // it. run() therefore has to delete it after the shot.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    // shownNow() reads this back to name the sheet. A sheet that declares no such property gets a
    // dynamic one.
    item->setProperty("sheetName", target.name);
    item->setParentItem(&root);
    item->setZ(1e6);
    // Set once and not bound, so the sheet would not follow a later resize of the root.
    item->setSize(root.size());
    return item;
}

}  // namespace

QList<Target> sheets() {
    const QDir folder(QString::fromLatin1(kSheetFolder));
    QList<Target> targets;
    // Sorted by name, so the order is the same in each run. Shards pick targets by position and
    // would overlap or leave gaps if separate runs listed them differently.
    const QStringList files =
        folder.entryList({QStringLiteral("sheet_*.qml")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        Target target;
        target.kind = ShotKind::Sheet;
        target.name = QFileInfo(file).completeBaseName();
        target.view = target.name;
        target.location = kPopupHost;
        // The folder begins with ":/", so putting "qrc" in front makes a valid "qrc:/" URL.
        target.sheet = QUrl(QStringLiteral("qrc") + folder.filePath(file));
        targets.append(target);
    }
    return targets;
}

// Makes a file name from a location: the leading slashes go, inner ones become underscores, and
// other characters outside the permitted set become hyphens. "/a/b%20c" turns into "a_b-20c", and
// "/" is left empty and becomes "root". Different locations can end up with the same name, which
// plan() looks for.
QString shotName(const QString& location) {
    QString name = location;
    while (name.startsWith(u'/')) name.remove(0, 1);
    name.replace(u'/', u'_');
    for (QChar& c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-' && c != u'.')
            c = u'-';
    return name.isEmpty() ? QStringLiteral("root") : name;
}

namespace {

// The target as it is, or once per registered state of its view.
void appendStates(QList<Target>& targets, const Target& target, QStringList* problems) {
    // A view with registered states gets one target per state and none for its bare form.
    const QList<ShotState> states = shotStates(target.view);
    if (states.isEmpty()) {
        targets.append(target);
        return;
    }
    for (const ShotState& state : states) {
        Target staged = target;
        staged.name = target.name + u'_' + state.suffix;
        // The state's arguments are laid over the samples: a key in both takes the state's value,
        // and the other samples stay.
        for (auto it = state.arguments.begin(); it != state.arguments.end(); ++it)
            staged.arguments.insert(it.key(), it.value());
        staged.stage = state.stage;
        staged.act = state.act;
        staged.check = state.check;
        staged.options = state.popupOptions;
        // A host given by the state turns the target into a pane of that screen, even when the
        // view itself is listed as a popup.
        if (!state.paneHost.isEmpty()) {
            const QString problem = paneProblem(target.view, state.paneHost);
            if (!problem.isEmpty()) {
                problems->append(problem);
                // Drops this state only; the others of the same view are still added.
                continue;
            }
            staged.kind = ShotKind::Pane;
            staged.location = state.paneHost;
        }
        targets.append(staged);
    }
}

}  // namespace

std::optional<ShotKind> shotKindNamed(const QString& word) {
    if (word == u"page") return ShotKind::Page;
    if (word == u"popup") return ShotKind::Popup;
    if (word == u"pane") return ShotKind::Pane;
    if (word == u"sheet") return ShotKind::Sheet;
    return std::nullopt;
}

// Builds the whole list before it filters, so clashing names and bad hosts are reported even when
// `only` asks for something else. The order is routes, then popups and panes, then sheets.
QList<Target> plan(const QList<ViewEntry>& views, const QStringList& only, QStringList* problems) {
    // The pointers lead into `views`, which stays unchanged while the plan is made.
    QHash<QString, const ViewEntry*> pages;
    for (const ViewEntry& entry : views)
        if (entry.kind == ViewEntry::Kind::Page) pages.insert(entry.name, &entry);

    QList<Target> targets;
    for (const RouteDefinition& route : route_table::routes()) {
        // A redirect has no view of its own.
        if (route.redirect) continue;
        // Null for a route whose view is not in the table. Its samples are then empty, and each
        // parameter in its path becomes 1.
        const ViewEntry* page = pages.value(route.view);
        const QVariantMap samples = page ? page->sampleArguments : QVariantMap();
        QStringList segments = route.path.split(u'/');
        for (QString& segment : segments) {
            if (!segment.startsWith(u':')) continue;
            QString value = samples.value(segment.mid(1)).toString();
            if (value.isEmpty()) value = QStringLiteral("1");
            // Encoding turns a slash inside a value into %2F, so a sample cannot add a path
            // segment. With the sample "a b", "/x/:id" becomes "/x/a%20b"; without one it becomes
            // "/x/1".
            segment = QString::fromLatin1(QUrl::toPercentEncoding(value));
        }
        Target target;
        target.location = segments.join(u'/');
        target.name = shotName(target.location);
        target.view = route.view;
        target.pattern = route.path;
        target.extra = samples.value(QStringLiteral("extra"));
        appendStates(targets, target, problems);
    }
    for (const ViewEntry& entry : views) {
        if (entry.kind == ViewEntry::Kind::Page) continue;
        const bool popup = entry.kind == ViewEntry::Kind::Popup;
        Target target;
        target.kind = popup ? ShotKind::Popup : ShotKind::Pane;
        target.name = shotName(entry.name);
        target.view = entry.name;
        target.location = !entry.host.isEmpty() ? entry.host : popup ? kPopupHost : kPaneHost;
        target.arguments = entry.sampleArguments;
        // A host has to be a location the router can open as it stands. A redirect would put
        // another page below the popup than the one expectedShown() names.
        const std::optional<RouteMatch> host = route_table::match(target.location);
        if (!host || host->route.redirect) {
            problems->append(QStringLiteral("%1: its host %2 is no page route")
                                 .arg(entry.name, target.location));
            continue;
        }
        // The host page as its own shot shows it (the web view its sample page).
        if (const ViewEntry* page = pages.value(host->route.view))
            target.extra = page->sampleArguments.value(QStringLiteral("extra"));
        if (!popup) {
            const QString problem = paneProblem(entry.name, target.location);
            if (!problem.isEmpty()) {
                problems->append(problem);
                continue;
            }
        }
        appendStates(targets, target, problems);
    }
    targets.append(sheets());

    // Names become file names, so a second target of the same name would overwrite the first one's
    // picture.
    QSet<QString> names;
    for (const Target& target : std::as_const(targets)) {
        if (names.contains(target.name))
            problems->append(QStringLiteral("two shots are named %1").arg(target.name));
        names.insert(target.name);
    }
    if (only.isEmpty()) return targets;
    QList<Target> chosen;
    // Goes through the targets rather than the filters, which keeps the plan's order and takes a
    // target only once when several filters match it.
    for (const Target& target : std::as_const(targets)) {
        for (const QString& filter : only)
            if (matches(target, filter)) {
                chosen.append(target);
                break;
            }
    }
    // A filter that matches nothing is a problem, so a mistyped name stops the run instead of
    // giving fewer pictures.
    for (const QString& filter : only) {
        bool found = false;
        for (const Target& target : std::as_const(targets))
            found = found || matches(target, filter);
        if (!found)
            problems->append(QStringLiteral("--only %1 names no route or view").arg(filter));
    }
    return chosen;
}

Outcome run(const Options& options, const QList<ViewEntry>& views) {
    Outcome outcome;
    QList<Target> targets = plan(views, options.only, &outcome.problems);
    if (!options.kinds.isEmpty())
        targets.removeIf(
            [&](const Target& target) { return !options.kinds.contains(target.kind); });
    // Applied after the filters, so positions count within the chosen list. Of seven targets in
    // three shards, shard 0 takes positions 0, 3 and 6, shard 1 takes 1 and 4, and shard 2 takes 2
    // and 5. With fewer targets than shards, some shards are empty.
    if (options.shards > 1) {
        QList<Target> mine;
        for (qsizetype i = options.shard; i < targets.size(); i += options.shards)
            mine.append(targets[i]);
        targets = mine;
    }
    if (!outcome.problems.isEmpty()) return outcome;
    if (!QDir().mkpath(options.outputDir)) {
        outcome.problems.append(
            QStringLiteral("the output folder %1 cannot be made").arg(options.outputDir));
        return outcome;
    }
    if (!QFileInfo(options.corePath).isExecutable()) {
        outcome.problems.append(
            QStringLiteral("the stand-in core %1 is missing").arg(options.corePath));
        return outcome;
    }
    const QDir outputDir(options.outputDir);

    // Declared before the view and the app and so destroyed after them, which keeps the recorder
    // alive while their destructors may still write messages.
    RecorderScope recording(&outcome.problems);
    Recorder& recorder = recording.recorder();

    QQuickView view;
    QQmlEngine* engine = view.engine();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Listed once, at the end, with the shot they belong to.
    engine->setOutputWarningsToStandardError(false);
    QObject::connect(engine, &QQmlEngine::warnings, engine,
                     [&recorder](const QList<QQmlError>& warnings) {
                         for (const QQmlError& warning : warnings) recorder.add(warning.toString());
                     });
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(WindowApp::kWindowSize);
    // The window has to be shown to produce frames, which waitForFrame() waits for.
    view.show();

    // Optional, so it can be built inside the try block and taken down by hand while the view and
    // its engine still exist.
    std::optional<ShotHarness> app;
    try {
        app.emplace(options.corePath, [&view, engine, &recorder](AppEnvironment& env) {
            env.qmlEngine = engine;
            env.showRoot = [&view, &recorder](const QStringList& arguments) {
                // Has to come before setSource(), which creates the root object with these
                // properties.
                view.setInitialProperties({{QStringLiteral("entrypointArguments"), arguments}});
                view.setSource(kRootUrl);
                for (const QQmlError& error : view.errors()) recorder.add(error.toString());
            };
        });
    } catch (const std::exception& e) {
        recorder.add(QStringLiteral("the app logic did not start: ") + QString::fromUtf8(e.what()));
        // The items go before the app logic is shut down, as at the normal end of the run.
        view.setSource(QUrl());
        shutdownApp();
        return outcome;
    }

    // Points into `app`, so it is cleared again before `app` is reset.
    setBackend(&app->backend);
    if (view.status() != QQuickView::Ready || !view.rootObject()) {
        recorder.add(QStringLiteral("the app root %1 did not load").arg(kRootUrl.toString()));
    } else {
        AppRouter& router = sl.get<AppRouter>();
        PopupRequester& popups = sl.get<PopupRequester>();
        AdaptiveScreenCubit& panes = sl.get<AdaptiveScreenCubit>();
        for (const ViewEntry& entry : views)
            if (!entry.file.isEmpty())
                router.registerView(entry.name, entry.url(), entry.kind == ViewEntry::Kind::Pane);
        // Lets the first screen load before the router is sent elsewhere.
        for (const QString& problem : settle(view, options.settleTimeoutMs)) recorder.add(problem);
        const QString startUp = closeStartPopups(view, router);
        if (!startUp.isEmpty()) recorder.add(startUp);
        HolderBaseline baseline;
        // Taken only now, after the start-up's popups are closed, so that each shot begins from an
        // app that has finished starting.
        baseline.capture();

        const QStringList languages = LanguageCubit::supportedLanguages();
        for (const ThemeInfo& theme : ThemeApp::items()) {
            // The theme is the outer loop, so the wait for the fade below is paid once per theme
            // and not once per language.
            testsupport::awaitTask(sl.get<ThemeCubit>().selectTheme(theme));
            // The root's background fades to the new theme's colour (200 ms); bars that let it
            // show through would be caught half-way.
            QElapsedTimer fade;
            fade.start();
            while (fade.elapsed() < 300) waitForFrame(view, 50);
            for (int language = 0; language < languages.size(); ++language) {
                testsupport::awaitTask(sl.get<LanguageCubit>().setLanguage(language));
                for (const Target& target : targets) {
                    Shot shot{target.name, theme.name, languages[language]};
                    // Set before the holders are touched, so problems from restoring and staging
                    // are filed under this shot.
                    recorder.shot =
                        QStringLiteral("%1 %2 %3").arg(shot.name, shot.theme, shot.language);
                    baseline.restore();
                    // Reactions to the restored state are worked off first, so that none of them
                    // lands on top of what the stage sets.
                    drainEvents();
                    // Runs before the router moves, so the view is built from the staged data.
                    if (target.stage) target.stage();
                    // A copy, because the arguments depend on the language and `target` is used
                    // again for the next one.
                    Target shown = target;
                    shown.arguments = argumentsIn(target.arguments, languages[language]);
                    for (const QString& problem :
                         languageProblems(shown.arguments, languages[language]))
                        recorder.add(problem);
                    QQuickItem* sheet = nullptr;
                    if (target.kind == ShotKind::Page) {
                        router.go(target.location, target.extra);
                    } else if (target.kind == ShotKind::Sheet) {
                        router.go(target.location);
                        sheet = showSheet(*engine, *view.rootObject(), target, recorder);
                    } else {
                        router.go(target.location, target.extra);
                        if (target.kind == ShotKind::Popup) {
                            if (!popups.hasHost()) recorder.add(QStringLiteral("no popup host"));
                            popups.request(shown.view, shown.arguments, shown.options, false);
                        } else {
                            showPane(panes, shown);
                        }
                    }
                    for (const QString& problem : settle(view, options.settleTimeoutMs))
                        recorder.add(problem);
                    if (target.act) {
                        // Looked up only after settling, since the loaders hold no item before
                        // they have loaded.
                        QQuickItem* shown = shownItem(*view.rootObject(), target, sheet);
                        if (!shown) {
                            recorder.add(QStringLiteral("no shown view to act on"));
                        } else {
                            target.act(shown);
                            // The action may open or load something new, so the wait is repeated
                            // before the checks and the picture.
                            for (const QString& problem : settle(view, options.settleTimeoutMs))
                                recorder.add(problem);
                        }
                    }

                    // Nothing may be sliced by an edge it cannot be scrolled past.
                    for (const QString& cut : cutOffItems(view.contentItem())) recorder.add(cut);
                    if (target.check) {
                        // The check gets the content of the whole window and answers with what is
                        // wrong; an empty text means the state is shown.
                        const QString wrong = target.check(view.contentItem());
                        if (!wrong.isEmpty())
                            recorder.add(QStringLiteral("does not show its state: ") + wrong);
                    }
                    shot.shown = shownNow(target, sheet);
                    // Catches a location that led to another page, a popup that did not open and
                    // one that came uninvited, all of which could still give a good-looking
                    // picture.
                    if (shot.shown != expectedShown(target))
                        recorder.add(QStringLiteral("shows \"%1\" instead of \"%2\"")
                                         .arg(shot.shown, expectedShown(target)));
                    const QImage image = view.grabWindow();
                    shot.file = outputDir.filePath(
                        QStringLiteral("%1_%2_%3.png").arg(shot.name, shot.theme, shot.language));
                    // An image of one colour is reported but still saved below, so it can be
                    // looked at. Only a null image leaves no file.
                    if (image.isNull())
                        recorder.add(QStringLiteral("the window could not be grabbed"));
                    else if (isUniform(image))
                        recorder.add(QStringLiteral("the window is one colour"));
                    if (!image.isNull() && !image.save(shot.file, "PNG"))
                        recorder.add(QStringLiteral("%1 could not be written").arg(shot.file));
                    else if (!image.isNull())
                        outcome.shots.append(shot);

                    // Pages need no such step, because the next shot's router.go() leaves them.
                    if (target.kind == ShotKind::Popup) router.pop();
                    if (target.kind == ShotKind::Pane) resetPane(panes, target.location);
                    if (sheet) {
                        // Taken out of the scene at once, while the deletion waits for the event
                        // loop; the next drainEvents() carries it out.
                        sheet->setParentItem(nullptr);
                        sheet->deleteLater();
                    }
                    // Stalled or refused paths of the shot go; what was held is answered now,
                    // and lands before the next shot stages its holders.
                    refuseHeld();
                    app->backend.reset();
                    if (!finishTransfers(view, options.settleTimeoutMs))
                        recorder.add(QStringLiteral("requests still running after the shot"));
                }
            }
        }
    }

    // As the program ends: the views first, while the holders they read exist; warnings of
    // that are still the run's.
    recorder.shot = QStringLiteral("shut-down");
    // An empty source destroys the root object, and the drain after it works off the deletions and
    // warnings this sets off.
    view.setSource(QUrl());
    drainEvents();
    QObject::disconnect(engine, &QQmlEngine::warnings, nullptr, nullptr);
    setBackend(nullptr);
    // Taken down after the QML items but before the view, whose engine was handed to the app's
    // environment and so has to outlive it.
    app.reset();
    return outcome;
}

}  // namespace screenshots
