/*
 * Derives new sign-in states and turns state fields into values QML can read. A change is made by
 * copying the whole state and replacing only the given fields, so the state it started from stays
 * untouched. The two optional fields go out as QVariant, with an invalid one standing for no
 * value.
 */
#include "presentation/bloc/auth/auth_state.h"

#include <QMetaEnum>
#include <QVariantMap>

QString toString(AuthStatus status) {
    const QMetaEnum meta = QMetaEnum::fromType<AuthStatus>();
    return QStringLiteral("AuthStatus.") + QString::fromLatin1(meta.valueToKey(int(status)));
}

// The test is on the optional, not on its content: an errorMessage of "" clears the old text,
// while an unset one keeps it. For the same reason resendCounter and captchaData, once set, cannot
// return to empty here; that takes a fresh AuthState.
AuthState AuthState::copyWith(const AuthStateChanges& c) const {
    AuthState next = *this;
    if (c.status) next.status = *c.status;
    if (c.email) next.email = *c.email;
    if (c.errorMessage) next.errorMessage = *c.errorMessage;
    if (c.resendCounter) next.resendCounter = *c.resendCounter;
    if (c.screenMode) next.screenMode = *c.screenMode;
    if (c.captchaData) next.captchaData = *c.captchaData;
    if (c.isCaptchaLoading) next.isCaptchaLoading = *c.isCaptchaLoading;
    if (c.isCaptchaVerifying) next.isCaptchaVerifying = *c.isCaptchaVerifying;
    if (c.isCaptchaError) next.isCaptchaError = *c.isCaptchaError;
    if (c.shouldCloseCaptchaPopup) next.shouldCloseCaptchaPopup = *c.shouldCloseCaptchaPopup;
    if (c.isCaptchaRequiredError) next.isCaptchaRequiredError = *c.isCaptchaRequiredError;
    if (c.isCaptchaCompleted) next.isCaptchaCompleted = *c.isCaptchaCompleted;
    return next;
}

QVariant AuthState::resendCounterValue() const {
    // A counter of 0 is still a value; only an unset one becomes null.
    return resendCounter ? QVariant(*resendCounter) : QVariant();
}

QVariant AuthState::captchaDataValue() const {
    if (!captchaData) return {};
    return QVariantMap{
        {QStringLiteral("id"), captchaData->id},
        {QStringLiteral("background"),
         QString::fromLatin1(captchaData->backgroundImage.toBase64())},
        {QStringLiteral("piece"), QString::fromLatin1(captchaData->pieceImage.toBase64())},
        {QStringLiteral("pieceY"), captchaData->yPosition},
        {QStringLiteral("width"), captchaData->width},
        {QStringLiteral("pieceSize"), captchaData->pieceSize},
    };
}

#include "moc_auth_state.cpp"
