/*
 * Builds changed copies of the report form's state and hands its optional error text to QML, where
 * none arrives as undefined.
 */
#include "presentation/bloc/crashreport/crashreport_state.h"

QVariant CrashreportState::errorMessageValue() const {
    return errorMessage ? QVariant(*errorMessage) : QVariant();
}

CrashreportState CrashreportState::copyWith(const CrashreportStateChanges& changes) const {
    CrashreportState next = *this;
    if (changes.status) next.status = *changes.status;
    // A given empty string replaces the text, but no change can set it back to none.
    if (changes.errorMessage) next.errorMessage = changes.errorMessage;
    if (changes.isMessageError) next.isMessageError = *changes.isMessageError;
    if (changes.isAddLogs) next.isAddLogs = *changes.isAddLogs;
    if (changes.isLogMissing) next.isLogMissing = *changes.isLogMissing;
    return next;
}

#include "moc_crashreport_state.cpp"
