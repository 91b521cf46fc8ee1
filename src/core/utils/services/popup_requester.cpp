#include "core/utils/services/popup_requester.h"

#include <QMetaMethod>

#include <QQmlEngine>

#include "core/utils/services/platform_service.h"

PopupRequester& PopupRequester::instance() {
    static PopupRequester* requester = new PopupRequester();  // lives as long as the process
    return *requester;
}

PopupRequester* PopupRequester::create(QQmlEngine*, QJSEngine*) {
    PopupRequester* requester = &instance();
    QQmlEngine::setObjectOwnership(requester, QQmlEngine::CppOwnership);
    return requester;
}

void PopupRequester::registerQmlSingleton(const char* uri) {
    qmlRegisterSingletonType<PopupRequester>(uri, 1, 0, "PopupRequester", &PopupRequester::create);
}

int PopupRequester::request(const QString& component, const QVariantMap& arguments,
                            const QVariantMap& options, bool awaitClose) {
    PopupRequest request{m_nextId++, component, arguments, options};
    if (awaitClose) m_awaited.insert(request.id);
    Q_EMIT popupRequested(request);
    return request.id;
}

void PopupRequester::popupClosed(int id, const QVariant& result) {
    if (!m_awaited.remove(id)) return;
    m_results.insert(id, result);
    Q_EMIT popupFinished(id);
}

bool PopupRequester::hasHost() const {
    return isSignalConnected(QMetaMethod::fromSignal(&PopupRequester::popupRequested));
}

bool PopupRequester::isLargeDesktop() const {
    return PlatformService::isLargeDesktop();
}
