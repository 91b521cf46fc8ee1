#include "presentation/bloc/crashreport/crashreport_cubit.h"

#include <QPointer>
#include <exception>

#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/chat_repository.h"

namespace {

// Characters as the user sees them: a pair of surrogates is one.
qsizetype characterCount(const QString& text) {
    return text.toUcs4().size();
}

}  // namespace

CrashreportCubit::CrashreportCubit(AppLogger& logger, ChatRepository& repository, QObject* parent)
    : Cubit(QStringLiteral("CrashreportCubit"), CrashreportState{}, parent),
      m_logger(logger),
      m_repository(repository) {}

void CrashreportCubit::setMessageText(const QString& text) {
    if (text == m_messageText) return;
    m_messageText = text;
    Q_EMIT messageTextChanged();
}

void CrashreportCubit::clear() {
    setMessageText(QString());
    emit(state().copyWith({.isMessageError = false}));
}

QCoro::Task<> CrashreportCubit::init() {
    setMessageText(QString());
    emit(state().copyWith({.status = CrashreportStatus::initial, .isLogMissing = false}));
    co_return;
}

void CrashreportCubit::toggleAddLogs() {
    emit(state().copyWith({.isAddLogs = !state().isAddLogs}));
}

bool CrashreportCubit::isMessageValid() const {
    return characterCount(m_messageText.trimmed()) >= kMinMessageLength;
}

void CrashreportCubit::clearError() {
    emit(state().copyWith(
        {.status = CrashreportStatus::initial, .errorMessage = QString(), .isLogMissing = false}));
}

QCoro::Task<> CrashreportCubit::sendCrashReport() {
    QPointer<CrashreportCubit> self(this);
    const bool valid = isMessageValid();
    emit(state().copyWith({.isMessageError = !valid}));
    if (!valid) co_return;

    const QString message = m_messageText.trimmed();
    const bool withLogs = state().isAddLogs;
    bool logAttached = true;
    std::exception_ptr failure;
    try {
        if (withLogs) {
            std::optional<QString> text = message;
            std::optional<ChatAttachmentModel> noFile;
            logAttached = co_await m_repository.sendLogs(std::move(text), std::move(noFile));
        } else {
            ChatRepository::SendOptions options{.message = message};
            co_await m_repository.sendMessage(std::move(options));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || isClosed()) co_return;
    if (failure) {
        // The field keeps the text for another try.
        const QString error = describeException(failure);
        m_logger.error(QStringLiteral("crashreport_cubit sendFeedbackToChatwoot error: ") + error);
        addError(error);
        emit(state().copyWith({.status = CrashreportStatus::error, .errorMessage = error}));
        co_return;
    }
    emit(state().copyWith(
        {.status = CrashreportStatus::feedbackSent, .isLogMissing = withLogs && !logAttached}));
    setMessageText(QString());
}

void CrashreportCubit::onClose() {
    m_messageText.clear();
}
