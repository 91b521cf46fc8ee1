import QtQuick
import VoveZaz

// Asks the user to recommend the service; the button explains the referral programme.
HomeBannerBlock {
    objectName: "recommendBanner"
    image: Component {
        SvgIconApp {
            size: 76
            keepColors: true
            // The update banner takes this one's place as the start's update check answers.
            cached: false
            path: "assets/images/svg/girl_heart_hands.svg"
        }
    }
    title: AppLocalizations.current.pick("Recommend and", "Рекомендуй и")
    subtitle: AppLocalizations.current.pick("Use for free", "Пользуйся бесплатно")
    buttonText: AppLocalizations.current.pick("Share", "Поделиться")
    pressedAction: () => Platform.startOpenPopup(PopupNames.referralInfo, {})
}
