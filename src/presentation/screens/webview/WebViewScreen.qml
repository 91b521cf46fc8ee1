import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The in-app page of a payment: a light title bar with the back arrow and the page's title,
// the page below it. The web engine is loaded only here, when the page is first shown: the body
// comes from its own file through the loader, so nothing at start-up refers to it.
Item {
    id: screen
    objectName: "webViewScreen"

    property var routeArguments
    signal closeRequested(var result)

    readonly property string address: routeArguments && routeArguments.extra
                                      ? String(routeArguments.extra) : ""

    WindowsWebViewController {
        id: controller
        onCloseRequested: screen.closeRequested(undefined)
    }

    // Started once the router listens to this page: a refused address closes it at once. Where
    // the engine cannot start (it would end the program) the page goes to the browser.
    function start() {
        controller.initialize(address)
        if (String(controller.url) === "")
            return
        if (controller.engineCanRun())
            pageLoader.setSource(Qt.resolvedUrl("WebViewPage.qml"), {"controller": controller})
        else
            controller.openOutside()
    }

    Rectangle {
        id: titleBar
        objectName: "webViewTitleBar"
        width: screen.width
        height: 56
        // Fixed: the payment pages are light whatever the app's theme.
        color: "#FFFDFDFD"

        // The kit's icon button follows the theme; this bar is light in both themes.
        AbstractButton {
            id: backButton
            objectName: "webViewBack"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true
            onClicked: controller.back()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            background: Rectangle {
                radius: width / 2
                color: backButton.visualFocus ? "#1F1E2025" : "transparent"
            }
            contentItem: Item {
                SvgIconApp {
                    anchors.centerIn: parent
                    path: "assets/icons/arrow_back.svg"
                    color: "#FF1E2025"
                }
            }
        }

        TextApp {
            objectName: "webViewTitle"
            anchors.left: backButton.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: controller.title
            style: TextNumberStyle.Title
            color: "#FF1E2025"
            overflow: TextApp.Ellipsis
        }
    }

    Item {
        id: body
        objectName: "webViewBody"
        anchors.top: titleBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Loader {
            id: pageLoader
            objectName: "webViewPageLoader"
            anchors.fill: parent
        }

        // While the page loads, only a thin bar shows in its place.
        ProgressBar {
            objectName: "webViewProgress"
            visible: controller.isLoading && pageLoader.status !== Loader.Error
                     && !controller.isUnavailable
            width: parent.width
            height: 3
            indeterminate: true
            background: Rectangle {
                color: AppTheme.theme.focusColor
            }
            contentItem: LoadingRunner {
                running: controller.isLoading
                travel: body.width
            }
        }

        // The engine is missing or could not start.
        TextApp {
            objectName: "webViewUnavailable"
            visible: pageLoader.status === Loader.Error || controller.isUnavailable
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            textAlign: Text.AlignHCenter
            text: AppLocalizations.current.pick(
                      "The payment page cannot be shown here. Go back and try again later.",
                      "Страницу оплаты нельзя показать здесь. Вернитесь назад и попробуйте позже.")
            style: TextNumberStyle.Title
        }
    }

    // A third of the bar that runs across it, from beyond its start to `travel`, while
    // `running`.
    component LoadingRunner: Item {
        id: track

        property bool running
        property real travel

        clip: true

        Rectangle {
            id: runner
            width: track.width / 3
            height: track.height
            color: AppTheme.accentRed

            XAnimator on x {
                from: -runner.width
                to: track.travel
                duration: 1200
                loops: Animation.Infinite
                // Not in a window gone to the tray or minimised.
                running: track.running && track.visible
                         && track.Window.visibility !== Window.Hidden
                         && track.Window.visibility !== Window.Minimized
            }
        }
    }

    // Runs after this turn of the event loop and never after the view is gone (a deferred call
    // of a method would reach a destroyed object).
    Timer {
        id: startLater
        interval: 0
        running: true
        onTriggered: screen.start()
    }
}
