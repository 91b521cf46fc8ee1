#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "core/utils/qml/qml_singleton.h"

class QQmlEngine;
class QJSEngine;

// A popup that C++ asks the view layer to show: the QML component's name, its arguments and
// the presentation options ("isDismissible", "isFullScreen", optional "maxWidth" and
// "customPadding" {left, top, right, bottom}).
struct PopupRequest {
    Q_GADGET
    QML_VALUE_TYPE(popupRequest)
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString component MEMBER component)
    Q_PROPERTY(QVariantMap arguments MEMBER arguments)
    Q_PROPERTY(QVariantMap options MEMBER options)

public:
    int id = 0;
    QString component;
    QVariantMap arguments;
    QVariantMap options;
};

// Fires once, when the one popup it stands for has closed. A waiter of its own per popup: an
// awaited signal is delivered queued, so two popups closing in one turn of the event loop would
// otherwise resume one wait twice (the second time into a finished coroutine).
class PopupCloseWaiter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void closed();
};

// The one channel between C++ and the popup host of the app root: C++ emits popupRequested,
// the root shows the component and calls popupClosed with the request's id (and the popup's
// result, if it has one) when it goes away. One instance, the locator's.
class PopupRequester : public QObject, public LocatorSingleton<PopupRequester> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default argument: QML would build its own instance (see LocatorSingleton).
    explicit PopupRequester(QObject* parent);

    // The locator's instance, or none where nothing registered one (then no popup can show).
    static PopupRequester* current();

    // Emits the request; returns its id. The result of a popup that nobody waits for is not kept.
    int request(const QString& component, const QVariantMap& arguments, const QVariantMap& options,
                bool awaitClose);
    bool isClosed(int id) const { return m_results.contains(id); }
    // Whether a view listens for requests (the app root's popup host); without one, a popup
    // that is waited for would never close.
    bool hasHost() const;
    // The result of a closed popup, forgotten once taken.
    QVariant takeResult(int id) { return m_results.take(id); }
    // Requests the popup and waits for it to close, answering its result. Without a popup host
    // it answers an invalid value at once: nothing would ever close the popup.
    QCoro::Task<QVariant> requestAndWait(QString component, QVariantMap arguments,
                                         QVariantMap options);

    Q_INVOKABLE void popupClosed(int id, const QVariant& result = QVariant());

Q_SIGNALS:
    void popupRequested(const PopupRequest& request);
    void popupFinished(int id);

private:
    int m_nextId = 1;
    QSet<int> m_awaited;
    QHash<int, QVariant> m_results;
    QHash<int, QPointer<PopupCloseWaiter>> m_waiters;
};
