import QtQuick
import VoveZaz

// A product that is still to come, by the route's key: its name, what it will do, and a way to
// be told of its launch through the support messenger. An unknown key shows empty texts.
Item {
    id: screen
    objectName: "productDetail"

    property var routeArguments
    readonly property string key: routeArguments && routeArguments.key ? routeArguments.key : ""
    readonly property var texts: ProductDetailTexts.textsOf(key,
                                                            AppLocalizations.current.isRussian)

    Column {
        id: top
        x: 16
        y: 20
        width: screen.width - 32
        spacing: 24

        ScreenHeader {
            objectName: "productDetailHeader"
            width: parent.width
            title: screen.texts.name
            closeAction: () => AppRouter.pop()
        }
        TextApp {
            objectName: "productDetailDescription"
            width: parent.width
            text: screen.texts.description
            style: TextNumberStyle.Title
        }
    }

    // Pushed to the bottom of the page.
    Column {
        x: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: screen.width - 32
        spacing: 24

        TextApp {
            objectName: "productDetailHeading"
            width: parent.width
            text: screen.texts.heading
            style: TextNumberStyle.Button
        }
        TextApp {
            objectName: "productDetailStatus"
            width: parent.width
            text: screen.texts.status
            style: TextNumberStyle.Body
            isSecondary: true
        }
        ButtonMain {
            objectName: "productDetailNotify"
            styleType: ButtonStyleType.Accent
            text: AppLocalizations.current.pick("Notify about launch", "Уведомить о запуске")
            pressedAction: () => Platform.startOpenLink(ProductDetailTexts.notifyLink())
        }
    }
}
