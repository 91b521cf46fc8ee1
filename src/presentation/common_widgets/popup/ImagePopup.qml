pragma ComponentBehavior: Bound
import QtQuick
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
    // Centred: what the texts, body and buttons take under the picture, with the gap above
    // them; a picture that should leave them room in a given height asks for the rest.
    readonly property real belowPictureHeight: inner.implicitHeight + desktopView.spacing

    implicitWidth: desktopView.implicitWidth
    implicitHeight: desktopView.implicitHeight
    color: AppTheme.theme.primaryColor

    component HeaderPart: Item {
        id: headerPart

        readonly property bool stacked: popup.isStacked
        readonly property int align: stacked ? Text.AlignLeft : Text.AlignHCenter
        readonly property bool hasTitle: popup.title !== ""
        readonly property bool hasExtra: stacked && popup.headerExtra !== null

        objectName: "imagePopupHeader"
        visible: hasTitle || popup.hasText || hasExtra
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
                text: popup.title
                style: TextNumberStyle.Title
                lineHeight: 0.9
                textAlign: headerPart.align
                isHtml: popup.isHtml
            }

            Item {
                width: 1
                visible: titleText.visible && bodyText.visible
                height: headerPart.stacked ? 8 : (popup.spacing === undefined ? 20 : popup.spacing)
            }

            TextApp {
                id: bodyText
                objectName: "imagePopupText"
                visible: popup.hasText
                width: parent.width
                text: popup.hasText ? popup.text : ""
                style: TextNumberStyle.Body
                textAlign: headerPart.align
                isHtml: popup.isHtml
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
                sourceComponent: popup.headerExtra
            }
        }
    }

    component ImagePart: Item {
        readonly property real minHeight: popup.windowHeight * 0.2
        readonly property real maxHeight: popup.windowHeight * 0.32

        objectName: "imagePopupImage"
        implicitHeight: popup.isStacked
                        ? 151
                        : Math.min(maxHeight, Math.max(minHeight, imageLoader.implicitHeight))

        Loader {
            id: imageLoader
            objectName: "imagePopupImageLoader"
            // Stacked: pinned to the top, 16 from the right edge; centred: in the middle.
            anchors.top: parent.top
            anchors.right: popup.isStacked ? parent.right : undefined
            anchors.rightMargin: 16
            anchors.horizontalCenter: popup.isStacked ? undefined : parent.horizontalCenter
            height: parent.height
            sourceComponent: popup.image
        }
    }

    component CloseButtonPart: Item {
        objectName: "imagePopupCloseBox"
        anchors.top: parent.top
        anchors.right: parent.right
        width: closeButton.implicitWidth
        height: closeButton.implicitHeight
        visible: typeof popup.closeAction === "function"

        IconButtonApp {
            id: closeButton
            objectName: "imagePopupClose"
            isFilled: false
            iconPath: "assets/icons/close.svg"
            pressedAction: () => popup.closeAction()
        }
    }

    component ButtonsPart: Item {
        objectName: "imagePopupButtons"
        visible: popup.hasMainButton || popup.hasSecondaryButton
        implicitHeight: visible ? buttons.implicitHeight + 16 : 0

        // Each present button takes an equal share: secondary on the left, main on the right.
        // The actions are the caller's functions, held in var properties: called through a local.
        ButtonPair {
            id: buttons
            y: 16
            width: parent.width
            spacing: 8
            primaryObjectName: "imagePopupMainButton"
            primaryText: popup.hasMainButton ? popup.mainText : ""
            primaryStyle: popup.mainStyleType
            primaryTrailingIconPath: popup.mainTrailingIconPath || ""
            primaryLoading: popup.isMainLoading
            onPrimaryClicked: {
                const action = popup.mainPressedAction
                action()
            }
            secondaryObjectName: "imagePopupSecondaryButton"
            secondaryText: popup.hasSecondaryButton ? popup.secondaryText : ""
            secondaryStyle: popup.secondaryStyleType
            secondaryLoading: popup.isSecondaryLoading
            onSecondaryClicked: {
                const action = popup.secondaryPressedAction
                action()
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
                width: parent.width
                height: parent.height
            }

            CloseButtonPart {}
        }

        // Stacked: the texts overlay the area beside the picture, the close icon in the corner.
        Item {
            width: parent.width
            height: popup.isStacked ? Math.max(stackedImage.implicitHeight,
                                               inner.implicitHeight)
                                    : inner.implicitHeight

            ImagePart {
                id: stackedImage
                visible: popup.isStacked
                width: parent.width
                height: implicitHeight
            }

            Column {
                id: inner
                width: parent.width
                spacing: popup.isStacked ? 0 : 16

                HeaderPart {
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
                    width: parent.width
                }
            }

            CloseButtonPart {
                visible: popup.isStacked && typeof popup.closeAction === "function"
            }
        }
    }
}
