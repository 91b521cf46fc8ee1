import QtQuick
import QtQuick.Layouts
import VoveZaz

// How the referral programme works, in three steps, with the personal promo code as a button
// that shares it. Shown as a popup or in the subscription screen's side pane; its close icon
// and the code button close it only where it is a popup (in the pane the close icon puts the
// pane's default back).
// Items: "referralCodeButton", "referralStep1" .. "referralStep3".
CustomPopup {
    id: root
    objectName: "referralInfo"

    property var routeArguments: ({})

    crossAxisAlignment: Qt.AlignLeft
    // It scrolls only where it would otherwise be cut (a low window's pane).
    isScrollable: height > 0 && implicitHeight > height + 1
    scrollsItself: true

    // Closing first and sharing then: the share chooser must not open above this popup, which
    // would take it along when it closes.
    function shareCode(code) {
        const language = AppLocalizations.current.localeName
        const text = AccountCardTexts.referralShareTextOf(code, AboutUsLinks.webUrl(), language)
        const subject = AccountCardTexts.referralMailSubjectOf(language)
        if (root.shownAsDialog)
            root.closeRequested(undefined)
        Platform.startShare(text, subject)
    }

    ScreenHeader {
        width: parent.width
        closeAction: () => root.closeRequested(undefined)
    }

    RecommendBox {
        width: parent.width
        isEnabled: false
    }

    Column {
        width: parent.width

        Step {
            objectName: "referralStep1"
            number: 1
            text: AppLocalizations.current.pick("Share your promo code with friends",
                                                "Поделитесь вашим промокодом с друзьями")
        }
        Item {
            width: parent.width
            height: codeButton.implicitHeight + 32

            ButtonMain {
                id: codeButton
                objectName: "referralCodeButton"
                y: 16
                readonly property string code: AccountCardTexts.referralCode(
                                                   SubscriptionInfoCubit.state)
                styleType: ButtonStyleType.Accent
                text: code
                textStyle: TextNumberStyle.H2
                trailingIconPath: "assets/icons/share.svg"
                iconSize: 36
                iconColor: "#FFFDFDFD"
                pressedAction: () => root.shareCode(codeButton.code)
            }
        }
        Step {
            objectName: "referralStep2"
            number: 2
            text: AppLocalizations.current.pick("Friends will activate your promo code",
                                                "Друзья активируют ваш промокод")
        }
        Item {
            width: parent.width
            height: 24
        }
        Step {
            objectName: "referralStep3"
            number: 3
            text: AppLocalizations.current.pick(
                      "For each friend who purchases a subscription, you and your friend will receive 14 free days",
                      "За каждого друга, который купит подписку вы и ваш друг получите +14 бесплатных дней")
        }
    }

    // One step: its number, then its text taking the rest of the row.
    component Step: RowLayout {
        id: step

        property int number
        property string text

        width: parent ? parent.width : 0
        spacing: 20

        Item {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: numberText.implicitWidth + 8
            implicitHeight: numberText.implicitHeight

            TextApp {
                id: numberText
                x: 8
                text: step.number
                style: TextNumberStyle.HPlus
                textAlign: Text.AlignHCenter
            }
        }
        TextApp {
            objectName: "stepText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: step.text
            style: TextNumberStyle.Title
        }
    }
}
