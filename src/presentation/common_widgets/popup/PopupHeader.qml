import QtQuick
import VoveZaz

// A popup's title row: the title and, when asked, the filled close icon.
//
// Closing: the icon closes the popup's own router entry through `closeRoute` when the popup
// gives one (CustomPopup hands down the close of the view RouterView shows it in), otherwise
// it pops the router's top entry. `closeAction` runs after that.
Item {
    id: header
    objectName: "popupHeader"

    property string title
    property bool showCloseButton: false
    property var closeAction: null
    property var closeRoute: null

    implicitWidth: titleText.implicitWidth
                   + (closeButton.visible ? closeButton.implicitWidth + 8 : 0)
    implicitHeight: Math.max(titleText.implicitHeight,
                             closeButton.visible ? closeButton.implicitHeight : 0)

    // Both are the popup's functions, held in var properties: called through locals.
    function close() {
        const route = header.closeRoute
        if (typeof route === "function")
            route()
        else
            AppRouter.pop()
        const action = header.closeAction
        if (typeof action === "function")
            action()
    }

    TextApp {
        id: titleText
        objectName: "popupHeaderTitle"
        anchors.verticalCenter: parent.verticalCenter
        // A long title wraps 8 short of the close icon rather than running into it.
        width: header.width - (closeButton.visible ? closeButton.width + 8 : 0)
        text: header.title
        style: TextNumberStyle.H2
    }

    IconButtonApp {
        id: closeButton
        objectName: "popupHeaderClose"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: header.showCloseButton
        isFilled: true
        iconPath: "assets/icons/close.svg"
        pressedAction: () => header.close()
    }
}
