import QtQuick
import VoveZaz

// One server row: in the server list, as its quick-connect row, and as the selected-server row
// of the home screen. A tap on a server the plan covers selects it and connects (once per 2 s);
// on any other server it asks the home screen for the offer popup.
//   server          ServerModel value
//   isSelected      red border
//   isBest          the rocket beside the speed (not on the quick-connect row)
//   isQuickConnect  the quick-connect form: rocket icon, "Quick Connect" line, selects quick
//                   connect instead of the server
//   rowAction       function run before the tile's own action (null: none)
FocusScope {
    id: root
    objectName: "serverListTile"

    property var server
    property bool isSelected: false
    property bool isBest: false
    property bool isQuickConnect: false
    property var rowAction: null

    readonly property bool hasServer: server !== undefined && server !== null
    readonly property bool isSpecial: hasServer && (server.isWhiteList || server.isGameServer)
    readonly property bool isAvailable: hasServer && server.isAvailable
    readonly property bool isFocused: activeFocus
    // Read once per language, not with each server the row shows.
    readonly property string language: LanguageCubit.state.languageCode
    readonly property string name: hasServer ? ServerListFlow.localizedName(server, language) : ""
    readonly property string kindLine: !hasServer ? ""
                                       : server.isWhiteList
                                         ? AppLocalizations.current.pick("White list server",
                                                                         "Антиглушилка")
                                         : server.isGameServer
                                           ? AppLocalizations.current.pick("Gaming server",
                                                                           "Игровой сервер")
                                           : ""
    // The icon a row shows instead of the server's own picture.
    readonly property string fixedIcon: isQuickConnect ? "assets/icons/rocket.svg"
                                        : !hasServer || isAvailable ? ""
                                        : server.type === ModelEnums.PlanCallbackType.legend
                                          ? "assets/icons/crown.svg"
                                          : "assets/icons/premium.svg"

    function tap() {
        if (!hasServer)
            return
        const before = rowAction
        if (typeof before === "function")
            before()
        if (isAvailable) {
            const chosen = server
            const quick = isQuickConnect
            debounce.call(() => ServerListFlow.startConnectServer(chosen, quick))
        } else {
            ServerListFlow.askForUnavailableServer(server)
        }
    }

    implicitHeight: 68
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                || event.key === Qt.Key_Enter) {
            root.tap()
            event.accepted = true
        }
    }

    DebounceElement {
        id: debounce
    }

    // A line above the name: the title style scaled down to the line's share of the row.
    component SmallLine: Item {
        id: small
        property alias text: smallText.text
        // The height the line may take.
        property real room: 0
        // Shrunk to the room's height, and to the width when the text is longer.
        readonly property real fit: Math.min(1, room / Math.max(1, smallText.implicitHeight),
                                             width / Math.max(1, smallText.implicitWidth))
        readonly property string shownText: smallText.shownText
        height: room

        TextApp {
            id: smallText
            width: small.width / Math.max(0.01, small.fit)
            scale: small.fit
            transformOrigin: Item.TopLeft
            style: TextNumberStyle.Title
            overflow: TextApp.Ellipsis
            lineHeight: 1.0
        }
    }

    Rectangle {
        id: box
        objectName: "serverTileBox"
        anchors.fill: parent
        radius: 8
        scale: root.isFocused ? 1.03 : 1
        color: root.isFocused ? AppTheme.theme.focusColor : AppTheme.theme.primaryColor
        border.width: 1
        border.color: root.isSelected ? AppTheme.accentRed : AppTheme.theme.hintColor

        MouseArea {
            objectName: "serverTileTap"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.tap()
            // The first click of a double-click has acted, and may have cleared a search so
            // that another row now lies under the pointer: the second click chooses nothing.
            onDoubleClicked: {}
        }

        Row {
            id: row
            x: root.isSpecial && !root.isQuickConnect ? 1 : 16
            y: 8
            width: box.width - x - 16
            height: box.height - 16

            Item {
                id: iconBox
                width: root.isSpecial && root.fixedIcon === "" ? row.height : 24
                height: row.height

                SvgIconApp {
                    objectName: "serverTileFixedIcon"
                    visible: root.fixedIcon !== ""
                    anchors.centerIn: parent
                    path: root.fixedIcon
                }

                ServerIcon {
                    visible: root.fixedIcon === ""
                    anchors.centerIn: parent
                    size: iconBox.width
                    server: root.hasServer ? root.server : null
                }
            }

            Item {
                width: 12
                height: 1
            }

            Column {
                id: lines
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, row.width - iconBox.width - speed.width - 12 - 8)
                // The name keeps its style's size and is cut with an ellipsis; the lines above
                // it (quick connect, the kind of server) share the rest of the row's height,
                // each at most a line of the style, scaled to fill its share (a fit to the
                // height would count the face's own spacing and end up at half of it) and
                // further only to fit the width.
                readonly property int smallLines: (root.isQuickConnect ? 1 : 0)
                                                  + (root.kindLine !== "" ? 1 : 0)
                readonly property real lineRoom: smallLines === 0 ? 0
                    : Math.min(nameLine.textStyle.font.pixelSize,
                               (row.height - nameLine.implicitHeight) / smallLines)

                SmallLine {
                    objectName: "serverTileQuickConnect"
                    visible: root.isQuickConnect
                    width: parent.width
                    room: lines.lineRoom
                    // Empty on a plain row: a hidden text is still laid out, each time a row
                    // is made.
                    text: root.isQuickConnect
                          ? AppLocalizations.current.pick("Quick Connect", "Самый быстрый")
                          : ""
                }

                SmallLine {
                    objectName: "serverTileKind"
                    visible: root.kindLine !== ""
                    width: parent.width
                    room: lines.lineRoom
                    text: root.kindLine
                }

                TextApp {
                    id: nameLine
                    objectName: "serverTileName"
                    width: parent.width
                    text: root.name
                    style: TextNumberStyle.Title
                    overflow: TextApp.Ellipsis
                    lineHeight: 1.0
                }
            }

            Item {
                width: 8
                height: 1
            }

            ServerSpeed {
                id: speed
                anchors.verticalCenter: parent.verticalCenter
                server: root.hasServer ? root.server : null
                isBest: root.isBest
                isQuickConnect: root.isQuickConnect
            }
        }
    }
}
