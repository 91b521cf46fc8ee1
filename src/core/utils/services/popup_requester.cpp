/*
 * Asks a connected view to show a popup and lets a coroutine wait for its result. requestAndWait
 * emits the request under a fresh id and suspends on a waiter stored for that id; popupClosed
 * stores the result and wakes the waiter, after which the coroutine takes the result out. A close
 * counts once, and only for an id in m_awaited.
 */
#include "core/utils/services/popup_requester.h"

#include <qcoro/qcorosignal.h>

#include <QMetaMethod>
#include <QPointer>

#include "core/utils/services/platform_service.h"

PopupRequester::PopupRequester(QObject* parent) : QObject(parent) {}

PopupRequester* PopupRequester::current() {
    if (!sl.isRegistered<PopupRequester>()) return nullptr;
    return &sl.get<PopupRequester>();
}

QCoro::Task<QVariant> PopupRequester::requestAndWait(QString component, QVariantMap arguments,
                                                     QVariantMap options) {
    if (!hasHost()) co_return QVariant();
    QPointer<PopupRequester> self(this);
    const int id = request(component, arguments, options, true);
    // The view may close the popup while request() is still emitting; the result is then already
    // stored and no later signal would end the wait.
    if (!isClosed(id)) {
        QPointer<PopupCloseWaiter> waiter = new PopupCloseWaiter(this);
        m_waiters.insert(id, waiter);
        co_await qCoro(waiter.get(), &PopupCloseWaiter::closed);
        delete waiter.get();
    }
    if (!self) co_return QVariant();
    co_return takeResult(id);
}

int PopupRequester::request(const QString& component, const QVariantMap& arguments,
                            const QVariantMap& options, bool awaitClose) {
    PopupRequest request{m_nextId++, component, arguments, options};
    // Must precede the emit: popupClosed drops ids it does not find here, even when called from
    // within the emit.
    if (awaitClose) m_awaited.insert(request.id);
    Q_EMIT popupRequested(request);
    return request.id;
}

void PopupRequester::popupClosed(int id, const QVariant& result) {
    if (!m_awaited.remove(id)) return;
    m_results.insert(id, result);
    if (const QPointer<PopupCloseWaiter> waiter = m_waiters.take(id)) Q_EMIT waiter->closed();
    Q_EMIT popupFinished(id);
}

bool PopupRequester::hasHost() const {
    return isSignalConnected(QMetaMethod::fromSignal(&PopupRequester::popupRequested));
}

#include "moc_popup_requester.cpp"
