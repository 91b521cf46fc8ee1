import QtQuick
import VoveZaz

// The account could not be loaded (the backend failed or did not answer): says so and offers to
// try again. It goes by itself once a later load succeeds.
HomeBannerBlock {
    id: banner
    objectName: "loadFailedBanner"

    image: Component {
        Item {
            SvgIconApp {
                anchors.centerIn: parent
                size: 32
                isAccent: true
                path: "assets/icons/disconnected.svg"
            }
        }
    }
    title: AppLocalizations.current.pick("Network error", "Ошибка сети")
    // One line: the frame holds the title and one line under it (the button says the rest).
    subtitle: AppLocalizations.current.pick("Check your connection", "Проверьте подключение")
    buttonText: AppLocalizations.current.pick("Retry", "Повторить")
    // While the load runs the banner steps aside; it comes back if the load fails again.
    pressedAction: () => HomeNotices.startReloadMainData()

    // Back from the tray: tried again at once (LoadRetryWatch tries by itself meanwhile).
    Connections {
        target: banner.Window.window
        function onVisibleChanged() {
            if (banner.Window.window && banner.Window.window.visible)
                LoadRetryWatch.windowShown()
        }
    }
}
