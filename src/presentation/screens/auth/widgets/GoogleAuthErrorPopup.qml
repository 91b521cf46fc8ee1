import QtQuick
import VoveZaz

// A Google sign-in failed: close (back to the method choice) or try again.
CustomPopup {
    id: popup
    objectName: "googleAuthErrorPopup"

    property var routeArguments

    implicitWidth: 432
    shownAsDialog: true
    title: AppLocalizations.current.pick("Sign-in failed", "Вход не выполнен")
    showCloseButton: false

    function close() {
        closeRequested(undefined)
        AuthCubit.setAuthStatus(AuthStatusEnum.AuthStatus.initial)
    }

    function retry() {
        AuthCubit.startAuthWithGoogle()
        close()
    }

    TextApp {
        objectName: "googleAuthErrorText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "Something went wrong while trying to sign in with Google.",
                  "Что-то пошло не так при попытке входа через Google.")
        style: TextNumberStyle.Title
    }

    Row {
        width: parent.width
        spacing: 16

        ButtonMain {
            objectName: "googleAuthErrorClose"
            width: (parent.width - parent.spacing) / 2
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("CLOSE", "ЗАКРЫТЬ")
            pressedAction: () => popup.close()
        }
        ButtonMain {
            objectName: "googleAuthErrorRetry"
            width: (parent.width - parent.spacing) / 2
            styleType: ButtonStyleType.Accent
            text: AppLocalizations.current.pick("Retry", "Повторить")
            pressedAction: () => popup.retry()
        }
    }
}
