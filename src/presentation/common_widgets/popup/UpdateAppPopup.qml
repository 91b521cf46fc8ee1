import QtQuick
import VoveZaz

// Offers the newer version, shows its download (which the user may cancel) and, when that fails,
// points to the website. It shows the update holder's state (error, else download, else offer)
// and closes only through its own buttons or when a download stops without an error; its
// openers refuse clicks outside.
Item {
    id: root
    objectName: "updateAppPopup"

    property var routeArguments: ({})
    property bool shownAsDialog: true
    signal closeRequested(var result)

    // A download under way is not left by a click outside, whatever the opener allowed.
    readonly property bool refusesDismiss: flow.view === UpdatePopupFlow.Loading

    // Closing is asked for once: "Go to website" closes the popup and its state change asks
    // again.
    property bool closing: false

    function close() {
        if (closing)
            return
        closing = true
        closeRequested(undefined)
    }

    // The buttons' sequences live here, with the holder taken first: a state change on the way
    // swaps the view that holds the button, and closing ends this popup's own scope.
    function later() {
        const update = UpdateAppCubit
        close()
        update.togglePopupAsShown(true)
    }

    // Closes before the download flag drops, so the close that drop asks for finds it gone.
    function goToWebsite() {
        const update = UpdateAppCubit
        update.togglePopupAsShown(true)
        update.markErrorAsShown()
        close()
        update.startRedirectToSiteDownloadPage()
    }

    function cancel() {
        const update = UpdateAppCubit
        close()
        update.markErrorAsShown()
    }

    // Closes before the download flag drops, like "Go to website"; the holder stops the download
    // and goes back to the offer.
    function cancelDownload() {
        const update = UpdateAppCubit
        close()
        update.cancelUpdate()
    }

    implicitWidth: viewLoader.implicitWidth
    implicitHeight: viewLoader.implicitHeight

    UpdatePopupFlow {
        id: flow
        onCloseDue: root.close()
    }

    Loader {
        id: viewLoader
        objectName: "updateAppView"
        width: root.width
        sourceComponent: flow.view === UpdatePopupFlow.Error ? errorView
                       : flow.view === UpdatePopupFlow.Loading ? loadingView
                       : promptView
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: promptView

        CustomPopup {
            objectName: "updatePrompt"
            title: AppLocalizations.current.pick("A new version of the application is available!",
                                                 "Доступна обновленная версия приложения!")

            TextApp {
                width: parent.width
                text: AppLocalizations.current.pick(
                          "Please update now to enjoy the latest features and improvements.",
                          "Пожалуйста, обновите сейчас, чтобы насладиться последними функциями "
                          + "и улучшениями.")
                style: TextNumberStyle.Title
            }

            ButtonPair {
                width: parent.width
                vertical: true
                primaryObjectName: "updateNow"
                primaryText: AppLocalizations.current.pick("UPDATE", "Обновить")
                // Stays open: the holder's state turns it into the download view.
                onPrimaryClicked: UpdateAppCubit.startInitUpdate()
                secondaryObjectName: "updateLater"
                secondaryText: AppLocalizations.current.pick("LATER", "ПОЗЖЕ")
                onSecondaryClicked: root.later()
            }
        }
    }

    Component {
        id: loadingView

        CustomPopup {
            objectName: "updateLoading"
            title: AppLocalizations.current.pick("Update is downloading",
                                                 "Обновление загружается")

            Item {
                width: parent.width
                implicitHeight: progress.implicitHeight + 64

                CircularProgressLoader {
                    id: progress
                    objectName: "updateProgress"
                    anchors.centerIn: parent
                    percent: flow.percent
                    isAccent: false
                    isSpinning: true
                    strokeWidth: 10
                }
            }

            // The way out: a slow download would otherwise hold the whole window.
            ButtonPair {
                width: parent.width
                vertical: true
                secondaryObjectName: "updateCancelDownload"
                secondaryText: AppLocalizations.current.pick("CANCEL", "Отменить")
                onSecondaryClicked: root.cancelDownload()
            }
        }
    }

    Component {
        id: errorView

        CustomPopup {
            objectName: "updateError"
            title: AppLocalizations.current.pick("Failed to download update",
                                                 "Не удалось загрузить обновление")

            TextApp {
                width: parent.width
                text: AppLocalizations.current.pick(
                          "Please download the latest version of the program from our official "
                          + "website.",
                          "Пожалуйста, загрузите последнюю версию программы с нашего "
                          + "официального сайта.")
                style: TextNumberStyle.Title
            }

            ButtonPair {
                width: parent.width
                vertical: true
                primaryObjectName: "updateGoToWebsite"
                primaryText: AppLocalizations.current.pick("Go to website", "Перейти на сайт")
                onPrimaryClicked: root.goToWebsite()
                secondaryObjectName: "updateCancel"
                secondaryText: AppLocalizations.current.pick("CANCEL", "Отменить")
                onSecondaryClicked: root.cancel()
            }
        }
    }
    // qmllint enable unqualified
}
