import QtQuick
import VoveZaz

// The money-back note: a pill with the shield and the guarantee, centred with 24 above and
// below.
Item {
    objectName: "refundGuarantee"
    implicitHeight: pill.height + 48
    height: implicitHeight

    Rectangle {
        id: pill
        anchors.centerIn: parent
        width: pillRow.implicitWidth + 32
        height: pillRow.implicitHeight + 24
        radius: 40
        color: "transparent"
        border.width: 1
        border.color: AppTheme.theme.hintColor

        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4

            SvgIconApp {
                anchors.verticalCenter: parent.verticalCenter
                path: "assets/icons/shield.svg"
            }
            TextApp {
                objectName: "refundGuaranteeText"
                anchors.verticalCenter: parent.verticalCenter
                text: AppLocalizations.current.pick("30-day money-back guarantee",
                                                    "30-дневная гарантия возврата средств")
                style: TextNumberStyle.Body
            }
        }
    }
}
