import QtQuick
import VoveZaz

// A screen's or pane's title row: the title (or `titleWidget`) and, only with `closeAction`,
// a plain close icon.
Item {
    id: header
    objectName: "screenHeader"

    property var title
    property int style: TextNumberStyle.H1
    property Component titleWidget: null
    property var closeAction: null

    readonly property bool _hasClose: typeof closeAction === "function"

    implicitWidth: (titleWidget ? widgetLoader.implicitWidth : titleText.implicitWidth)
                   + (_hasClose ? closeBox.implicitWidth + 8 : 0)
    implicitHeight: titleWidget ? Math.max(widgetLoader.implicitHeight,
                                           _hasClose ? closeButton.implicitHeight : 0)
                                : Math.max(titleText.implicitHeight,
                                           _hasClose ? closeBox.implicitHeight : 0)

    TextApp {
        id: titleText
        objectName: "screenHeaderTitle"
        visible: !header.titleWidget
        anchors.verticalCenter: parent.verticalCenter
        width: header.width - (header._hasClose ? closeBox.width + 8 : 0)
        text: header.title === undefined || header.title === null ? "" : header.title
        style: header.style
    }

    Loader {
        id: widgetLoader
        objectName: "screenHeaderTitleWidget"
        anchors.fill: parent
        sourceComponent: header.titleWidget
    }

    // Without a title widget the icon stands in a box 48 high; over one it sits in the middle
    // of the right edge.
    Item {
        id: closeBox
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: header._hasClose
        implicitWidth: closeButton.implicitWidth
        implicitHeight: header.titleWidget ? closeButton.implicitHeight : 48
        width: implicitWidth
        height: implicitHeight

        IconButtonApp {
            id: closeButton
            objectName: "screenHeaderClose"
            anchors.centerIn: parent
            isFilled: false
            iconPath: "assets/icons/close.svg"
            pressedAction: () => header.closeAction()
        }
    }
}
