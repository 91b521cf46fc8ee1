#include "shot_states.h"

#include <QHash>

namespace screenshots {

namespace {

QHash<QString, QList<ShotState>>& registry() {
    static QHash<QString, QList<ShotState>> states;
    return states;
}

}  // namespace

QList<ShotState> shotStates(const QString& view) {
    return registry().value(view);
}

void addShotStates(const QString& view, QList<ShotState> states) {
    registry()[view].append(std::move(states));
}

}  // namespace screenshots
