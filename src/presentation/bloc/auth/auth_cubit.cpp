/*
 * Drives sign-in by e-mail code and by Google, together with the captcha and sign-out, and
 * publishes the steps as new AuthState values. The e-mail path runs getCaptchaData,
 * sendCaptchaPuzzlePartPosition, registerUser and submitVerification in that order, since each
 * relies on state left by the one before. The Google path opens a local listener and the browser,
 * then trades the returned code for tokens. Both paths meet in completeVerification. The
 * coroutines watch the cubit through a QPointer, because it may be destroyed while they are
 * suspended.
 */
#include "presentation/bloc/auth/auth_cubit.h"

#include <qcoro/qcorosignal.h>

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>
#include <exception>
#include <optional>

#include "core/config/firebase/firebase_auth.h"
#include "core/utils/async/detached.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/constant/outside_services.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/link_service.h"
#include "core/utils/services/validation_service.h"
#include "core/utils/time/clock.h"
#include "data/models/dio_error_model.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/language_repository.h"
#include "presentation/bloc/auth/google_auth_listener.h"
#include "presentation/bloc/auth/subscription_loader.h"

namespace {

const QString kInvalidEmail = QStringLiteral("Invalid email format");
// Stands for an empty code cell. submitVerification trims only the ends of the joined code, so the
// cells "1", blank, "3" give "1 3", while blanks at the end vanish.
const QString kBlank = QStringLiteral(" ");

QStringList blankCode() {
    return QStringList(AuthCubit::kCodeLength, kBlank);
}

// Status 403 of the backend: the account's device limit (or a code already used).
bool isDeviceLimit(const std::exception_ptr& failure) {
    // Rethrowing is how the type behind an exception_ptr can be examined; an exception of another
    // type does not count as a device limit.
    try {
        std::rethrow_exception(failure);
    } catch (const DioErrorModel& e) {
        return e.status == 403;
    } catch (...) {
        return false;
    }
}

QString rangeError(int index) {
    return QStringLiteral("RangeError (index): Invalid value: Not in inclusive range 0..%1: %2")
        .arg(AuthCubit::kCodeLength - 1)
        .arg(index);
}

// Unpadded Base64url of `bytes` random bytes from the system's generator.
QString randomToken(int bytes) {
    // The buffer starts uninitialized because the loop below fills every byte. 24 bytes encode to
    // 32 characters and 32 bytes to 43, the shortest verifier PKCE accepts.
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& byte : raw) byte = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(
        raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The S256 challenge of a PKCE verifier.
QString codeChallenge(const QString& verifier) {
    // The hash is taken over the verifier's text, not over the random bytes behind it, because the
    // token endpoint repeats it on the text it receives.
    const QByteArray digest =
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace

GoogleAuthSettings GoogleAuthSettings::fromSettings() {
    return {OutsideServices::googleAuthUrl(), ApiConstant::googleAuthIdWeb(), 3000};
}

AuthCubit::AuthCubit(AppLogger& logger, AuthRepository& repository,
                     SubscriptionLoader& subscription, LanguageRepository& language,
                     FirebaseAuth& firebase, GoogleAuthSettings google, QObject* parent)
    : Cubit(QStringLiteral("AuthCubit"), AuthState{}, parent),
      m_logger(logger),
      m_repository(repository),
      m_subscription(subscription),
      m_language(language),
      m_firebase(firebase),
      m_google(std::move(google)),
      m_codeDigits(blankCode()) {}

AuthCubit::~AuthCubit() {
    // Ends the wait of a Google sign-in still in progress; its coroutine shares ownership of the
    // listener and would otherwise hold the port until the time limit.
    abortGoogleAttempt();
}

void AuthCubit::onClose() {
    // Stops the countdown and a waiting Google sign-in. Backend requests already sent are not
    // cancelled here.
    cancelResendTimer();
    abortGoogleAttempt();
}

// ----- inputs -----

void AuthCubit::setEmailText(const QString& text) {
    // Without this test, a field that writes its text back on fieldsChanged would signal without
    // end.
    if (m_emailText == text) return;
    m_emailText = text;
    Q_EMIT fieldsChanged();
}

void AuthCubit::setCodeDigit(int index, const QString& text) {
    // The index must lie within 0 and kCodeLength - 1, because the list is not resized here;
    // updateCodeDigit and handlePasteCode check it first. A cleared cell is stored as the blank,
    // so the list keeps one entry per cell.
    m_codeDigits[index] = text.isEmpty() ? kBlank : text;
    Q_EMIT fieldsChanged();
}

void AuthCubit::updateCodeDigit(const QString& text, int index) {
    if (index < 0 || index >= kCodeLength) {
        m_logger.error(QStringLiteral("auth_cubit updateCodeDigit error: ") + rangeError(index));
        return;
    }
    setCodeDigit(index, text);
}

void AuthCubit::handlePasteCode(const QStringList& digits) {
    // Cells are written as the loop goes. Too long a paste fills every cell, logs one error and
    // drops the rest; a shorter one leaves the later cells as they were.
    for (int i = 0; i < digits.size(); ++i) {
        if (i >= kCodeLength) {
            m_logger.error(QStringLiteral("auth_cubit handlePasteCode error: ") + rangeError(i));
            return;
        }
        setCodeDigit(i, digits[i]);
    }
}

void AuthCubit::resetCodeControllers() {
    m_codeDigits = blankCode();
    Q_EMIT fieldsChanged();
}

void AuthCubit::resetInputs() {
    m_emailText.clear();
    resetCodeControllers();
}

void AuthCubit::resetState() {
    cancelResendTimer();
    resetInputs();
    // The address and the captcha data stay in the state. Only the solved flag is lowered, so
    // registerUser will ask for the puzzle again.
    emit(state().copyWith(
        {.status = AuthStatus::initial, .errorMessage = QString(), .isCaptchaCompleted = false}));
}

void AuthCubit::setAuthStatus(AuthStatus status) {
    emit(state().copyWith({.status = status}));
}

void AuthCubit::setAuthScreenMode(AuthScreenMode mode) {
    emit(state().copyWith({.screenMode = mode}));
}

// More than a query: a bad address also publishes the error and empties the field. The text is
// trimmed for the test only, so registerUser trims it again before sending.
bool AuthCubit::checkIsEmailValid() {
    if (ValidationService::isEmailValid(m_emailText.trimmed())) return true;
    emit(state().copyWith({.status = AuthStatus::errorEmail, .errorMessage = kInvalidEmail}));
    setEmailText(QString());
    return false;
}

// ----- e-mail code -----

QCoro::Task<> AuthCubit::registerUser() {
    QPointer<AuthCubit> self(this);
    // The e-mail step stays on screen while the address and the puzzle are checked: a missing
    // puzzle is shown there, on the captcha button.
    emit(state().copyWith({.status = AuthStatus::enterEmail,
                           .errorMessage = QString(),
                           .isCaptchaRequiredError = false}));
    if (!checkIsEmailValid()) co_return;
    // Both are needed: the data supplies the id sent with the request, and the flag tells that the
    // puzzle was solved.
    if (!state().captchaData || !state().isCaptchaCompleted) {
        emit(state().copyWith({.isCaptchaRequiredError = true}));
        co_return;
    }
    // Copied before the wait, since the field may be edited while the request runs. The state must
    // record the address the code was sent to, because submitVerification checks the code against
    // that one.
    const QString email = m_emailText.trimmed();
    const std::optional<QString> captchaId = state().captchaData->id;
    emit(state().copyWith({.status = AuthStatus::sendingCode}));

    std::exception_ptr failure;
    try {
        co_await m_repository.registerUser(email, captchaId);
    } catch (...) {
        // Kept as an exception rather than as text, because isDeviceLimit needs its type and
        // status to choose which error is shown.
        failure = std::current_exception();
    }
    if (!self || isClosed()) co_return;
    if (failure) {
        const QString text = describeException(failure);
        reportFailure(m_logger, QStringLiteral("auth_cubit registerUser error: "), text);
        const AuthStatus status =
            isDeviceLimit(failure) ? AuthStatus::errorDeviceLimit : AuthStatus::errorEmail;
        emit(state().copyWith(
            {.status = status, .errorMessage = text, .isCaptchaCompleted = false}));
        resetInputs();
        co_return;
    }
    // A solved puzzle serves one code request.
    emit(state().copyWith(
        {.status = AuthStatus::codeSent, .email = email, .isCaptchaCompleted = false}));
    startResendTimer();
    resetCodeControllers();
}

QCoro::Task<> AuthCubit::resendCode() {
    // Only a countdown that has reached 0 lets a resend through: at 1 the call is ignored, and an
    // unset counter means that no countdown has started.
    if (!state().resendCounter || *state().resendCounter >= 1) co_return;
    const QString logText = QStringLiteral("auth_cubit resendCode error: ");
    std::optional<QString> failure;
    if (!state().captchaData) {
        m_logger.error(QStringLiteral("auth_cubit resendCode капча отсутствует"));
        // Present but empty: the error branch below still runs, with no text to show.
        failure = QString();
        reportFailure(m_logger, logText, *failure);
    } else {
        QPointer<AuthCubit> self(this);
        failure = co_await guarded(
            m_logger, requestCodeAgain(state().email, state().captchaData->id), logText);
        if (!self || isClosed()) co_return;
    }
    if (failure) {
        emit(state().copyWith({.status = AuthStatus::errorEmail, .errorMessage = *failure}));
        co_return;
    }
    emit(state().copyWith({.status = AuthStatus::resendCode}));
    startResendTimer();
}

// The parameters are taken by value, so the coroutine keeps its own copies if the state is
// replaced while it waits.
QCoro::Task<> AuthCubit::requestCodeAgain(QString email, std::optional<QString> captchaId) {
    co_await m_repository.registerUser(email, captchaId);
}

void AuthCubit::startResendTimer() {
    // The full count is shown at once and the first tick comes a second later. The earlier timer
    // is cancelled before the new one starts, so two never count down together.
    emit(state().copyWith({.resendCounter = kResendSeconds}));
    cancelResendTimer();
    m_resendTimer =
        Clock::instance().startTimer(std::chrono::seconds(1), true, [this] { tickResendTimer(); });
}

void AuthCubit::tickResendTimer() {
    // From 2, the first two ticks publish 1 and 0, and the third finds 0 and stops the timer. An
    // unset counter counts as 0 and stops it too.
    const int counter = state().resendCounter.value_or(0);
    if (counter > 0) {
        emit(state().copyWith({.resendCounter = counter - 1}));
        return;
    }
    // Only stopped here: the timer object must outlive its own callback.
    if (m_resendTimer) m_resendTimer->cancel();
}

void AuthCubit::cancelResendTimer() {
    if (m_resendTimer) m_resendTimer->cancel();
}

QCoro::Task<> AuthCubit::submitVerification() {
    // The busy flag is taken before the wait: a second press within it would submit the same
    // code again, and its refusal would sign out the user the first one signed in.
    if (m_isSubmitting || state().status == AuthStatus::verifying) co_return;
    m_isSubmitting = true;
    QPointer<AuthCubit> self(this);
    co_await Clock::instance().delay(kVerificationDelay);
    if (!self) co_return;
    if (isClosed()) {
        // Each way out with the cubit still alive has to lower the flag, or no later code could be
        // submitted.
        m_isSubmitting = false;
        co_return;
    }
    emit(state().copyWith({.status = AuthStatus::verifying}));
    // Read after the delay, so a digit entered during it still counts. The address comes from the
    // state, where registerUser put it, and not from the input field.
    const QString code = m_codeDigits.join(QString()).trimmed();
    const QString email = state().email;
    // The code never reaches the log, not even inside a failure's text.
    m_logger.addSecret(code);

    std::exception_ptr failure;
    try {
        co_await m_repository.verifyUserCode(email, code);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        handleVerificationError(describeException(failure));
    } else if (!isClosed()) {
        co_await completeVerification();
        if (!self) co_return;
    }
    m_isSubmitting = false;
}

void AuthCubit::handleVerificationError(const QString& failure) {
    reportFailure(m_logger, QStringLiteral("auth_cubit _handleVerificationError error: "), failure);
    emit(state().copyWith({.status = AuthStatus::errorCode, .errorMessage = failure}));
    // Started without waiting, so the inputs are cleared at once while the account id is being
    // removed.
    runDetached(m_repository.delAccountId(),
                QStringLiteral("auth_cubit _handleVerificationError delAccountId"));
    resetInputs();
}

QCoro::Task<> AuthCubit::completeVerification() {
    QPointer<AuthCubit> self(this);
    std::exception_ptr failure;
    try {
        co_await m_subscription.loadSubscription();
    } catch (...) {
        // Only stored here, because co_await is not allowed inside a catch block and the clean-up
        // below has to wait for the removal.
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (!failure) {
        // Published only after the subscription has loaded, so a view that reacts to this status
        // does not run ahead of the load.
        emit(state().copyWith({.status = AuthStatus::verified}));
        co_return;
    }
    const QString text = describeException(failure);
    reportFailure(m_logger, QStringLiteral("auth_cubit _completeVerification error: "), text);
    // A half-finished sign-in must not leave the device signed in.
    std::exception_ptr removal;
    try {
        co_await m_repository.delAccountId();
    } catch (...) {
        removal = std::current_exception();
    }
    if (!self) co_return;
    // A failed removal is only logged. The user still sees the subscription failure, which is what
    // stopped the sign-in.
    if (removal)
        m_logger.error(QStringLiteral("auth_cubit _completeVerification error: ") +
                       describeException(removal));
    emit(state().copyWith({.status = AuthStatus::errorCode, .errorMessage = text}));
}

// ----- captcha -----

QCoro::Task<> AuthCubit::getCaptchaData() {
    QPointer<AuthCubit> self(this);
    // Asking for a new puzzle lowers the solved flag at once, so registerUser cannot go ahead on
    // an earlier solution while the load runs.
    emit(state().copyWith(
        {.isCaptchaLoading = true, .isCaptchaError = false, .isCaptchaCompleted = false}));
    const std::optional<QString> failure = co_await guarded(
        m_logger, loadCaptchaData(), QStringLiteral("auth_cubit getCaptchaData error: "));
    // A success needs nothing more, since loadCaptchaData has published the puzzle and ended the
    // loading state in one emit. After a failure, an earlier puzzle stays in the state.
    if (!self || !failure) co_return;
    emit(state().copyWith({.isCaptchaLoading = false}));
}

QCoro::Task<> AuthCubit::loadCaptchaData() {
    QPointer<AuthCubit> self(this);
    const CaptchaDataModel captcha = co_await m_repository.getCaptchaData();
    if (!self) co_return;
    emit(state().copyWith({.captchaData = captcha, .isCaptchaLoading = false}));
}

QCoro::Task<> AuthCubit::sendCaptchaPuzzlePartPosition(double x) {
    if (!state().captchaData) co_return;
    QPointer<AuthCubit> self(this);
    // Copied before the wait, so the position is checked against the puzzle the user actually
    // moved, even if another is loaded meanwhile.
    const QString captchaId = state().captchaData->id;
    emit(state().copyWith(
        {.errorMessage = QString(), .isCaptchaVerifying = true, .isCaptchaError = false}));
    const std::optional<QString> failure =
        co_await guarded(m_logger, checkCaptchaPosition(captchaId, x),
                         QStringLiteral("auth_cubit sendCaptchaPuzzlePartPosition error: "));
    if (!self || !failure) co_return;
    // The backend's refusal after the last allowed attempt names the attempts left ("0").
    const bool mustResolve = failure->contains(QLatin1Char('0'));
    // With mustResolve set, the popup is told to close and the captcha button shows that a puzzle
    // is required; otherwise the popup may stay open for another try.
    emit(state().copyWith({.errorMessage = *failure,
                           .isCaptchaVerifying = false,
                           .isCaptchaError = true,
                           .shouldCloseCaptchaPopup = mustResolve,
                           .isCaptchaRequiredError = mustResolve}));
}

QCoro::Task<> AuthCubit::checkCaptchaPosition(QString captchaId, double x) {
    QPointer<AuthCubit> self(this);
    // A wrong position arrives as an exception, which guarded turns into text for the caller.
    // Getting past this wait therefore means that the puzzle is solved.
    co_await m_repository.sendCaptchaPuzzlePartPosition(captchaId, x);
    if (!self) co_return;
    emit(state().copyWith({.isCaptchaVerifying = false,
                           .isCaptchaRequiredError = false,
                           .isCaptchaCompleted = true}));
}

// ----- sign-out -----

QCoro::Task<> AuthCubit::exitAccount() {
    QPointer<AuthCubit> self(this);
    const std::optional<QString> failure = co_await guarded(
        m_logger, m_repository.delAccountId(), QStringLiteral("auth_cubit exitAccount error: "));
    // A success publishes nothing and leaves the status as it was; only a failure puts its text
    // into the state.
    if (!self || !failure) co_return;
    emit(state().copyWith({.errorMessage = *failure}));
}

// ----- Google sign-in -----

QString AuthCubit::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1/callback").arg(m_google.port);
}

QString AuthCubit::authorizationUrl(const QString& redirect, const QString& state,
                                    const QString& challenge) const {
    // The names need no encoding, but the values do: the scope becomes "email%20profile%20openid",
    // and the colons and slashes of the redirect are escaped.
    const QList<QPair<QString, QString>> items{
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("client_id"), m_google.clientId},
        {QStringLiteral("redirect_uri"), redirect},
        {QStringLiteral("scope"), QStringLiteral("email profile openid")},
        {QStringLiteral("state"), state},
        {QStringLiteral("code_challenge"), challenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
    };
    QStringList query;
    for (const auto& [name, value] : items)
        query << name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    // An endpoint that already carries a query is extended with "&", since a second "?" would not
    // start a new one.
    const QChar joiner = m_google.authorizationEndpoint.contains(QLatin1Char('?'))
                             ? QLatin1Char('&')
                             : QLatin1Char('?');
    return m_google.authorizationEndpoint + joiner + query.join(QLatin1Char('&'));
}

void AuthCubit::abortGoogleAttempt() {
    if (!m_googleListener) return;
    GoogleAuthListener* listener = m_googleListener;
    // Cleared before complete, because completing the listener may resume the attempt that waits
    // on it, and that attempt examines this same member.
    m_googleListener = nullptr;
    listener->complete({GoogleAuthListener::Outcome::aborted, {}});
    listener->close();
}

QCoro::Task<QString> AuthCubit::getGoogleAuthTokenWithOAuth() {
    QPointer<AuthCubit> self(this);
    // One attempt at a time: an earlier one still waiting ends here and frees the port.
    abortGoogleAttempt();
    const QString state = randomToken(24);
    const QString verifier = randomToken(32);
    // The listener calls back for the language and can outlive the cubit, as the coroutine shares
    // its ownership. The lambda therefore holds the repository and not this.
    LanguageRepository* language = &m_language;
    auto listener = std::make_shared<GoogleAuthListener>(
        state, [language] { return language->languageCode(); });
    // A plain pointer without ownership: the coroutine keeps the listener alive, and the member
    // only lets abortGoogleAttempt reach it.
    m_googleListener = listener.get();

    QString token;
    std::exception_ptr failure;
    try {
        token = co_await runGoogleAttempt(listener, state, verifier);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only this attempt's own listener is closed, a second later so the browser gets its page.
    if (listener->isListening()) {
        // A new attempt need not sit out this delay: the member still points to this listener, so
        // abortGoogleAttempt can close it early.
        co_await Clock::instance().delay(kListenerCloseDelay);
        listener->close();
    }
    // During the delay a newer attempt may have stored its own listener here, and clearing that
    // one would put it out of reach of abortGoogleAttempt.
    if (self && m_googleListener == listener.get()) m_googleListener = nullptr;
    if (failure) std::rethrow_exception(failure);
    co_return token;
}

QCoro::Task<QString> AuthCubit::runGoogleAttempt(std::shared_ptr<GoogleAuthListener> listener,
                                                 QString state, QString codeVerifier) {
    QPointer<AuthCubit> self(this);
    // Bound before the browser opens: a busy port fails the attempt at once.
    if (!listener->listen(m_google.port))
        throw AppException(QStringLiteral("Google sign-in: cannot listen on 127.0.0.1:%1: %2")
                               .arg(m_google.port)
                               .arg(listener->errorString()));
    // Uses the port the listener reports. The same string goes into the browser's address and
    // later into the token exchange, because OAuth requires the two to match.
    const QString redirect = QStringLiteral("http://127.0.0.1:%1/callback").arg(listener->port());
    const QString url = authorizationUrl(redirect, state, codeChallenge(codeVerifier));
    co_await LinkService::openLink(url);  // a browser that did not open shows as the time-out

    // The timer callback watches the listener without owning it, so a listener already destroyed
    // is simply skipped.
    QPointer<GoogleAuthListener> watched = listener.get();
    std::unique_ptr<ClockTimer> limit =
        Clock::instance().startTimer(kGoogleTimeLimit, false, [watched] {
            if (watched) watched->complete({GoogleAuthListener::Outcome::timedOut, {}});
        });
    // The browser may have answered, or an abort may have come, while openLink was awaited. The
    // signal would then have passed already, so the stored result is checked before waiting for
    // it.
    if (!listener->result()) co_await qCoro(listener.get(), &GoogleAuthListener::completed);
    limit.reset();

    const GoogleAuthListener::Result result = *listener->result();
    // Each ending gets its own exception, because authWithGoogle decides by type: cancel and
    // time-out return to the initial status without an error, an abort leaves the state alone, and
    // a failure is shown.
    switch (result.outcome) {
        case GoogleAuthListener::Outcome::code:
            break;
        case GoogleAuthListener::Outcome::cancelled:
            throw GoogleAuthCancelledException();
        case GoogleAuthListener::Outcome::failed:
            throw std::runtime_error(result.text.toStdString());
        case GoogleAuthListener::Outcome::timedOut:
            throw GoogleAuthTimeoutException();
        case GoogleAuthListener::Outcome::aborted:
            throw GoogleAuthAbortedException();
    }
    // The code below uses members, so a destroyed cubit ends the attempt here, just as a replaced
    // attempt ends.
    if (!self) throw GoogleAuthAbortedException();

    const QString code = result.text;
    // The verifier shows the token endpoint that the exchange comes from whoever started the
    // sign-in; until now only its hash has been sent, as code_challenge.
    const std::optional<QString> verifier = codeVerifier;
    const QJsonObject tokens = co_await m_repository.getOAuthTokens(code, redirect, verifier);
    if (!self) throw GoogleAuthAbortedException();
    // A field missing from the answer reads as an empty string; authWithGoogle turns an empty id
    // token into an error.
    const QString idToken = tokens.value(u"id_token").toString();
    const QString accessToken = tokens.value(u"access_token").toString();
    // Both tokens are registered before the Firebase call, so that a failure text quoting them can
    // be masked in the log.
    m_logger.addSecret(idToken);
    m_logger.addSecret(accessToken);
    co_await m_firebase.signInWithGoogleCredential(idToken, accessToken);
    if (!self) throw GoogleAuthAbortedException();
    co_return idToken;
}

QCoro::Task<> AuthCubit::authWithGoogle() {
    QPointer<AuthCubit> self(this);
    emit(state().copyWith({.status = AuthStatus::initial}));
    std::exception_ptr failure;
    try {
        const QString token = co_await getGoogleAuthTokenWithOAuth();
        if (token.isEmpty()) throw AppException(QStringLiteral("no google auth token"));
        co_await m_repository.authWithGoogle(token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || isClosed()) co_return;
    if (!failure) {
        // Reports its own failures through the state, so nothing has to be caught here.
        co_await completeVerification();
        co_return;
    }
    try {
        // Rethrown only to sort the failure by type. Handlers are tried in order, so the quiet
        // endings must stand before the catch-all, which would otherwise show them as errors.
        std::rethrow_exception(failure);
    } catch (const GoogleAuthCancelledException&) {
        m_logger.debug(QStringLiteral("auth_cubit authWithGoogle cancelled by user"));
        emit(state().copyWith({.status = AuthStatus::initial, .errorMessage = QString()}));
    } catch (const GoogleAuthTimeoutException&) {
        m_logger.debug(QStringLiteral("auth_cubit getGoogleAuthTokenWithOAuth timeout"));
        emit(state().copyWith({.status = AuthStatus::initial, .errorMessage = QString()}));
    } catch (const GoogleAuthAbortedException&) {
        // The newer attempt owns the state now.
    } catch (...) {
        const QString text = describeException(failure);
        reportFailure(m_logger, QStringLiteral("auth_cubit authWithGoogle error: "), text);
        const AuthStatus status =
            isDeviceLimit(failure) ? AuthStatus::errorDeviceLimit : AuthStatus::errorGoogle;
        emit(state().copyWith({.status = status, .errorMessage = text}));
    }
}

#include "moc_auth_cubit.cpp"
