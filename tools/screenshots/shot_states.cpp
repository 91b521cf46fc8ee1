/*
 * Holds the extra states in which views are photographed, and the helpers those states use to
 * reach and verify them. States are gathered by view name in a registry and read back when the
 * shots are planned. During a run, stages talk to the local backend through backend() and
 * holdThenRefuse(), acts click through press(), and checks search the item tree through
 * visibleItems(). The registry, the backend pointer and the list of held paths are shared by the
 * whole process without locking. setBackend() must come before any stage that needs the backend,
 * and refuseHeld() after each shot.
 */
#include "shot_states.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QHash>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QJsonObject>
#include <QTime>
#include <QTimer>
#include <utility>

#include "dev_backend.h"

namespace screenshots {

namespace {

// The run records what this category warns about as a problem of the shot.
Q_LOGGING_CATEGORY(shotActions, "vove.screenshots")

QHash<QString, QList<ShotState>>& registry() {
    // Created on first use, because ShotStates objects in other source files register during
    // static initialisation, whose order across files is not defined.
    static QHash<QString, QList<ShotState>> states;
    return states;
}

// Not owned: whoever calls setBackend() must reset it to null before destroying the backend.
devbackend::DevBackend* g_backend = nullptr;
// The paths held by holdThenRefuse() in the shot being taken.
QStringList g_refusedAfterShot;

// Depth first, so a match deep inside an early child wins over a later sibling. The root itself is
// not compared, and opacity is ignored, unlike in visibleItems().
QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

void sendMouse(QQuickWindow* window, QEvent::Type type, QPointF scene, Qt::MouseButtons buttons) {
    // `buttons` is what remains held after the event: the left button for a press, none for a
    // release.
    QMouseEvent event(type, scene, scene, window->mapToGlobal(scene), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

}  // namespace

QVariant inLanguage(const QString& english, const QString& russian) {
    return QVariantMap{{QStringLiteral("@en"), english}, {QStringLiteral("@ru"), russian}};
}

QList<QQuickItem*> visibleItems(QQuickItem* item, const std::function<bool(QQuickItem*)>& wanted) {
    QList<QQuickItem*> found;
    if (!item || !item->isVisible() || item->opacity() <= 0) return found;
    if (wanted(item)) found << item;
    // The web engine's items are of a library built without type information.
    if (item->inherits("QQuickWebEngineView")) return found;
    for (QQuickItem* child : item->childItems()) found += visibleItems(child, wanted);
    return found;
}

QList<QQuickItem*> visibleItems(QQuickItem* item, const QString& name) {
    return visibleItems(item, [&name](QQuickItem* each) { return each->objectName() == name; });
}

namespace {

bool visibleNamed(QQuickItem* item, const QString& name) {
    return !visibleItems(item, name).isEmpty();
}

}  // namespace

QString expectItems(QQuickItem* window, const QStringList& shown, const QStringList& hidden) {
    QStringList wrong;
    for (const QString& name : shown)
        if (!visibleNamed(window, name)) wrong << name + QStringLiteral(" is not shown");
    for (const QString& name : hidden)
        if (visibleNamed(window, name)) wrong << name + QStringLiteral(" is shown");
    return wrong.join(QStringLiteral("; "));
}

QStringList languageProblems(const QVariantMap& resolved, const QString& language) {
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression englishWords(QStringLiteral("\\b[A-Za-z]{2,} [A-Za-z]{2,}\\b"));
    QStringList problems;
    for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) {
        // Data rather than the app's wording: the line sent with the logs (never shown), a
        // device's own name, what the system printed.
        static const QStringList data{QStringLiteral("logText"), QStringLiteral("deviceName"),
                                      QStringLiteral("reason")};
        if (data.contains(it.key()) || it.value().typeId() != QMetaType::QString) continue;
        const QString text = it.value().toString();
        const bool hasCyrillic = text.contains(cyrillic);
        // A Russian text may contain English words, as long as some Cyrillic is present. Without
        // any, it takes two adjacent Latin words to count, so a lone brand or code passes.
        const bool wrong =
            language == u"en" ? hasCyrillic : !hasCyrillic && text.contains(englishWords);
        if (wrong)
            problems << QStringLiteral("the argument %1 (\"%2\") is not in %3")
                            .arg(it.key(), text, language);
    }
    return problems;
}

QString dateInDays(int days) {
    return QDate::currentDate().addDays(days).toString(QStringLiteral("dd.MM.yyyy"));
}

qint64 noonInDaysSec(int days) {
    return QDateTime(QDate::currentDate().addDays(days), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
}

QVariantMap argumentsIn(const QVariantMap& arguments, const QString& language) {
    QVariantMap resolved = arguments;
    const QString key = u'@' + language;
    for (auto it = resolved.begin(); it != resolved.end(); ++it) {
        // toMap() gives an empty map for a value that is no map, so plain arguments fail the size
        // test and stay.
        const QVariantMap texts = it.value().toMap();
        if (texts.size() == 2 && texts.contains(QStringLiteral("@en")))
            it.value() = texts.value(key);
    }
    return resolved;
}

QList<ShotState> shotStates(const QString& view) {
    // value() returns an empty list for an unknown view without adding an entry.
    return registry().value(view);
}

void addShotStates(const QString& view, QList<ShotState> states) {
    registry()[view].append(std::move(states));
}

void press(QQuickItem* shown, const QString& objectName) {
    QQuickItem* item = shown ? findVisible(shown, objectName) : nullptr;
    QQuickWindow* window = item ? item->window() : nullptr;
    // Covers a null view, a name not found and an item outside any window alike.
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
    // Held paths belong to the previous backend and must not be refused on the new one.
    g_refusedAfterShot.clear();
}

void holdThenRefuse(const QString& pathPattern) {
    if (!g_backend) return;
    g_backend->setStall(pathPattern);
    g_refusedAfterShot.append(pathPattern);
}

void refuseHeld() {
    // The list is emptied before the backend is checked, so no path carries over into the next
    // shot.
    const QStringList patterns = std::exchange(g_refusedAfterShot, {});
    if (!g_backend) return;
    // Released, the held requests meet the refusal; those of other held paths are held again.
    for (const QString& pattern : patterns) {
        // The refusal has to be in place before the stall is lifted; the other way round, a held
        // request could get its usual answer.
        g_backend->setReply(
            QStringLiteral("*"), pattern,
            devbackend::Reply::json(
                QJsonObject{{QStringLiteral("detail"), QStringLiteral("The shot is over")}}, 409));
        g_backend->setStall(pattern, false);
    }
}

}  // namespace screenshots
