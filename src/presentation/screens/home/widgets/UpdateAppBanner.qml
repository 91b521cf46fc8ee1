import QtQuick
import VoveZaz

// Announces a newer version; the button opens the update popup, which only its own buttons
// close.
HomeBannerBlock {
    objectName: "updateAppBanner"
    image: Component {
        GirlWithSphere {
            alignmentX: -0.004
            child: Component {
                SvgIconApp {
                    size: 96
                    keepColors: true
                    path: "assets/images/svg/error.svg"
                }
            }
        }
    }
    title: AppLocalizations.current.pick("Update is available", "Доступно обновление")
    buttonText: AppLocalizations.current.pick("Download", "Скачать")
    pressedAction: () => HomeNotices.startOpenUpdatePopup()
}
