import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The personal account panel of the subscription screen's side pane: the account's e-mail
// address, the e-mail distribution switch and the way out of the account. The address is read
// when the panel is built; the switch lives only as long as the panel (on again when it is
// built anew).
// Items: "personalAccountEmail", "emailDistributionSwitch", "accountExitButton".
CustomPopup {
    id: root
    objectName: "personalAccountPopup"

    property var routeArguments: ({})
    property string emailAddress: ""
    Component.onCompleted: {
        const email = SubscriptionInfoCubit.state.emailAddress
        emailAddress = email === undefined || email === null ? "" : email
    }

    crossAxisAlignment: Qt.AlignLeft
    spacing: 32

    ScreenHeader {
        width: parent.width
        title: AppLocalizations.current.pick("Account", "Аккаунт")
        style: TextNumberStyle.H2
        closeAction: () => AdaptiveScreenCubit.resetSubscriptionWidget()
    }

    Column {
        width: parent.width
        spacing: 16

        TextApp {
            width: parent.width
            text: AppLocalizations.current.pick("Email address", "Адрес электронной почты")
            style: TextNumberStyle.Body
        }
        TextApp {
            objectName: "personalAccountEmail"
            width: parent.width
            text: root.emailAddress
            isAddress: true
            style: TextNumberStyle.Title
        }
    }

    RowThumbSpam {
        width: parent.width
        title: AppLocalizations.current.pick("Email distribution", "Email рассылка")
        subtitle: AppLocalizations.current.pick(
                      "We will send you emails only when your subscription expires",
                      "Мы будем отправлять вам письма только в случае окончания срока действия вашей подписки")
    }

    ButtonMain {
        objectName: "accountExitButton"
        styleType: ButtonStyleType.Transparent
        text: AppLocalizations.current.pick("Account exit", "Выйти из аккаунта")
        pressedAction: () => Platform.startOpenPopup(PopupNames.accountExitPopup, {})
    }

    // A title and a subtitle beside a switch that is on at first; the value is neither stored
    // nor sent.
    component RowThumbSpam: Item {
        id: thumbRow

        property string title
        property string subtitle
        property alias value: toggle.checked

        implicitHeight: Math.max(texts.implicitHeight, switchBox.height)

        Column {
            id: texts
            width: thumbRow.width - switchBox.width - 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            // One line, scaled down when it is wider than its room.
            Item {
                width: parent.width
                height: titleText.implicitHeight * titleText.scale
                TextApp {
                    id: titleText
                    transformOrigin: Item.TopLeft
                    width: implicitWidth
                    text: thumbRow.title
                    style: TextNumberStyle.Title
                    overflow: TextApp.Ellipsis
                    scale: implicitWidth > 0 ? Math.min(1, parent.width / implicitWidth) : 1
                }
            }
            TextApp {
                width: parent.width
                text: thumbRow.subtitle
                style: TextNumberStyle.Body
            }
        }

        Rectangle {
            id: switchBox
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: toggle.implicitWidth + 8
            height: toggle.implicitHeight + 8
            radius: 20
            color: "transparent"
            border.width: 1
            border.color: AppTheme.theme.disabledColor

            Switch {
                id: toggle
                objectName: "emailDistributionSwitch"
                anchors.centerIn: parent
                checked: true
                padding: 0
                implicitWidth: 44
                implicitHeight: 24
                focusPolicy: Qt.StrongFocus

                indicator: Item {
                    width: toggle.width
                    height: toggle.height

                    Rectangle {
                        objectName: "emailDistributionKnob"
                        width: 20
                        height: 20
                        radius: 10
                        anchors.verticalCenter: parent.verticalCenter
                        x: toggle.checked ? parent.width - width - 2 : 2
                        color: AppTheme.theme.disabledColor
                        border.width: toggle.visualFocus ? 2 : 0
                        border.color: AppTheme.accentRed
                    }
                }
                contentItem: Item {}
            }
        }
    }
}
