import QtQuick
import VoveZaz

// The account entry at the foot of the card: a registered user opens the personal account
// panel in the side pane, anyone else the sign-in screen.
//   horizontalPadding  inset on the left
Item {
    id: root
    objectName: "authButton"

    property real horizontalPadding: 0

    readonly property bool isRegistered: SubscriptionInfoCubit.state.isRegisteredUser
    readonly property var email: SubscriptionInfoCubit.state.emailAddress

    implicitWidth: redirect.implicitWidth + horizontalPadding
    implicitHeight: redirect.implicitHeight

    function tap() {
        if (root.isRegistered) {
            AdaptiveScreenCubit.setSubscriptionWidget(PopupNames.personalAccountPopup, {})
        } else {
            AuthCubit.setAuthScreenMode(AuthStatusEnum.AuthScreenMode.base)
            AppRouter.push("/auth")
        }
    }

    ButtonRedirect {
        id: redirect
        objectName: "authRedirect"
        x: root.horizontalPadding
        width: root.width - root.horizontalPadding
        color: "#FFFDFDFD"
        title: root.isRegistered ? AppLocalizations.current.pick("Account", "Аккаунт")
                                 : AppLocalizations.current.pick("Already have a subscription?",
                                                                 "Уже есть подписка?")
        subtitle: root.isRegistered ? (root.email === undefined || root.email === null
                                       ? "" : root.email)
                                    : AppLocalizations.current.pick("Log in to account",
                                                                    "Войти в аккаунт")
        subtitleIsAddress: root.isRegistered
        tapAction: () => root.tap()
    }
}
