/*
 * Checks, sends and resets the problem report. sendCrashReport validates the trimmed text, runs
 * send through guarded and turns the outcome into an error state, or into a sent state with the
 * field emptied. The text lives in m_messageText with its own change signal, outside
 * CrashreportState, so resetting the form takes both setMessageText and emit.
 */
#include "presentation/bloc/crashreport/crashreport_cubit.h"

#include <QPointer>

#include "core/utils/logger/app_logger.h"
#include "data/repositories/chat_repository.h"

namespace {

// Characters as the user sees them: a pair of surrogates is one.
qsizetype characterCount(const QString& text) {
    // QString::size() counts UTF-16 units, so 20 emoji stored as surrogate pairs would reach 40
    // there; here they count as 20.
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

    // Text and toggle are copied before the await, since the view can change both while the report
    // is on its way.
    const QString message = m_messageText.trimmed();
    const bool withLogs = state().isAddLogs;
    // send writes through a pointer to this local, which lives in the coroutine frame and so
    // outlasts the awaited call.
    bool logAttached = true;
    const std::optional<QString> failure =
        co_await guarded(m_logger, send(message, withLogs, &logAttached),
                         QStringLiteral("crashreport_cubit sendFeedbackToChatwoot error: "));
    // guarded answers none both on success and when the holder is gone, so self is checked before
    // none is read as success.
    if (!self || isClosed()) co_return;
    if (failure) {
        // The field keeps the text for another try.
        emit(state().copyWith({.status = CrashreportStatus::error, .errorMessage = *failure}));
        co_return;
    }
    emit(state().copyWith(
        {.status = CrashreportStatus::feedbackSent, .isLogMissing = withLogs && !logAttached}));
    setMessageText(QString());
}

QCoro::Task<> CrashreportCubit::send(QString message, bool withLogs, bool* logAttached) {
    if (withLogs) {
        std::optional<QString> text = message;
        std::optional<ChatAttachmentModel> noFile;
        *logAttached = co_await m_repository.sendLogs(std::move(text), std::move(noFile));
    } else {
        ChatRepository::SendOptions options{.message = message};
        co_await m_repository.sendMessage(std::move(options));
    }
}

void CrashreportCubit::onClose() {
    // Drops the text without raising messageTextChanged, unlike setMessageText.
    m_messageText.clear();
}

#include "moc_crashreport_cubit.cpp"
