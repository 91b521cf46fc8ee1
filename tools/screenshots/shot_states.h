#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class QQuickItem;

namespace devbackend {
class DevBackend;
}

namespace screenshots {

// One more state in which a view is photographed: the shot is named <view>_<suffix>, gets
// `arguments` over the view's sample arguments, and `stage` runs first (after the theme and the
// language are set) to put the holders the view reads into that state. `act` runs on the shown
// view once it has settled (presses, as a user would make them, to reach a step, a busy button
// or an error); the tool settles again before the grab. `paneHost` shows a view that may also
// stand in a side pane as the content of that page's pane ("/home", "/settings",
// "/subscription_desktop") instead of as a dialog. `popupOptions` are the presentation options a
// popup's opener passes (PopupOptions::toVariantMap(), e.g. no outer padding). `check` looks at
// the whole window just before the grab and says what in it contradicts the state's name
// (empty: nothing), which fails the run: a state the tool did not manage to stage.
struct ShotState {
    QString suffix;
    QVariantMap arguments;
    std::function<void()> stage;
    std::function<void(QQuickItem* shown)> act = {};
    QString paneHost = {};
    QVariantMap popupOptions = {};
    std::function<QString(QQuickItem* window)> check = {};
};

// The items in sight under `item` (itself included, depth first) that answer `wanted`: an item
// hidden or wholly transparent hides what it holds.
QList<QQuickItem*> visibleItems(QQuickItem* item, const std::function<bool(QQuickItem*)>& wanted);
// Those named `name`.
QList<QQuickItem*> visibleItems(QQuickItem* item, const QString& name);

// For `check`: what is wrong when an item named in `shown` is not visible under `window`, or
// one named in `hidden` is; empty when all is as named.
QString expectItems(QQuickItem* window, const QStringList& shown, const QStringList& hidden);

// An argument whose text follows the shot's language, as the view's opener would pass it.
QVariant inLanguage(const QString& english, const QString& russian);
// `arguments` with every such argument resolved for `language` ("en" or "ru").
QVariantMap argumentsIn(const QVariantMap& arguments, const QString& language);
// The resolved text arguments a view would show in the other language than the shot's: Cyrillic
// in an English shot, a run of English words in a Russian one. Data is left out: the line sent
// with the logs ("logText", never shown), a device's name, what the system printed ("reason").
// Each names the argument.
QStringList languageProblems(const QVariantMap& resolved, const QString& language);

// A date `days` from today as the backend writes it ("dd.MM.yyyy"), and the seconds of that
// day's noon (UTC: the same day in every zone the shots may run in), so that a seeded date
// agrees with the days the shot says are left.
QString dateInDays(int days);
qint64 noonInDaysSec(int days);

// The states registered for `view`; none: the view is photographed once, as it is.
QList<ShotState> shotStates(const QString& view);
void addShotStates(const QString& view, QList<ShotState> states);

// Registers states from a file of tools/screenshots/states/ at start-up:
//     static const screenshots::ShotStates updatePopup("UpdatePopup", {{"loading_0", {}, []
//     {...}}});
struct ShotStates {
    ShotStates(const QString& view, QList<ShotState> states) {
        addShotStates(view, std::move(states));
    }
};

// For `act`: clicks the middle of the first visible item named `objectName` inside `shown`.
// A name that is not there is a problem of the run.
void press(QQuickItem* shown, const QString& objectName);
// For `act`: lets `ms` pass with the event loop running (an animation ends).
void pause(int ms);

// The local backend of the run, for stages that make it stall or refuse a path (a busy button,
// an error); the tool resets it after every shot. Null outside a run.
devbackend::DevBackend* backend();
void setBackend(devbackend::DevBackend* backend);

// For `stage`: the backend holds the requests to `pathPattern` while the shot is taken, and
// refuses them once it is over (a plain stall answers them as usual then). For a request whose
// answer would act on the app after the shot, as a payment link opens the payment page.
void holdThenRefuse(const QString& pathPattern);
// For the tool, after each shot: refuses what holdThenRefuse() held.
void refuseHeld();

}  // namespace screenshots
