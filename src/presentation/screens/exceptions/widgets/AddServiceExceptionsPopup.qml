import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import VoveZaz

// Adds applications to the selected outbound: ticked from the running ones, or picked as an
// executable file. The search text and the ticked applications are the holder's, so ticks
// survive closing the popup; the search text goes with it.
CustomPopup {
    id: popup
    objectName: "addServiceExceptionsPopup"

    property var routeArguments
    property bool isLoading: false
    property bool shown: true
    Component.onDestruction: {
        shown = false
        ExceptionsCubit.searchText = ""
    }

    readonly property bool isLoadingLists: ExceptionsCubit.state.isLoadingDefaultLists
    readonly property bool haveItems: choice.haveItems

    AddAppsFlow {
        id: choice
    }

    function closeUnlessFailed() {
        if (popup.shown === true && !ExceptionsCubit.state.isError)
            popup.closeRequested(true)
    }

    function addTicked() {
        if (isLoading)
            return
        isLoading = true
        ExceptionsCubit.startAddApps(null).then(function() {
            if (popup.shown !== true)
                return
            popup.isLoading = false
            popup.closeUnlessFailed()
        })
    }

    function addPicked() {
        if (isLoading)
            return
        ExceptionsCubit.startAddPickedApp().then(function() {
            popup.closeUnlessFailed()
        })
    }

    title: AppLocalizations.current.pick("Add app", "Добавить приложение")
    isScrollable: true

    Item {
        visible: popup.isLoadingLists
        width: parent.width
        height: loader.height

        CircularProgressLoader {
            id: loader
            objectName: "addAppsLoader"
            anchors.horizontalCenter: parent.horizontalCenter
            strokeWidth: 10
            isSpinning: true
        }
    }

    TextApp {
        objectName: "allAppsAddedText"
        visible: !popup.isLoadingLists && !popup.haveItems
        width: parent.width
        style: TextNumberStyle.Title
        text: AppLocalizations.current.pick("You have added all possible apps",
                                            "Вы добавили все возможные приложения")
    }

    ButtonMain {
        objectName: "allAppsAddedContinueButton"
        visible: !popup.isLoadingLists && !popup.haveItems
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Color
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => popup.closeRequested(false)
    }

    TextFieldApp {
        objectName: "addAppsSearchField"
        visible: !popup.isLoadingLists && popup.haveItems
        width: parent.width
        hintText: AppLocalizations.current.pick("SEARCH", "ПОИСК")
        text: ExceptionsCubit.searchText
        // Typing narrows the list at once, without a click into the field first.
        autofocus: true
        changedAction: value => ExceptionsCubit.searchText = value
    }

    Item {
        objectName: "addAppsBox"
        visible: !popup.isLoadingLists && popup.haveItems
        width: parent.width
        height: Math.round(popup.Window.height * 0.35)

        ListView {
            id: list
            objectName: "addAppsList"
            // The rows stop short of the bar while it shows, so it covers none of their ticks.
            ScrollBar.vertical: ScrollBarApp {
                id: listBar
                objectName: "addAppsScrollBar"
            }
            readonly property real rowWidth: width - (listBar.visible ? listBar.thickness + 8 : 0)
            anchors.fill: parent
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: choice.apps

            delegate: ListTileCheckbox {
                id: tile
                required property var app
                required property bool ticked
                objectName: "addAppTile"
                // The list's own width less its bar's room, read through its id: the file is not
                // bound (the loaded icon below).
                // qmllint disable unqualified
                width: list.rowWidth
                // qmllint enable unqualified
                title: app.name
                value: ticked
                changedAction: () => ExceptionsCubit.toggleServiceIsSelected(tile.app, tile.value)
                // Qt 6.4: a Loader cannot create a bound component, so this file's loaded
                // components reach its ids through their context.
                // qmllint disable unqualified
                leading: Component {
                    ExceptionIcon {
                        entry: tile.app
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    RowLayout {
        visible: !popup.isLoadingLists && popup.haveItems
        width: parent.width
        spacing: 16

        ButtonMain {
            objectName: "chooseFileButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Outlined
            text: AppLocalizations.current.pick("Choose file", "Выбрать файл")
            pressedAction: () => popup.addPicked()
        }
        ButtonMain {
            objectName: "addAppsButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Add", "Добавить")
            isLoading: popup.isLoading
            pressedAction: () => popup.addTicked()
        }
    }
}
