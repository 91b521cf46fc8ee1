import QtQuick
import VoveZaz

// The account could not be loaded (the backend failed or did not answer, or the disk had no room
// for it): says so and offers to try again. It goes by itself once a later load succeeds.
HomeBannerBlock {
    id: banner
    objectName: "loadFailedBanner"

    image: Component {
        Item {
            SvgIconApp {
                anchors.centerIn: parent
                size: 32
                isAccent: true
                path: SubscriptionInfoCubit.state.isDiskFull ? "assets/icons/disk_full.svg"
                                                            : "assets/icons/disconnected.svg"
            }
        }
    }
    // A load that failed for want of disk space is no network error: it needs space freed.
    readonly property bool diskFull: SubscriptionInfoCubit.state.isDiskFull

    title: diskFull
           ? AppLocalizations.current.pick("Not enough disk space", "Диск заполнен")
           : AppLocalizations.current.pick("Network error", "Ошибка сети")
    // One line: the frame holds the title and one line under it (the button says the rest).
    subtitle: diskFull
              ? AppLocalizations.current.pick("Free up space on the disk", "Освободите место")
              : AppLocalizations.current.pick("Check your connection", "Проверьте подключение")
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
