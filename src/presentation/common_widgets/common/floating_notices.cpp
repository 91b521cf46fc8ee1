/*
 * Creates a notice from QML, hangs it on the window's content item and lets a timer delete it.
 */
#include "presentation/common_widgets/common/floating_notices.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace {

const QUrl kNoticeUrl(
    QStringLiteral("qrc:/qt/qml/VoveZaz/presentation/common_widgets/common/FloatingNotice.qml"));

}  // namespace

QQuickItem* FloatingNotices::show(QQuickItem* anchor, const QString& text, int durationMs) {
    if (!anchor || !anchor->window()) return nullptr;
    QQmlEngine* engine = qmlEngine(anchor);
    if (!engine) return nullptr;
    QQuickItem* host = anchor->window()->contentItem();

    // Built in the engine's root context, so it does not depend on the raising view.
    QQmlComponent component(engine, kNoticeUrl);
    QObject* object = component.createWithInitialProperties({{QStringLiteral("text"), text}},
                                                            engine->rootContext());
    auto* notice = qobject_cast<QQuickItem*>(object);
    // The object may exist and still not be an item, so it is deleted here; deleting null does
    // nothing.
    if (!notice) {
        qWarning("floating notice not shown: %s", qPrintable(component.errorString()));
        delete object;
        return nullptr;
    }
    // The QObject parent ties the notice's lifetime to the window, while the parent item makes it
    // visible there. Both are needed.
    notice->setParent(host);
    notice->setParentItem(host);
    // With the notice as context, the timer is dropped if the window destroys the notice first.
    QTimer::singleShot(durationMs, notice, &QObject::deleteLater);
    return notice;
}

#include "moc_floating_notices.cpp"
