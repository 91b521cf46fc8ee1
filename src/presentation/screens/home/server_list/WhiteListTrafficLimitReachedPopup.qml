import QtQuick
import VoveZaz

// The white-list server's traffic is used up: says when it renews and offers more. It stands in
// the home screen's right pane (or as a dialog); closing puts the server list back into the
// pane, or closes the dialog.
ImagePopup {
    id: root
    objectName: "whiteListTrafficLimitReachedPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property var traffic: SubscriptionInfoCubit.state.trafficInfo
    readonly property bool hasResetTime: !!traffic && traffic.resetTime !== undefined
                                         && traffic.resetTime !== null && traffic.resetTime !== ""

    // As a dialog its host closes exactly this entry; in the pane the host puts the server
    // list back.
    function closePopup() {
        root.closeRequested(undefined)
    }

    isStacked: false
    spacing: 24
    title: AppLocalizations.current.pick("White-list server\nTraffic limit reached",
                                         "Антиглушилка\nЛимит трафика исчерпан").toUpperCase()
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
    closeAction: () => root.closePopup()
    mainText: AppLocalizations.current.pick("Increase traffic", "Увеличить трафик")
    mainPressedAction: () => AppRouter.push("/white_list_traffic")

    TextApp {
        objectName: "whiteListLimitRenewal"
        visible: root.hasResetTime
        width: parent.width
        text: root.hasResetTime
              ? AppLocalizations.current.pick(
                    "You've used all your GB\nThe limit will be renewed on ",
                    "Вы использовали все ГБ\nЛимит обновится ") + root.traffic.resetTime + "."
              : ""
        style: TextNumberStyle.Body
        textAlign: Text.AlignHCenter
    }

    TextApp {
        objectName: "whiteListLimitOffer"
        width: parent.width
        text: AppLocalizations.current.pick("Need more?\nBuy more traffic in one click.",
                                            "Нужно больше?\nДокупите трафик в один клик.")
        style: TextNumberStyle.Body
        textAlign: Text.AlignHCenter
        isSecondary: true
    }
}
