import QtQuick
import VoveZaz

// The full-window share check: 5 s of "verification" after opening and after every share made
// from here; only a share from inside whose link opened leads to success. The only way out is
// success followed by "CONTINUE", which closes with true.
Item {
    id: popup
    objectName: "shareVerificationPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)
    // Neither a click outside nor anything else closes it.
    readonly property bool refusesDismiss: true

    readonly property int mode: verification.mode

    implicitWidth: 432
    implicitHeight: frame.implicitHeight

    ShareVerification {
        id: verification
        objectName: "shareVerification"
    }

    // "mode" among the arguments shows that mode at once (staged screenshots).
    function begin() {
        if (routeArguments && routeArguments.mode)
            verification.stage(routeArguments.mode)
        else
            verification.start()
    }

    // After the first frame; the timer goes with the view, so nothing runs on a view that has
    // gone.
    Timer {
        interval: 0
        running: true
        onTriggered: popup.begin()
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
    }

    ImagePopup {
        id: frame
        objectName: "shareVerificationFrame"
        anchors.centerIn: parent
        width: Math.min(432, parent.width - 32)
        isStacked: false
        title: (popup.mode === ShareVerification.Success
                ? AppLocalizations.current.pick("Verification successful!", "Верификация прошла успешно!")
                : popup.mode === ShareVerification.Error
                  ? AppLocalizations.current.pick("Verification error", "Ошибка верификации")
                  : AppLocalizations.current.pick("Verification", "Верификация")).toUpperCase()
        text: popup.mode === ShareVerification.Success
              ? AppLocalizations.current.pick(
                    "Thank you for sharing with your friends. Your reward is already yours!",
                    "Спасибо, что делитесь с друзьями. Ваша награда уже у вас!")
              : popup.mode === ShareVerification.Error
                ? AppLocalizations.current.pick(
                      "You may not have shared the link with your friend. Please send the link again.",
                      "Возможно, вы не поделились ссылкой с другом. Пожалуйста, отправьте ссылку ещё раз.")
                : AppLocalizations.current.pick("Please wait for verification to complete",
                                                "Пожалуйста, ожидайте окончания проверки")
        image: popup.mode === ShareVerification.Success ? successPicture : spherePicture
        mainText: popup.mode === ShareVerification.Success
                  ? AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
                  : AppLocalizations.current.pick("Share", "Поделиться")
        mainTrailingIconPath: popup.mode === ShareVerification.Error ? "assets/icons/share.svg"
                                                                     : undefined
        mainPressedAction: popup.mode === ShareVerification.Success
                           ? () => popup.closeRequested(true)
                           : popup.mode === ShareVerification.Error ? () => verification.share()
                                                                    : null
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: spherePicture

        Item {
            implicitWidth: 200
            implicitHeight: 200

            GirlWithSphere {
                anchors.fill: parent
                alignmentX: -0.004
                child: popup.mode === ShareVerification.Error ? errorPicture : loader
            }
        }
    }
    // qmllint enable unqualified

    Component {
        id: loader

        CircularProgressLoader {
            objectName: "shareVerificationLoading"
            strokeWidth: 10
            isSpinning: true
        }
    }

    Component {
        id: errorPicture

        Image {
            objectName: "shareVerificationError"
            sourceSize.width: 128
            sourceSize.height: 128
            fillMode: Image.PreserveAspectFit
            source: "qrc:/assets/images/svg/error.svg"
        }
    }

    Component {
        id: successPicture

        Item {
            implicitWidth: 200
            implicitHeight: 200

            Image {
                anchors.fill: parent
                sourceSize.width: width
                sourceSize.height: height
                fillMode: Image.PreserveAspectFit
                source: "qrc:/assets/images/svg/girl_heart_hands.svg"
            }
        }
    }
}
