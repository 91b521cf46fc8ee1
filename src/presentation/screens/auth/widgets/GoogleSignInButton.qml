import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// Google's own sign-in look, the same in both themes. A press starts the Google sign-in; its
// outcome arrives through the sign-in state.
AbstractButton {
    id: button
    objectName: "googleSignInButton"

    implicitHeight: row.implicitHeight + 24
    activeFocusOnTab: true
    hoverEnabled: true
    onClicked: AuthCubit.startAuthWithGoogle()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        color: "#131314"
        radius: 24
        border.width: button.visualFocus ? 2 : 1
        border.color: "#8E918F"
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 10

        SvgIconApp {
            anchors.verticalCenter: parent.verticalCenter
            path: "assets/icons/google.svg"
            keepColors: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: AppLocalizations.current.pick("Sign in with Google", "Войти через Google")
            font.family: "Roboto"
            font.pixelSize: 14
            font.weight: Font.Medium
            color: "#E3E3E3"
        }
    }
}
