import QtQuick
import VoveZaz

// Skipping the sign-in from onboarding: a reminder that a subscription works once signed in.
Item {
    id: popup
    objectName: "authSkipPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)
    property bool isShown: true

    implicitWidth: 432
    implicitHeight: frame.implicitHeight
    Component.onDestruction: isShown = false

    function skip() {
        CanUsePromocodeCubit.startLoadCanUsePromocode().then(function() {
            if (popup.isShown !== true)
                return
            const router = AppRouter
            popup.closeRequested(undefined)
            router.go("/home")
        })
    }

    ImagePopup {
        id: frame
        width: popup.width
        title: AppLocalizations.current.pick("Do you have a subscription?", "Есть подписка?")
        image: Component {
            Image {
                objectName: "authSkipPicture"
                width: 180
                height: 151
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/svg/girl_key.svg"
            }
        }
        text: AppLocalizations.current.pick("Authorize and it will work right away.",
                                            "Авторизуйтесь — и она сразу заработает.")
        mainText: AppLocalizations.current.pick("Authorize", "Авторизоваться")
        mainPressedAction: () => popup.closeRequested(undefined)
        secondaryText: AppLocalizations.current.pick("SKIP", "Пропустить")
        secondaryPressedAction: () => popup.skip()
    }
}
