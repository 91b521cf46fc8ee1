#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/auth/auth_state.h"

class AuthCubit;

// The sign-in screen's reactions: the reset on opening, the outcome of a sign-in (a completed
// one reloads the account's data and continues by why the screen was opened; the device limit
// opens its popup over the method choice), a failed Google sign-in, and the close icon. It acts
// only when the status changes into an outcome, never on the status found when attaching. The
// screen owns one instance; work that ends after the screen is gone navigates nothing.
class AuthScreenFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    // What follows a completed sign-in.
    enum class FollowUp { startPurchase, showDeviceAddedPopup };
    Q_ENUM(FollowUp)

    static FollowUp followUpFor(AuthScreenMode mode);

    // Without `auth` the locator's sign-in holder is used.
    explicit AuthScreenFlow(QObject* parent = nullptr);
    AuthScreenFlow(AuthCubit& auth, QObject* parent);

    // The screen is shown: a fresh sign-in, and the account data the QR body needs.
    Q_INVOKABLE void open();
    // The header's close icon: the route closes; a second later, if still here, a fresh state.
    Q_INVOKABLE void close();

    // The completed sign-in, for callers that await it. Never throws.
    QCoro::Task<> handleAuthSuccess();

Q_SIGNALS:
    // Set when the method choice should show the failed Google sign-in popup.
    void googleSignInFailed();

private:
    void attach(AuthCubit* auth);
    void onStateChanged();
    void showDeviceLimitPopup();

    QPointer<AuthCubit> m_auth;
    AuthStatus m_lastStatus = AuthStatus::initial;
};
