import QtQuick
import VoveZaz

// The puzzle's status strip: solved, being checked, or try again; hidden otherwise.
Rectangle {
    id: hint
    objectName: "captchaHint"

    readonly property var auth: AuthCubit.state
    readonly property bool isVerifying: !auth.isCaptchaCompleted && auth.isCaptchaVerifying

    visible: auth.isCaptchaCompleted || auth.isCaptchaVerifying || auth.isCaptchaError
    height: row.implicitHeight + 16
    color: auth.isCaptchaCompleted ? "#1A8300" : AppTheme.accentRed

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 16

        TextApp {
            objectName: "captchaHintText"
            anchors.verticalCenter: parent.verticalCenter
            style: TextNumberStyle.Body
            color: AppTheme.nearWhite
            text: hint.auth.isCaptchaCompleted
                  ? AppLocalizations.current.pick("Successful", "Успешно")
                  : hint.auth.isCaptchaVerifying
                    ? AppLocalizations.current.pick("Checking", "Проверка")
                    : AppLocalizations.current.pick("Please, try one more time.",
                                                    "Пожалуйста, попробуйте еще раз.")
        }
        CircularProgressLoader {
            visible: hint.isVerifying
            anchors.verticalCenter: parent.verticalCenter
            size: 16
            strokeWidth: 3
            color: AppTheme.nearWhite
        }
    }
}
