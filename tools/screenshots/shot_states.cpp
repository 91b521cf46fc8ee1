#include "shot_states.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QJsonObject>
#include <QTimer>
#include <utility>

#include "dev_backend.h"

namespace screenshots {

namespace {

// The run records what this category warns about as a problem of the shot.
Q_LOGGING_CATEGORY(shotActions, "vove.screenshots")

QHash<QString, QList<ShotState>>& registry() {
    static QHash<QString, QList<ShotState>> states;
    return states;
}

devbackend::DevBackend* g_backend = nullptr;
// The paths held by holdThenRefuse() in the shot being taken.
QStringList g_refusedAfterShot;

QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF scene, Qt::MouseButtons buttons) {
    QMouseEvent event(type, scene, scene, window->mapToGlobal(scene), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

}  // namespace

QVariant inLanguage(const QString& english, const QString& russian) {
    return QVariantMap{{QStringLiteral("@en"), english}, {QStringLiteral("@ru"), russian}};
}

QVariantMap argumentsIn(const QVariantMap& arguments, const QString& language) {
    QVariantMap resolved = arguments;
    const QString key = u'@' + language;
    for (auto it = resolved.begin(); it != resolved.end(); ++it) {
        const QVariantMap texts = it.value().toMap();
        if (texts.size() == 2 && texts.contains(QStringLiteral("@en")))
            it.value() = texts.value(key);
    }
    return resolved;
}

QList<ShotState> shotStates(const QString& view) {
    return registry().value(view);
}

void addShotStates(const QString& view, QList<ShotState> states) {
    registry()[view].append(std::move(states));
}

void press(QQuickItem* shown, const QString& objectName) {
    QQuickItem* item = shown ? findVisible(shown, objectName) : nullptr;
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window) {
        qCWarning(shotActions, "nothing visible named %s to press", qPrintable(objectName));
        return;
    }
    const QPointF scene = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    sendMouse(window, QEvent::MouseButtonPress, scene, Qt::LeftButton);
    sendMouse(window, QEvent::MouseButtonRelease, scene, Qt::NoButton);
    QCoreApplication::processEvents();
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

devbackend::DevBackend* backend() {
    return g_backend;
}

void setBackend(devbackend::DevBackend* backend) {
    g_backend = backend;
    g_refusedAfterShot.clear();
}

void holdThenRefuse(const QString& pathPattern) {
    if (!g_backend) return;
    g_backend->setStall(pathPattern);
    g_refusedAfterShot.append(pathPattern);
}

void refuseHeld() {
    const QStringList patterns = std::exchange(g_refusedAfterShot, {});
    if (!g_backend) return;
    // Released, the held requests meet the refusal; those of other held paths are held again.
    for (const QString& pattern : patterns) {
        g_backend->setReply(
            QStringLiteral("*"), pattern,
            devbackend::Reply::json(
                QJsonObject{{QStringLiteral("detail"), QStringLiteral("The shot is over")}}, 409));
        g_backend->setStall(pattern, false);
    }
}

}  // namespace screenshots
