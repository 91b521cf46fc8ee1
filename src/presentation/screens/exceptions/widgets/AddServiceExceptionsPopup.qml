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
    // Rebuilt on every state of the holder and every change of its search text.
    property bool haveItems: false
    property var apps: []
    property int revision: 0

    function refresh() {
        haveItems = ExceptionsCubit.haveAvailableItemsToAdd()
        // The list is replaced only when other applications are offered, so a tick keeps the
        // list where it was scrolled to.
        const next = ExceptionsView.filteredApps()
        const key = list => list.map(app => app.appIdentifier).join("\n")
        if (key(next) !== key(apps))
            apps = next
        revision += 1
    }

    Component.onCompleted: refresh()

    Connections {
        target: ExceptionsCubit

        function onStateChanged() {
            popup.refresh()
        }

        function onSearchTextChanged() {
            popup.refresh()
        }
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
            ScrollBar.vertical: ScrollBarApp {}
            anchors.fill: parent
            clip: true
            spacing: 8
            boundsBehavior: Flickable.StopAtBounds
            model: popup.apps

            delegate: ListTileCheckbox {
                id: tile
                required property var modelData
                objectName: "addAppTile"
                width: list.width
                title: modelData.name
                value: popup.revision > 0 && ExceptionsView.isTicked(modelData)
                changedAction: () => ExceptionsCubit.toggleServiceIsSelected(tile.modelData,
                                                                             tile.value)
                leading: Component {
                    ExceptionIcon {
                        entry: tile.modelData
                    }
                }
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
