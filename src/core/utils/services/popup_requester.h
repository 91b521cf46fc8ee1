#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QQmlEngine;
class QJSEngine;

// A popup that C++ asks the view layer to show: the QML component's name, its arguments and
// the presentation options ("isDismissible", "isFullScreen", optional "maxWidth" and
// "customPadding" {left, top, right, bottom}).
struct PopupRequest {
    Q_GADGET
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

// The one channel between C++ and the popup host of the app root: C++ emits popupRequested,
// the root shows the component and calls popupClosed with the request's id (and the popup's
// result, if it has one) when it goes away.
class PopupRequester : public QObject {
    Q_OBJECT
    Q_PROPERTY(double textScaleFactor READ textScaleFactor CONSTANT)

public:
    static PopupRequester& instance();
    // The QML singleton is the process's instance, owned by C++.
    static PopupRequester* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    // Makes it reachable from QML as the singleton "PopupRequester" of module `uri`.
    static void registerQmlSingleton(const char* uri = "VoveZaz");

    // Emits the request; returns its id. The result of a popup that nobody waits for is not kept.
    int request(const QString& component, const QVariantMap& arguments, const QVariantMap& options,
                bool awaitClose);
    bool isClosed(int id) const { return m_results.contains(id); }
    // Whether a view listens for requests (the app root's popup host); without one, a popup
    // that is waited for would never close.
    bool hasHost() const;
    // The result of a closed popup, forgotten once taken.
    QVariant takeResult(int id) { return m_results.take(id); }

    Q_INVOKABLE void popupClosed(int id, const QVariant& result = QVariant());
    Q_INVOKABLE bool isLargeDesktop() const;
    double textScaleFactor() const { return 1.0; }

Q_SIGNALS:
    void popupRequested(const PopupRequest& request);
    void popupFinished(int id);

private:
    PopupRequester() = default;

    int m_nextId = 1;
    QSet<int> m_awaited;
    QHash<int, QVariant> m_results;
};
