import QtQuick
import VoveZaz

// The choice of a sign-in method: e-mail, an authorised device (QR), or Google; SKIP only when
// the sign-in came from onboarding or the promotional popup.
Item {
    id: body
    objectName: "selectAuthMethodScreen"

    readonly property int mode: AuthCubit.state.screenMode
    readonly property bool showsSkip: mode === AuthStatusEnum.AuthScreenMode.onboarding
                                      || mode === AuthStatusEnum.AuthScreenMode.promoPopup
    property bool isShown: true

    implicitHeight: top.implicitHeight + 24 + (skip.visible ? skip.implicitHeight : 0)
    Component.onDestruction: isShown = false

    function onSkip() {
        if (mode === AuthStatusEnum.AuthScreenMode.promoPopup) {
            AppRouter.pop()
            return
        }
        CanUsePromocodeCubit.startLoadCanUsePromocode().then(function() {
            if (body.isShown !== true)
                return
            Platform.startOpenPopup(PopupNames.authSkipPopup, {})
            resetTimer.start()
        })
    }

    Timer {
        id: resetTimer
        interval: 1000
        onTriggered: AuthCubit.resetState()
    }

    Column {
        id: top
        width: parent.width
        spacing: 24

        TextApp {
            width: parent.width
            text: AppLocalizations.current.pick("Select an authorization method",
                                                "Выберите способ авторизации")
            style: TextNumberStyle.Title
        }

        Column {
            width: parent.width
            spacing: 16

            ButtonMain {
                objectName: "authEmailButton"
                width: parent.width
                styleType: ButtonStyleType.Outlined
                leadingIconPath: "assets/icons/mail.svg"
                verticalPadding: 20
                textStyle: TextNumberStyle.H3
                text: AppLocalizations.current.pick("Email", "Электронная почта")
                pressedAction: () => AuthCubit.setAuthStatus(AuthStatusEnum.AuthStatus.enterEmail)
            }

            ButtonMain {
                objectName: "authQrButton"
                width: parent.width
                styleType: ButtonStyleType.Outlined
                leadingIconPath: "assets/icons/qr_code.svg"
                verticalPadding: 20
                textStyle: TextNumberStyle.H3
                text: AppLocalizations.current.pick("Authorized device",
                                                    "Авторизованное устройство")
                pressedAction: () => AuthCubit.setAuthStatus(AuthStatusEnum.AuthStatus.qr)
            }

            Row {
                width: parent.width
                spacing: 16
                readonly property real lineWidth: (width - orText.width - 2 * spacing) / 2

                Rectangle {
                    width: parent.lineWidth
                    height: 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: AppTheme.theme.focusColor
                }
                TextApp {
                    id: orText
                    text: AppLocalizations.current.pick("or", "или").toUpperCase()
                    style: TextNumberStyle.H3
                }
                Rectangle {
                    width: parent.lineWidth
                    height: 2
                    anchors.verticalCenter: parent.verticalCenter
                    color: AppTheme.theme.focusColor
                }
            }

            GoogleSignInButton {
                width: parent.width
            }
        }
    }

    ButtonMain {
        id: skip
        objectName: "authSkipButton"
        visible: body.showsSkip
        anchors.bottom: parent.bottom
        width: parent.width
        styleType: ButtonStyleType.Transparent
        text: AppLocalizations.current.pick("SKIP", "Пропустить")
        pressedAction: () => body.onSkip()
    }
}
