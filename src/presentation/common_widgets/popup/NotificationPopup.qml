import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// One server notification as a sheet: its picture when it has one, a fixed heading, the message
// in the current language and one button.
//   routeArguments   { notification: NotificationModel }
// The button marks it read, opens its https link if it has one, and closes. Closing it any other
// way marks it read too, unless it demands the press (its opener then refuses clicks outside).
Item {
    id: root
    objectName: "notificationPopup"

    property var routeArguments: ({})
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property string languageCode: LanguageCubit.state.languageCode
    readonly property string buttonLabel: {
        flow.notification  // read again when the notification is set
        const own = flow.buttonText(languageCode)
        return own !== "" ? own : AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
    }
    readonly property real inset: 24
    readonly property color color: AppTheme.theme.primaryColor
    // The sheet's own top corners; the bottom ones are the dialog's, which shows the sheet
    // without padding and only clips it to a square.
    readonly property real topRadius: 24
    readonly property real bottomRadius: 12

    implicitWidth: 432
    implicitHeight: picture.height + body.implicitHeight + 2 * inset

    NotificationPopupFlow {
        id: flow
        notification: root.routeArguments ? root.routeArguments.notification : undefined
    }

    // Two overlapping rounded rectangles: the upper one gives the top corners, the lower one
    // the bottom corners.
    Rectangle {
        objectName: "notificationSheetTop"
        width: parent.width
        height: Math.max(0, parent.height - root.bottomRadius)
        radius: root.topRadius
        color: root.color
    }

    Rectangle {
        objectName: "notificationSheetBottom"
        y: Math.min(root.topRadius, parent.height)
        width: parent.width
        height: Math.max(0, parent.height - y)
        radius: root.bottomRadius
        color: root.color
    }

    RoundedImageItem {
        id: picture
        objectName: "notificationPicture"
        visible: flow.hasImage
        width: parent.width
        height: visible ? width / 1.7777777777777777 : 0
        // (qmllint 6.4 knows no QImage; the image goes from C++ to C++ untouched.)
        image: flow.image // qmllint disable type
        topRadius: root.topRadius
    }

    Flickable {
        id: scroller
        objectName: "notificationScroll"
        ScrollBar.vertical: ScrollBarApp {}
        y: picture.height + root.inset
        x: root.inset
        width: parent.width - 2 * root.inset
        height: Math.max(0, parent.height - y - root.inset)
        contentWidth: width
        contentHeight: body.implicitHeight
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: body
            width: scroller.width
            spacing: 16

            TextApp {
                objectName: "notificationHeading"
                width: parent.width
                text: AppLocalizations.current.pick("Important information", "Важная информация")
                style: TextNumberStyle.H2
            }

            TextApp {
                objectName: "notificationMessage"
                width: parent.width
                text: flow.notification !== undefined
                      ? flow.message(root.languageCode) : ""
                style: TextNumberStyle.Title
            }

            ButtonMain {
                objectName: "notificationButton"
                width: parent.width
                isExpanded: true
                styleType: ButtonStyleType.Accent
                text: root.buttonLabel
                pressedAction: () => {
                    flow.press()
                    root.closeRequested(undefined)
                }
            }
        }
    }
}
