import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// A list row that runs an action, opens a link or opens a popup, with an arrow at the end.
//   title           text in style title (required)
//   subtitle        secondary text in style body (empty: none)
//   subtitleIsAddress  the subtitle is an e-mail or web address (TextApp.isAddress)
//   iconPath        leading icon (empty: none)
//   color           title, subtitle, icon and arrow (undefined: the theme's colours)
//   tapAction       function; wins over link and popup
//   link            address opened through the system (when no tapAction)
//   popup           popup view NAME opened in the dialog frame (when no tapAction nor link),
//                   with popupArguments (an object)
//   isDisabled      no arrow, taps do nothing
//   focusAction     function run when the row gains keyboard focus
// Keyboard: Tab focuses the row, Space/Enter taps it. Items: "redirectArrow".
AbstractButton {
    id: root
    objectName: "buttonRedirect"

    property string title
    property string subtitle
    property bool subtitleIsAddress: false
    property string iconPath
    property var color: undefined
    property var tapAction: null
    property string link
    property string popup
    property var popupArguments: ({})
    property bool isDisabled: false
    property var focusAction: null

    readonly property bool focused: visualFocus
    readonly property bool hasColor: color !== undefined && color !== null

    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: Math.max(implicitContentHeight, 48)

    // What a tap does: nothing when disabled, else the first of action, link and popup.
    function tap() {
        if (isDisabled)
            return
        const action = tapAction
        if (action)
            action()
        else if (link !== "")
            Platform.startOpenLink(link)
        else if (popup !== "")
            Platform.startOpenPopup(popup, popupArguments)
    }

    onClicked: tap()
    Keys.onReturnPressed: tap()
    Keys.onEnterPressed: tap()
    onActiveFocusChanged: {
        const action = focusAction
        if (activeFocus && action)
            action()
    }

    background: Rectangle {
        objectName: "redirectBackground"
        color: root.focused ? AppTheme.theme.focusColor : "transparent"
    }

    // Declared here and named, as its parts name each other: the control takes it as it is
    // instead of creating it late.
    contentItem: contentBox

    Item {
        id: contentBox
        implicitWidth: icon.implicitWidth + texts.implicitWidth + arrow.width
        implicitHeight: Math.max(texts.implicitHeight, arrow.height)

        Item {
            id: icon
            visible: root.iconPath !== ""
            width: visible ? 24 + 16 : 0
            implicitWidth: width
            height: parent.height
            SvgIconApp {
                objectName: "redirectIcon"
                anchors.verticalCenter: parent.verticalCenter
                path: root.iconPath
                color: root.hasColor ? root.color : AppTheme.theme.hintColor
            }
        }

        Column {
            id: texts
            anchors.left: icon.right
            anchors.right: arrow.left
            anchors.verticalCenter: parent.verticalCenter
            TextApp {
                objectName: "redirectTitle"
                width: parent.width
                text: root.title
                style: TextNumberStyle.Title
                color: root.color
            }
            TextApp {
                objectName: "redirectSubtitle"
                visible: root.subtitle !== ""
                width: parent.width
                text: root.subtitle
                isAddress: root.subtitleIsAddress
                style: TextNumberStyle.Body
                isSecondary: true
                color: root.color
            }
        }

        // The arrow: a 12-pixel chevron in a 56 x 36 box (20 pixels each side) on a rounded
        // background that lights up with focus.
        Item {
            id: arrow
            objectName: "redirectArrow"
            visible: !root.isDisabled
            width: visible ? 56 : 0
            height: 36
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter

            Rectangle {
                anchors.fill: parent
                radius: 8
                color: root.focused ? AppTheme.theme.hintColor : "transparent"
            }
            // A drawn picture rather than a path shape: shapes escape the clipping of a
            // scrolled page under the software renderer.
            SvgIconApp {
                id: chevron
                objectName: "redirectChevron"
                anchors.centerIn: parent
                path: "assets/icons/chevron_left.svg"
                size: 20
                rotation: 180
                color: root.hasColor ? root.color
                       : root.focused ? AppTheme.theme.primaryColor
                       : AppTheme.theme.hintColor
            }
            TapHandler {
                onTapped: root.tap()
            }
        }
    }
}
