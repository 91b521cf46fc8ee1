import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The sign-in page: the title and one body chosen by the sign-in status (method choice,
// e-mail entry, code entry, QR code, or a ring while a request runs). The outcomes of a sign-in
// are handled by AuthScreenFlow.
Item {
    id: screen
    objectName: "authScreen"

    property var routeArguments

    readonly property int status: AuthCubit.state.status
    readonly property bool isOnboarding:
        AuthCubit.state.screenMode === AuthStatusEnum.AuthScreenMode.onboarding
    readonly property string bodyName: {
        switch (status) {
        case AuthStatusEnum.AuthStatus.initial:
        case AuthStatusEnum.AuthStatus.errorGoogle:
            return "method"
        case AuthStatusEnum.AuthStatus.qr:
            return "qr"
        case AuthStatusEnum.AuthStatus.enterEmail:
        case AuthStatusEnum.AuthStatus.errorEmail:
        case AuthStatusEnum.AuthStatus.errorDeviceLimit:
            return "email"
        case AuthStatusEnum.AuthStatus.codeSent:
        case AuthStatusEnum.AuthStatus.resendCode:
        case AuthStatusEnum.AuthStatus.errorCode:
            return "code"
        default:
            return "progress"
        }
    }

    AuthScreenFlow {
        id: flow
        onGoogleSignInFailed: Platform.startOpenPopup(PopupNames.googleAuthErrorPopup, {})
    }

    // After the first frame, as the flow expects (a screenshot state may seed it afterwards).

    Column {
        id: content
        objectName: "authContent"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        width: Math.min(360, screen.width - 48)
        spacing: 32

        ScreenHeader {
            id: header
            objectName: "authHeader"
            width: parent.width
            title: AppLocalizations.current.pick("Authorization", "Авторизация")
            closeAction: screen.isOnboarding ? null : () => flow.close()
        }

        Flickable {
            id: scroll
            objectName: "authScroll"
            width: parent.width
            height: parent.height - header.height - parent.spacing
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: Math.max(bodyLoader.implicitHeight, height)
            // Beside the column, clear of what it shows.
            ScrollBar.vertical: ScrollBarApp {
                parent: content
                x: content.width + 8
                y: scroll.y
                height: scroll.height
            }

            Loader {
                id: bodyLoader
                objectName: "authBody"
                width: scroll.width
                height: Math.max(implicitHeight, scroll.height)
                sourceComponent: {
                    switch (screen.bodyName) {
                    case "method": return methodBody
                    case "email": return emailBody
                    case "code": return codeBody
                    case "qr": return qrBody
                    default: return progressBody
                    }
                }
            }
        }
    }

    Component {
        id: methodBody
        SelectAuthMethodScreen {}
    }
    Component {
        id: emailBody
        EmailEnterScreen {}
    }
    Component {
        id: codeBody
        TokenEnterScreen {}
    }
    Component {
        id: qrBody
        QrAuthScreen {
            objectName: "qrAuthBody"
        }
    }
    Component {
        id: progressBody
        Item {
            objectName: "authProgress"
            implicitHeight: 120
            CircularProgressLoader {
                anchors.centerIn: parent
                strokeWidth: 10
                isSpinning: true
            }
        }
    }

    // Runs after this turn of the event loop and never after the view is gone (a deferred call
    // of a method would reach a destroyed object).
    Timer {
        id: openLater
        interval: 0
        running: true
        onTriggered: flow.open()
    }
}
