/*
 * Handles the two ways a server notification's popup ends: a press of its button and the closing
 * of its router entry. `setNotification` keeps a typed copy and the decoded picture, and both
 * paths work from that copy, doing nothing until a real notification has been set. The press acts
 * at once, while the closing arrives later through the router's `navigated` signal and is matched
 * to this notification by its id. Network and system work is handed to `runDetached`, so neither
 * path waits for it.
 */
#include "presentation/common_widgets/popup/notification_popup_flow.h"

#include <QUrl>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "presentation/bloc/notifications/notifications_cubit.h"
#include "presentation/router/app_router.h"
#include "presentation/router/popup_names.h"

namespace {

// The address is taken by value so that the coroutine owns it after the caller's temporary is
// gone. A failure to open ends here as a log entry, since nobody awaits the result.
QCoro::Task<> openLink(QString url) {
    try {
        co_await LinkService::openLink(std::move(url));
    } catch (...) {
        if (AppLogger* logger = AppLogger::current())
            logger->error(QStringLiteral("link_service openLink error ") +
                          describeCurrentException());
    }
}

}  // namespace

// The router is looked up once, here; one registered later would not be noticed.
NotificationPopupFlow::NotificationPopupFlow(QObject* parent) : QObject(parent) {
    if (AppRouter* router = sl.find<AppRouter>())
        connect(router, &AppRouter::navigated, this, &NotificationPopupFlow::onNavigated);
}

// The type is tested first because `toString` would also turn numbers and other values into text.
bool NotificationPopupFlow::isOpenableLink(const QVariant& url) {
    if (url.typeId() != QMetaType::QString) return false;
    const QUrl parsed(url.toString().trimmed(), QUrl::StrictMode);
    return parsed.isValid() && parsed.scheme().compare(u"https", Qt::CaseInsensitive) == 0 &&
           !parsed.host().isEmpty();
}

// A value that is no notification resets the model and the picture, so nothing of the previous one
// stays visible.
void NotificationPopupFlow::setNotification(const QVariant& value) {
    m_hasNotification = value.canConvert<NotificationModel>();
    m_notification = m_hasNotification ? value.value<NotificationModel>() : NotificationModel{};
    // The reader finds the format from the bytes themselves.
    m_image = m_notification.imageBytes && !m_notification.imageBytes->isEmpty()
                  ? QImage::fromData(*m_notification.imageBytes)
                  : QImage();
    Q_EMIT notificationChanged();
}

QString NotificationPopupFlow::message(const QString& languageCode) const {
    return m_notification.getMessage(languageCode);
}

QString NotificationPopupFlow::buttonText(const QString& languageCode) const {
    return m_notification.getButtonText(languageCode);
}

// Marking comes before the link check, so a notification with a refused or absent link still
// counts as read. A refusal is logged only when a link was given.
void NotificationPopupFlow::press() {
    if (!m_hasNotification) return;
    markRead();
    const QVariant url = m_notification.buttonUrlValue();
    if (isOpenableLink(url)) {
        runDetached(openLink(url.toString().trimmed()),
                    QStringLiteral("popup_notification openLink"));
    } else if (m_notification.buttonUrl) {
        if (AppLogger* logger = AppLogger::current())
            logger->warning(QStringLiteral("popup_notification button_url refused: not https"));
    }
}

void NotificationPopupFlow::onNavigated(const QString& action, const RouterEntry& entry) {
    if (m_closed || !m_hasNotification) return;
    if (action != u"pop" && action != u"remove") return;
    if (!entry.isPopup || entry.routeName != PopupNames::kNotificationPopup) return;
    // The route name is shared by every notification popup, so the id in the entry's arguments
    // decides whether the closed one is ours.
    const QVariant shown = entry.arguments.value(QStringLiteral("notification"));
    if (!shown.canConvert<NotificationModel>() ||
        shown.value<NotificationModel>().id != m_notification.id)
        return;
    m_closed = true;
    // Closing a mandatory notification without the press leaves it unread.
    if (!m_notification.isClickMandatory) markRead();
}

void NotificationPopupFlow::markRead() {
    NotificationsCubit* notifications = sl.find<NotificationsCubit>();
    if (!notifications) return;
    runDetached(notifications->markNotificationAsRead(m_notification.id),
                QStringLiteral("popup_notification markNotificationAsRead"));
}

#include "moc_notification_popup_flow.cpp"
