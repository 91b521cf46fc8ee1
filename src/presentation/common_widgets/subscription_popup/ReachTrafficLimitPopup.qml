import QtQuick
import VoveZaz

// The free traffic allowance is used up: says when it renews and offers the subscription pages.
// It may also stand in the home screen's side pane; closing goes through closeRequested either
// way, so the host pops the dialog or puts the pane's default back.
ImagePopup {
    id: root
    objectName: "reachTrafficLimitPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property bool _isRussian: AppLocalizations.current.isRussian
    // The used-up sentence ends with a line break for the renewal run; without that run the
    // break would only leave an empty line.
    readonly property string limitText:
        SubscriptionPopupTexts.trafficReached(SubscriptionInfoCubit.state.trafficInfo, _isRussian)
            .replace(/\n+$/, "")

    function subscribe() {
        root.closeRequested(undefined)
        Platform.goToSubscription(false)
    }

    isStacked: false
    isHtml: false
    title: AppLocalizations.current.pick("You've reached traffic limit",
                                         "Лимит трафика исчерпан").toUpperCase()
    image: Component {
        GirlWithSphere {
            implicitWidth: height
            alignmentX: -0.004
            child: Component {
                SvgIconApp {
                    size: 96
                    keepColors: true
                    path: "assets/images/svg/error.svg"
                }
            }
        }
    }
    closeAction: () => root.closeRequested(undefined)
    mainText: AppLocalizations.current.pick("Unlimited subscription", "Безлимитная подписка")
    mainStyleType: ButtonStyleType.Accent
    mainPressedAction: () => root.subscribe()

    TextApp {
        objectName: "reachTrafficLimitText"
        visible: root.limitText !== ""
        width: parent.width
        text: root.limitText
        style: TextNumberStyle.Body
        textAlign: Text.AlignHCenter
    }

    TextApp {
        objectName: "reachTrafficLimitOffer"
        width: parent.width
        text: AppLocalizations.current.pick("Unlimited is available on all subscription plans",
                                            "Безлимит доступен на всех планах подписки")
              .toUpperCase()
        style: TextNumberStyle.H3
        textAlign: Text.AlignHCenter
    }
}
