import QtQuick
import VoveZaz

// The sign-in body that shows this device's QR code; a signed-in phone scans it and adds the
// device to its account. Meanwhile the parent poll runs; when the device has joined, the
// account is reloaded and the device-added popup shown.
Item {
    id: root
    objectName: "qrAuthScreen"

    property bool isShown: true
    // The last seen flag (not a binding: it must lag behind the state): the body acts on its
    // rise only.
    property bool joinedBefore: false

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    function onAuthSuccess() {
        SubscriptionInfoCubit.startInitializeActualSubscriptionInfo(true).then(function() {
            SubaccountCubit.setHasJoinedParentAccount(false)
            if (root.isShown === true)
                Platform.startShowDeviceAddedPopup(root)
        })
    }

    function onClose() {
        AuthCubit.setAuthStatus(AuthStatusEnum.AuthStatus.initial)
        SubaccountCubit.cancelCheckHasParentTimer()
    }

    Connections {
        target: SubaccountCubit
        function onStateChanged() {
            const joined = SubaccountCubit.state.hasJoinedParentAccount
            const rose = joined && !root.joinedBefore
            root.joinedBefore = joined
            if (rose)
                root.onAuthSuccess()
        }
    }

    Component.onCompleted: {
        joinedBefore = SubaccountCubit.state.hasJoinedParentAccount
        SubaccountCubit.startCheckHasParentTimer()
    }
    Component.onDestruction: {
        isShown = false
        SubaccountCubit.cancelCheckHasParentTimer()
    }

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(qr.implicitWidth, Math.min(root.width, 480))
        spacing: 32

        Column {
            width: parent.width
            spacing: 24

            TextApp {
                objectName: "qrAuthTitle"
                width: parent.width
                textAlign: Text.AlignHCenter
                text: AppLocalizations.current.pick(
                          "Open the app on your phone and scan this code",
                          "Откройте приложение на телефоне и отсканируйте этот код")
                style: TextNumberStyle.Title
            }

            QrImageApp {
                id: qr
                anchors.horizontalCenter: parent.horizontalCenter
                qrData: SubscriptionInfoCubit.state.qrAuthLink
            }
        }

        ButtonMain {
            objectName: "qrAuthBack"
            anchors.horizontalCenter: parent.horizontalCenter
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("BACK", "НАЗАД")
            pressedAction: () => root.onClose()
        }
    }
}
