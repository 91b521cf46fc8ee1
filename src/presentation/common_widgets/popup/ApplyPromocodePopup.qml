import QtQuick
import VoveZaz

// The result of applying a promo or referral code, or of a friend's use of the user's code.
// Shown as a dialog (a deep-link code, a referral notification) or in the subscription
// screen's side pane (a code entered there); in the pane, closing an error brings the code
// entry back so that another code can be tried.
Item {
    id: popup
    objectName: "applyPromocodePopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property string mode: routeArguments && routeArguments.mode ? routeArguments.mode
                                                                           : ""
    readonly property int days: routeArguments && routeArguments.daysPromocode
                                ? routeArguments.daysPromocode : 0
    readonly property var notification: routeArguments && routeArguments.notification
                                        ? routeArguments.notification : null
    readonly property bool isHtml: routeArguments && routeArguments.isHtml === true
    readonly property bool isErrorMode: mode === "errorCommon"
                                        || mode === "errorAlreadyAppliedPromo"
                                        || mode === "errorAlreadyAppliedRef"
    readonly property var mainText: {
        switch (mode) {
        case "friendUsedPromocode":
        case "friendSubscribed":
            return AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        case "youUsedFriendPromocode":
            return AppLocalizations.current.pick("Subscription", "Подписка")
        default:
            return undefined
        }
    }
    readonly property string picture: {
        switch (mode) {
        case "friendUsedPromocode":
        case "youUsedFriendPromocode":
            return "assets/images/svg/girl_heart_hands.svg"
        case "friendSubscribed":
            // The "+14" picture only beside the app's own text of 14 days: a notice from the
            // backend names its own figure, which the picture must not contradict.
            return notification ? "assets/images/svg/girl_heart_hands.svg"
                                : "assets/images/svg/promocode_plus_14_days.svg"
        case "youUsedGiftPromocode":
            return "assets/images/svg/girl_heart_hands_plus.svg"
        default:
            return ""
        }
    }
    // The notification's own message, else the mode's; the gift mode has none.
    readonly property string description: notification
        ? notification.getMessage(AppLocalizations.current.localeName)
        : AppLocalizations.current.message("promocode_apply_description", {type: mode})
    property bool isShown: true

    implicitWidth: 432
    implicitHeight: frame.implicitHeight

    function markRead() {
        if (notification)
            NotificationsCubit.startMarkNotificationAsRead(notification.id)
    }

    function pressMain() {
        markRead()
        const goesToSubscription = mode === "youUsedFriendPromocode"
        if (shownAsDialog)
            closeRequested(undefined)
        if (!goesToSubscription)
            return
        Platform.goToSubscription()
        if (!shownAsDialog)
            paneReset.start()
    }

    function close() {
        markRead()
        if (shownAsDialog)
            closeRequested(undefined)
        else if (isErrorMode)
            AdaptiveScreenCubit.setSubscriptionWidget(PopupNames.promocodeScreen, {})
        else
            closeRequested(undefined)
    }

    // The subscription pane goes back to its default a second after the subscription pages
    // opened, unless the popup has gone meanwhile.
    Timer {
        id: paneReset
        interval: 1000
        onTriggered: {
            if (popup.isShown)
                AdaptiveScreenCubit.resetSubscriptionWidget()
        }
    }

    Component.onCompleted: {
        if (mode !== "" && !isErrorMode)
            SubscriptionInfoCubit.startInitializeActualSubscriptionInfo()
    }
    Component.onDestruction: isShown = false

    // At most a dialog's width; shown full screen, it stands in the middle of the page.
    ImagePopup {
        id: frame
        x: Math.max(0, (popup.width - width) / 2)
        width: Math.min(popup.width, 432)
        height: popup.shownAsDialog ? Math.max(implicitHeight, popup.height) : implicitHeight
        isStacked: false
        isHtml: popup.isHtml
        title: AppLocalizations.current.message("promocode_apply_title",
                                                {type: popup.mode, days: String(popup.days)})
        text: popup.description === "" ? undefined : popup.description
        image: popup.isErrorMode ? errorPicture : assetPicture
        closeAction: () => popup.close()
        mainText: popup.mainText
        mainPressedAction: popup.mainText === undefined ? null : () => popup.pressMain()
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: assetPicture

        Item {
            objectName: "applyPromocodePicture"
            implicitWidth: 200
            implicitHeight: 200

            Image {
                anchors.fill: parent
                sourceSize.width: Math.round(width)
                sourceSize.height: Math.round(height)
                fillMode: Image.PreserveAspectFit
                source: popup.picture === "" ? "" : "qrc:/" + popup.picture
            }
        }
    }
    // qmllint enable unqualified

    Component {
        id: errorPicture

        GirlWithSphere {
            objectName: "applyPromocodeErrorPicture"
            implicitWidth: 200
            implicitHeight: 200
            alignmentX: -0.004
            child: Component {
                SvgIconApp {
                    size: 64
                    keepColors: true
                    path: "assets/images/svg/error.svg"
                }
            }
        }
    }
}
