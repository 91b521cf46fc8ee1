import QtQuick
import QtQuick.Layouts
import VoveZaz

// The illustrated popup frame: picture, title, text, body elements and up to two buttons,
// centred (picture above the texts) or stacked (texts beside the picture). The layout follows
// `isStacked` alone, never the window size. The close icon only runs `closeAction`; closing is
// the caller's.
Rectangle {
    id: popup
    objectName: "imagePopup"

    property string title
    property Component image: null
    property var text
    property var closeAction: null
    property bool isHtml: false
    property var mainPressedAction: null
    property var mainText
    property var mainTrailingIconPath
    property int mainStyleType: ButtonStyleType.Accent
    property bool isMainLoading: false
    property var secondaryPressedAction: null
    property var secondaryText
    property int secondaryStyleType: ButtonStyleType.Transparent
    property bool isSecondaryLoading: false
    // Gap between body elements (24 when none) and, centred, between title and text (20).
    property var spacing
    property bool isStacked: false
    property Component headerExtra: null
    default property alias content: bodyColumn.data

    readonly property bool hasText: text !== undefined && text !== null
    // A button shows only when both its text and its action are given.
    readonly property bool hasMainButton: typeof mainPressedAction === "function"
                                          && mainText !== undefined && mainText !== null
    readonly property bool hasSecondaryButton: typeof secondaryPressedAction === "function"
                                               && secondaryText !== undefined
                                               && secondaryText !== null
    // The picture's height bounds in the centred layout follow the window's height.
    readonly property real windowHeight: Window.height

    implicitWidth: desktopView.implicitWidth
    implicitHeight: desktopView.implicitHeight
    color: AppTheme.theme.primaryColor

    // The parts read the popup they belong to through `scope`.
    component HeaderPart: Item {
        id: headerPart

        property Item scope
        readonly property bool stacked: scope.isStacked
        readonly property int align: stacked ? Text.AlignLeft : Text.AlignHCenter
        readonly property bool hasTitle: scope.title !== ""
        readonly property bool hasExtra: stacked && scope.headerExtra !== null

        objectName: "imagePopupHeader"
        visible: hasTitle || scope.hasText || hasExtra
        // Stacked, the texts stand centred beside the picture and take at least its height,
        // so what follows them (body, buttons) starts below the picture, not over it.
        implicitHeight: !visible ? 0
                                 : stacked ? Math.max(headerPart.pictureHeight,
                                                      headerColumn.implicitHeight + 20)
                                           : headerColumn.implicitHeight
        readonly property real pictureHeight: 151

        Column {
            id: headerColumn
            objectName: "imagePopupHeaderColumn"
            width: parent.width - (headerPart.stacked ? 160 : 0)
            y: headerPart.stacked ? Math.max(0, (headerPart.height - 20 - implicitHeight) / 2) : 0

            TextApp {
                id: titleText
                objectName: "imagePopupTitle"
                visible: headerPart.hasTitle
                width: parent.width
                text: headerPart.scope.title
                style: TextNumberStyle.Title
                lineHeight: 0.9
                textAlign: headerPart.align
                isHtml: headerPart.scope.isHtml
            }

            Item {
                width: 1
                visible: titleText.visible && bodyText.visible
                height: headerPart.stacked ? 8 : (headerPart.scope.spacing === undefined
                                                  ? 20 : headerPart.scope.spacing)
            }

            TextApp {
                id: bodyText
                objectName: "imagePopupText"
                visible: headerPart.scope.hasText
                width: parent.width
                text: headerPart.scope.hasText ? headerPart.scope.text : ""
                style: TextNumberStyle.Body
                textAlign: headerPart.align
                isHtml: headerPart.scope.isHtml
            }

            Item {
                width: 1
                height: 24
                visible: headerPart.hasExtra && (titleText.visible || bodyText.visible)
            }

            Loader {
                objectName: "imagePopupHeaderExtra"
                width: parent.width
                active: headerPart.hasExtra
                visible: active
                sourceComponent: headerPart.scope.headerExtra
            }
        }
    }

    component ImagePart: Item {
        property Item scope
        readonly property real minHeight: scope.windowHeight * 0.2
        readonly property real maxHeight: scope.windowHeight * 0.32

        objectName: "imagePopupImage"
        implicitHeight: scope.isStacked
                        ? 151
                        : Math.min(maxHeight, Math.max(minHeight, imageLoader.implicitHeight))

        Loader {
            id: imageLoader
            objectName: "imagePopupImageLoader"
            // Stacked: pinned to the top, 16 from the right edge; centred: in the middle.
            anchors.top: parent.top
            anchors.right: parent.scope.isStacked ? parent.right : undefined
            anchors.rightMargin: 16
            anchors.horizontalCenter: parent.scope.isStacked ? undefined
                                                              : parent.horizontalCenter
            height: parent.height
            sourceComponent: parent.scope.image
        }
    }

    component CloseButtonPart: Item {
        property Item scope

        objectName: "imagePopupCloseBox"
        anchors.top: parent.top
        anchors.right: parent.right
        width: closeButton.implicitWidth
        height: closeButton.implicitHeight
        visible: typeof scope.closeAction === "function"

        IconButtonApp {
            id: closeButton
            objectName: "imagePopupClose"
            isFilled: false
            iconPath: "assets/icons/close.svg"
            pressedAction: () => parent.scope.closeAction()
        }
    }

    component ButtonsPart: Item {
        id: buttonsPart

        property Item scope

        objectName: "imagePopupButtons"
        visible: scope.hasMainButton || scope.hasSecondaryButton
        implicitHeight: visible ? buttonRow.implicitHeight + 16 : 0

        // Each present button takes an equal share: secondary on the left, main on the right.
        RowLayout {
            id: buttonRow
            y: 16
            width: parent.width
            spacing: 8

            ButtonMain {
                objectName: "imagePopupSecondaryButton"
                visible: buttonsPart.scope.hasSecondaryButton
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                pressedAction: buttonsPart.scope.secondaryPressedAction
                text: visible ? buttonsPart.scope.secondaryText : ""
                styleType: buttonsPart.scope.secondaryStyleType
                isLoading: buttonsPart.scope.isSecondaryLoading
            }

            ButtonMain {
                objectName: "imagePopupMainButton"
                visible: buttonsPart.scope.hasMainButton
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                pressedAction: buttonsPart.scope.mainPressedAction
                text: visible ? buttonsPart.scope.mainText : ""
                styleType: buttonsPart.scope.mainStyleType
                trailingIconPath: buttonsPart.scope.mainTrailingIconPath || ""
                isLoading: buttonsPart.scope.isMainLoading
            }
        }
    }

    Column {
        id: desktopView
        objectName: "imagePopupDesktopView"
        width: popup.width
        // Given more height than it needs (full screen, a side pane), it stands in the middle.
        y: Math.max(0, (popup.height - implicitHeight) / 2)
        spacing: 24

        // Centred: the picture with the close icon over it, above the texts and buttons.
        Item {
            visible: !popup.isStacked
            width: parent.width
            height: visible ? centredImage.implicitHeight : 0

            ImagePart {
                id: centredImage
                scope: popup
                width: parent.width
                height: parent.height
            }

            CloseButtonPart {
                scope: popup
            }
        }

        // Stacked: the texts overlay the area beside the picture, the close icon in the corner.
        Item {
            width: parent.width
            height: popup.isStacked ? Math.max(stackedImage.implicitHeight,
                                               inner.implicitHeight)
                                    : inner.implicitHeight

            ImagePart {
                id: stackedImage
                scope: popup
                visible: popup.isStacked
                width: parent.width
                height: implicitHeight
            }

            Column {
                id: inner
                width: parent.width
                spacing: popup.isStacked ? 0 : 16

                HeaderPart {
                    scope: popup
                    width: parent.width
                }

                Column {
                    id: bodyColumn
                    objectName: "imagePopupBody"
                    visible: children.length > 0
                    width: parent.width
                    spacing: popup.spacing === undefined ? 24 : popup.spacing

                    function centre() {
                        for (let i = 0; i < children.length; ++i)
                            children[i].x = (width - children[i].width) / 2
                    }

                    onPositioningComplete: centre()
                    onWidthChanged: centre()
                }

                ButtonsPart {
                    scope: popup
                    width: parent.width
                }
            }

            CloseButtonPart {
                scope: popup
                visible: popup.isStacked && typeof popup.closeAction === "function"
            }
        }
    }
}
