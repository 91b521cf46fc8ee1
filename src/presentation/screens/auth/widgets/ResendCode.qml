import QtQuick
import VoveZaz

// The resend control: the seconds left in brackets, then a button once a resend is allowed.
Item {
    id: root
    objectName: "resendCode"

    readonly property int seconds: AuthCubit.state.resendCounter === null
                                   || AuthCubit.state.resendCounter === undefined
                                   ? 0 : AuthCubit.state.resendCounter
    readonly property string label: AppLocalizations.current.pick("Resend Code",
                                                                  "Отправить повторно")

    implicitWidth: seconds !== 0 ? counter.implicitWidth : button.implicitWidth
    implicitHeight: seconds !== 0 ? counter.implicitHeight : button.implicitHeight
    width: implicitWidth
    height: implicitHeight

    TextApp {
        id: counter
        objectName: "resendCounterText"
        visible: root.seconds !== 0
        text: root.label + " (" + root.seconds + ")"
        style: TextNumberStyle.Body
    }

    ButtonMain {
        id: button
        objectName: "resendCodeButton"
        visible: root.seconds === 0
        styleType: ButtonStyleType.Color
        keepCase: true
        textStyle: TextNumberStyle.Body
        text: root.label
        pressedAction: () => AuthCubit.startResendCode()
    }
}
