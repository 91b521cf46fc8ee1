import QtQuick
import VoveZaz

// The way into the slider puzzle: loading, solved, or asking to prove a human is here (red
// while CONTINUE was pressed without a solved puzzle).
Item {
    id: root
    objectName: "captchaButton"

    readonly property var auth: AuthCubit.state

    implicitHeight: 68
    activeFocusOnTab: true
    Keys.onSpacePressed: openCaptchaPopup()
    Keys.onReturnPressed: openCaptchaPopup()

    function openCaptchaPopup() {
        opener.open()
    }

    CaptchaOpener {
        id: opener
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
        radius: 8
        border.width: 1
        border.color: root.auth.isCaptchaRequiredError ? AppTheme.accentRed
                      : root.auth.isCaptchaCompleted ? AppTheme.theme.focusColor
                      : AppTheme.theme.hintColor

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            Item {
                width: 24
                height: 24
                anchors.verticalCenter: parent.verticalCenter

                CircularProgressLoader {
                    objectName: "captchaButtonLoader"
                    visible: root.auth.isCaptchaLoading
                    anchors.fill: parent
                    size: 24
                    strokeWidth: 4
                }
                SvgIconApp {
                    objectName: "captchaButtonMark"
                    visible: !root.auth.isCaptchaLoading
                    path: root.auth.isCaptchaCompleted ? "assets/icons/tick_green.svg"
                                                       : "assets/icons/play_circle.svg"
                    keepColors: root.auth.isCaptchaCompleted
                    isAccent: !root.auth.isCaptchaCompleted && root.auth.isCaptchaRequiredError
                }
            }

            TextApp {
                objectName: "captchaButtonText"
                anchors.verticalCenter: parent.verticalCenter
                style: TextNumberStyle.Body
                text: root.auth.isCaptchaLoading
                      ? AppLocalizations.current.pick("Loading", "Загрузка")
                      : root.auth.isCaptchaCompleted
                        ? AppLocalizations.current.pick("Successful", "Успешно") + "!"
                        : AppLocalizations.current.pick("Confirm you are human",
                                                        "Подтвердите, что вы человек")
            }
        }
    }

    Image {
        objectName: "captchaButtonPicture"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.top: parent.top
        anchors.topMargin: -6
        height: 44
        width: 44
        sourceSize.width: width
        sourceSize.height: height
        fillMode: Image.PreserveAspectFit
        source: "qrc:/assets/images/svg/girl_shield_small.svg"
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.openCaptchaPopup()
    }
}
