import QtQuick
import VoveZaz

// Where to share a text: mail or one of five web services. A row opens its share link and
// answers whether the system took it; the close icon answers false.
Item {
    id: popup
    objectName: "desktopSelectShareSourcePopup"

    property var routeArguments
    property bool shownAsDialog: true
    signal closeRequested(var result)

    readonly property string customText: routeArguments && routeArguments.customText
                                         ? routeArguments.customText : ""
    readonly property string mailSubject: routeArguments && routeArguments.mailSubject
                                          ? routeArguments.mailSubject : ""
    readonly property var sources: ShareSources.sources(customText, mailSubject,
                                                        AppLocalizations.current.isRussian)
    property bool isShown: true
    property bool isSharing: false

    implicitWidth: 432
    implicitHeight: column.implicitHeight

    function share(link) {
        if (isSharing)
            return
        isSharing = true
        Platform.startOpenLink(link).then(function(opened) {
            if (popup.isShown === true)
                popup.closeRequested(opened === true)
        })
    }

    Component.onDestruction: isShown = false

    Column {
        id: column
        width: popup.width
        spacing: 16

        PopupHeader {
            width: parent.width
            title: AppLocalizations.current.pick("Share", "Поделиться")
            showCloseButton: true
            closeRoute: () => popup.closeRequested(false)
        }

        Column {
            width: parent.width

            Repeater {
                model: popup.sources

                delegate: ListTileFrame {
                    id: row

                    required property var modelData
                    required property int index

                    objectName: "shareSource_" + row.index
                    width: parent.width
                    leftPadding: 0
                    rightPadding: 0
                    title: row.modelData.title
                    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded
                    // components reach its ids through their context.
                    // qmllint disable unqualified
                    leading: Component {
                        SvgIconApp {
                            path: row.modelData.iconPath
                        }
                    }
                    // qmllint enable unqualified
                    tapAction: () => popup.share(row.modelData.link)
                }
            }
        }
    }
}
