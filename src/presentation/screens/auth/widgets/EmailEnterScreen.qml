import QtQuick
import VoveZaz

// The e-mail step: the address, the slider puzzle's button, CONTINUE (asks for a code) and
// CANCEL (back to the method choice).
Item {
    id: body
    objectName: "emailEnterScreen"

    implicitHeight: top.implicitHeight + 24 + bottom.implicitHeight

    Column {
        id: top
        width: parent.width
        spacing: 24

        TextApp {
            width: parent.width
            text: AppLocalizations.current.pick(
                      "Register your email for recovery and transfer to other devices",
                      "Введите адрес электронной почты и мы отправим вам код для входа")
            style: TextNumberStyle.Title
        }

        EmailField {
            width: parent.width
        }

        CaptchaButton {
            width: parent.width
        }
    }

    Column {
        id: bottom
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 16

        ButtonMain {
            objectName: "registerUserButton"
            width: parent.width
            styleType: ButtonStyleType.Accent
            text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
            pressedAction: () => AuthCubit.startRegisterUser()
        }

        ButtonMain {
            objectName: "emailCancelButton"
            width: parent.width
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("CANCEL", "Отменить")
            pressedAction: () => AuthCubit.setAuthStatus(AuthStatusEnum.AuthStatus.initial)
        }
    }
}
