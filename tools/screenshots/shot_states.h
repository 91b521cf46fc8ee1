#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace screenshots {

// One more state in which a view is photographed: the shot is named <view>_<suffix>, gets
// `arguments` over the view's sample arguments, and `stage` runs first (after the theme and the
// language are set) to put the holders the view reads into that state.
struct ShotState {
    QString suffix;
    QVariantMap arguments;
    std::function<void()> stage;
};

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

}  // namespace screenshots
