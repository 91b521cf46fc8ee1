import QtQuick
import VoveZaz

// The common frame of the home banners: a picture at the left edge that may stand out of the
// box, the title and an optional subtitle, and an outlined button at the right edge.
//   image          Component drawn in the picture box (76 high, centred on the box)
//   imageOffset    moves the picture down (negative: up)
//   title          first line, bold
//   subtitle       second line (undefined: none)
//   buttonText     the button's label
//   pressedAction  the button's action
Item {
    id: block
    objectName: "homeBannerBlock"

    property Component image: null
    property real imageOffset: 0
    property string title
    property var subtitle: undefined
    property string buttonText
    property var pressedAction: null

    readonly property bool hasSubtitle: subtitle !== undefined && subtitle !== null

    implicitHeight: 56

    ContainerApp {
        objectName: "homeBannerFrame"
        anchors.fill: parent
        color: AppTheme.theme.primaryColor
        hasBorder: true
        isBorderFocus: true
        radius: 8
        hasShadow: true
    }

    Loader {
        objectName: "homeBannerImage"
        x: 0
        y: (block.height - height) / 2 + block.imageOffset
        width: 72
        height: 76
        sourceComponent: block.image
    }

    Row {
        id: content
        x: 72
        width: block.width - 72 - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Column {
            id: texts
            width: content.width - content.spacing - button.width
            anchors.verticalCenter: parent.verticalCenter

            TextApp {
                objectName: "homeBannerTitle"
                width: parent.width
                text: block.title
                style: TextNumberStyle.BodyBold
                lineHeight: 1.0
            }

            TextApp {
                objectName: "homeBannerSubtitle"
                visible: block.hasSubtitle
                width: parent.width
                text: block.hasSubtitle ? block.subtitle : ""
                style: TextNumberStyle.Body
                lineHeight: 1.0
            }
        }

        ButtonMain {
            id: button
            objectName: "homeBannerButton"
            anchors.verticalCenter: parent.verticalCenter
            styleType: ButtonStyleType.Outlined
            textStyle: TextNumberStyle.Body
            // Fits the 56-pixel frame.
            verticalPadding: 8
            horizontalPadding: 16
            text: block.buttonText
            pressedAction: block.pressedAction
        }
    }
}
