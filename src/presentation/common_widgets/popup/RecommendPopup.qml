import QtQuick
import VoveZaz

// The referral programme in three steps, with a share button. The share popup opens on top of
// this one.
Item {
    id: popup
    objectName: "recommendPopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    implicitWidth: 432
    implicitHeight: frame.implicitHeight

    ImagePopup {
        id: frame
        width: popup.width
        isStacked: false
        isHtml: false
        title: AppLocalizations.current.pick("Recommend and use for free",
                                             "Рекомендуйте и пользуйтесь бесплатно").toUpperCase()
        image: Component {
            Item {
                objectName: "recommendPicture"
                implicitWidth: 200
                implicitHeight: 200

                Image {
                    anchors.fill: parent
                    sourceSize.width: Math.round(width)
                    sourceSize.height: Math.round(height)
                    fillMode: Image.PreserveAspectFit
                    source: "qrc:/assets/images/svg/promocode_plus_14_days.svg"
                }
            }
        }
        closeAction: () => popup.closeRequested(undefined)
        mainText: AppLocalizations.current.pick("Share", "Поделиться")
        mainTrailingIconPath: "assets/icons/share.svg"
        mainPressedAction: () => Platform.startShare()

        Column {
            objectName: "recommendSteps"
            width: parent.width
            spacing: 16

            Repeater {
                model: [
                    AppLocalizations.current.pick("Share your promo code with friends",
                                                  "Поделитесь вашим промокодом с друзьями"),
                    AppLocalizations.current.pick("Friends will activate your promo code",
                                                  "Друзья активируют ваш промокод"),
                    AppLocalizations.current.pick(
                        "For each friend who purchases a subscription, you and your friend will receive 14 free days",
                        "За каждого друга, который купит подписку вы и ваш друг получите +14 бесплатных дней")
                ]

                delegate: Row {
                    id: step

                    required property string modelData
                    required property int index

                    objectName: "recommendStep_" + step.index
                    width: parent.width
                    spacing: 20

                    // 8 in from the start.
                    Item {
                        id: number
                        // One column for the three numbers, so the texts line up.
                        width: 32
                        height: numberText.implicitHeight

                        TextApp {
                            id: numberText
                            x: 8
                            text: step.index + 1
                            style: TextNumberStyle.H4
                        }
                    }

                    TextApp {
                        width: parent.width - number.width - parent.spacing
                        anchors.verticalCenter: parent.verticalCenter
                        text: step.modelData
                        style: TextNumberStyle.Body
                    }
                }
            }
        }
    }
}
