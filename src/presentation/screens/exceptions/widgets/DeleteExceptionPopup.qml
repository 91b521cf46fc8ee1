import QtQuick
import QtQuick.Layouts
import VoveZaz

// Asks before rules of the selected outbound go: one rule, all websites, or all applications.
//   routeArguments  {type: a DeleteExceptionPopupType name, item: the rule for deleteException}
// A failed single deletion keeps the popup open with the rule still listed; the delete-all
// operations report failures only in the log, so their popup always closes.
CustomPopup {
    id: popup
    objectName: "deleteExceptionPopup"

    property var routeArguments: ({})
    property bool isLoading: false
    property bool shown: true
    Component.onDestruction: shown = false

    readonly property string type: routeArguments && routeArguments.type ? routeArguments.type
                                                                         : "deleteException"
    readonly property var item: routeArguments && routeArguments.item !== undefined
                                ? routeArguments.item : null
    readonly property bool hasItem: item !== null && ExceptionsView.entryName(item) !== ""
    readonly property var texts: ({
        "deleteException": {
            "title": ["Delete exception", "Удалить исключение"],
            "question": ["Are you sure you want to delete?", "Вы уверены, что хотите удалить?"]
        },
        "deleteAllDomains": {
            "title": ["Delete all website exceptions", "Удалить все исключения сайтов"],
            "question": ["Are you sure you want to delete all website exceptions?",
                         "Вы уверены, что хотите удалить все исключения сайтов?"]
        },
        "deleteAllServicesAndApps": {
            "title": ["Delete all services and apps exceptions",
                      "Удалить все исключения сервисов и приложений"],
            "question": ["Are you sure you want to delete all services and apps exceptions?",
                         "Вы уверены, что хотите удалить все исключения сервисов и приложений?"]
        },
        "deleteAllApps": {
            "title": ["Delete all apps exceptions", "Удалить все исключения приложений"],
            "question": ["Are you sure you want to delete all apps exceptions?",
                         "Вы уверены, что хотите удалить все исключения приложений?"]
        }
    })
    readonly property var shownTexts: texts[type] || texts["deleteException"]

    function operation() {
        switch (type) {
        case "deleteAllDomains":
            return ExceptionsCubit.startDeleteAllDomains()
        case "deleteAllServicesAndApps":
        case "deleteAllApps":
            return ExceptionsCubit.startDeleteAllServicesAndApps()
        default:
            return hasItem ? ExceptionsCubit.startDeleteItem(item) : null
        }
    }

    function deleteRules() {
        if (isLoading)
            return
        const task = operation()
        if (task === null) {
            closeRequested(false)
            return
        }
        isLoading = true
        task.then(function() {
            if (popup.shown !== true)
                return
            popup.isLoading = false
            if (!ExceptionsCubit.state.isError)
                popup.closeRequested(true)
        })
    }

    title: AppLocalizations.current.pick(shownTexts.title[0], shownTexts.title[1])

    TextApp {
        objectName: "deleteExceptionQuestion"
        width: parent.width
        style: TextNumberStyle.Title
        text: AppLocalizations.current.pick(popup.shownTexts.question[0],
                                            popup.shownTexts.question[1])
    }

    ExceptionItem {
        objectName: "deleteExceptionEntry"
        visible: popup.type === "deleteException" && popup.hasItem
        width: parent.width
        entry: popup.item
    }

    RowLayout {
        width: parent.width
        spacing: 16

        ButtonMain {
            objectName: "cancelDeleteExceptionButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("CANCEL", "Отменить")
            pressedAction: () => {
                if (!popup.isLoading)
                    popup.closeRequested(false)
            }
        }
        ButtonMain {
            objectName: "confirmDeleteExceptionButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Delete", "Удалить")
            isLoading: popup.isLoading
            pressedAction: () => popup.deleteRules()
        }
    }
}
