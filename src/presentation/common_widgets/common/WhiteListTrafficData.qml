import QtQuick
import QtQuick.Layouts
import VoveZaz

// The white-list server's traffic: title, amount left of the limit, reset date and bar, from
// SubscriptionInfoCubit's state; nothing (no space) without white-list traffic information.
//   showIncreaseButton  adds "Increase", which opens the traffic packages ("/white_list_traffic")
//   indicatorColor      track of the bar (undefined: the bar's default)
//   textColor           icon and texts (undefined: the theme's hint colour)
//   showResetDate       the "Updated on ..." line, when the traffic has a reset date
//   horizontalPadding   left and right padding (required)
Item {
    id: root
    objectName: "whiteListTrafficData"

    property bool showIncreaseButton: false
    property var indicatorColor: undefined
    property var textColor: undefined
    property bool showResetDate: false
    property real horizontalPadding: 0

    readonly property var info: SubscriptionInfoCubit.state.whiteListTrafficInfo
    readonly property bool hasInfo: info !== undefined && info !== null
    readonly property color shownTextColor: textColor !== undefined && textColor !== null
                                            ? textColor : AppTheme.theme.hintColor
    readonly property bool hasResetTime: hasInfo && info.resetTime !== undefined
                                         && info.resetTime !== null && info.resetTime !== ""

    visible: hasInfo
    implicitWidth: hasInfo ? column.implicitWidth + 2 * horizontalPadding : 0
    implicitHeight: hasInfo ? column.implicitHeight : 0

    ColumnLayout {
        id: column
        x: root.horizontalPadding
        width: Math.max(0, root.width - 2 * root.horizontalPadding)
        spacing: ScaleFactor.scaled(4)

        RowLayout {
            Layout.fillWidth: true
            spacing: ScaleFactor.scaled(12)

            SvgIconApp {
                path: "assets/icons/shield.svg"
                color: root.shownTextColor
            }
            TextApp {
                objectName: "whiteListTitle"
                Layout.fillWidth: true
                text: AppLocalizations.current.pick("White list server", "Антиглушилка")
                          .toUpperCase()
                style: TextNumberStyle.H3
                color: root.shownTextColor
            }
            TextApp {
                objectName: "whiteListAmount"
                text: root.hasInfo ? root.info.usedTraffic + "/" + root.info.trafficLimit
                                     + AppLocalizations.current.pick(" GB", " ГБ")
                                   : ""
                style: TextNumberStyle.H3
                color: root.shownTextColor
            }
        }

        TextApp {
            objectName: "whiteListResetDate"
            visible: root.showResetDate && root.hasResetTime
            Layout.alignment: Qt.AlignRight
            text: root.hasResetTime
                  ? (AppLocalizations.current.pick("Updated on ", "Обновится ")
                     + root.info.resetTime).toLowerCase()
                  : ""
            style: TextNumberStyle.Body
            color: root.shownTextColor
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: ScaleFactor.scaled(8)

            AvailableTrafficIndicator {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
                value: root.hasInfo ? root.info.availableFraction : undefined
                backgroundColor: root.indicatorColor
            }
            ButtonMain {
                objectName: "increaseButton"
                visible: root.showIncreaseButton
                styleType: ButtonStyleType.Accent
                text: AppLocalizations.current.pick("Increase", "Увеличить")
                keepCase: true
                isExpanded: true
                textStyle: TextNumberStyle.Body
                hasShadow: true
                pressedAction: () => AppRouter.push("/white_list_traffic")
            }
        }
    }
}
