import QtQuick
import VoveZaz

// The account panel: the account card, the promo-code entry and the referral teaser on the
// left; the subscription side pane (the about block unless the left side asks for another
// view) on the right.
Item {
    id: screen
    objectName: "subscriptionScreenDesktop"

    property var routeArguments

    // The pane starts with its default content.
    Component.onCompleted: AdaptiveScreenCubit.resetSubscriptionWidget()

    AdaptiveScreenContainer {
        anchors.fill: parent
        isScrollable: true
        child: Component {
            Item {
                implicitHeight: column.implicitHeight

                Column {
                    id: column
                    objectName: "accountPanelColumn"
                    width: parent.width - 20
                    spacing: 16

                    TextApp {
                        objectName: "accountPanelTitle"
                        text: AppLocalizations.current.pick("Subscription", "Подписка")
                        style: TextNumberStyle.H1
                    }
                    AccountCard {
                        width: parent.width
                    }
                    EnterPromocodeButton {
                        width: parent.width
                    }
                    RecommendBox {
                        width: parent.width
                        isEnabled: true
                    }
                }
            }
        }
    }
}
