import QtQuick
import QtWebEngine
import VoveZaz

// The embedded web page, driven by its controller: it reports titles and load states, passes
// permission requests on and takes the answers back, and opens no other window.
WebEngineView {
    id: view
    objectName: "webEngineView"

    required property WindowsWebViewController controller

    url: controller.url
    visible: !controller.isLoading
    // A page that sets no background of its own expects a white one (its text is black): the
    // same light colour as the title bar above it, whatever the app's theme.
    backgroundColor: "#FFFDFDFD"
    settings.javascriptCanOpenWindows: false

    onTitleChanged: controller.onTitleChanged(title, view.url)
    onLoadingChanged: request => controller.onLoadingChanged(request.status)
    onFeaturePermissionRequested: (origin, feature) => controller.onPermissionRequested(origin,
                                                                                        feature)
    // Not opened in any view: the page gets no new window.
    onNewWindowRequested: request => {}

    Connections {
        target: view.controller
        function onPermissionAnswered(origin, feature, granted) {
            view.grantFeaturePermission(origin, feature, granted)
        }
    }
}
