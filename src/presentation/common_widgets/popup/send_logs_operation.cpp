#include "presentation/common_widgets/popup/send_logs_operation.h"

#include <optional>

#include "core/config/di/service_locator.h"
#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/platform_service.h"
#include "presentation/bloc/chat/chat_cubit.h"
#include "presentation/router/popup_names.h"

namespace {

QCoro::Task<> openResultPopup(QString component) {
    co_await PlatformService::openPopup(std::move(component));
}

}  // namespace

SendLogsOperation::SendLogsOperation(QObject* parent) : QObject(parent) {}

void SendLogsOperation::setView(QQuickItem* view) {
    if (m_view == view) return;
    m_view = view;
    Q_EMIT viewChanged();
}

void SendLogsOperation::send(const QString& text) {
    if (m_sending) return;
    setSending(true);
    runDetached(run(text), QStringLiteral("popup_error sendLogs"));
}

QCoro::Task<> SendLogsOperation::run(QString text) {
    QPointer<SendLogsOperation> self(this);
    QPointer<ChatCubit> chat = sl.find<ChatCubit>();
    if (!chat) {
        // Nothing to send with: the flag must not stay set for ever.
        if (AppLogger* logger = AppLogger::current())
            logger->error(QStringLiteral("popup_error sendLogs error: no support chat"));
        setSending(false);
        co_return;
    }
    // Named first: g++ 12 mishandles an argument converted inside the co_await.
    std::optional<QString> message = std::move(text);
    co_await chat->sendErrorWithLogs(std::move(message));
    // A popup closed while the logs went out stays closed and shows nothing more.
    if (!self || !isShown()) co_return;
    const bool failed = !chat || chat->state().isSendError;
    setSending(false);
    // The popup closes itself on this signal and may be deleted by the time it returns.
    Q_EMIT finished();
    runDetached(openResultPopup(failed ? PopupNames::kCrashreportSendErrorPopup
                                       : PopupNames::kCrashreportSendSuccessPopup),
                QStringLiteral("popup_error result popup"));
}

bool SendLogsOperation::isShown() const {
    // A router entry that is closed leaves the scene before its item is deleted.
    return m_view && m_view->window() != nullptr;
}

void SendLogsOperation::setSending(bool sending) {
    if (m_sending == sending) return;
    m_sending = sending;
    Q_EMIT sendingChanged();
}

#include "moc_send_logs_operation.cpp"
