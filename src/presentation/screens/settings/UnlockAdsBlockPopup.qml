import QtQuick
import VoveZaz

// The ad-blocker offer of a free or trial account, in the settings pane: the main button
// leaves for the subscription screen, the close icon only puts the pane's default back.
ImagePopup {
    id: root
    objectName: "unlockAdsBlockPopup"

    property var routeArguments
    property bool shownAsDialog: false
    signal closeRequested(var result)

    isStacked: false
    title: AppLocalizations.current.pick("Join an ad-free world",
                                         "Присоединяйтесь к миру без рекламы")
    image: Component {
        Image {
            objectName: "unlockAdsBlockPicture"
            source: "qrc:/assets/images/svg/no_ads.svg"
            fillMode: Image.PreserveAspectFit
            horizontalAlignment: Image.AlignHCenter
            sourceSize.height: 200
            height: 200
        }
    }
    text: AppLocalizations.current.pick(
              "Enjoy your favorite sites and videos without distractions.\n\nAvailable on all subscription plans.",
              "Наслаждайтесь любимыми сайтами и видео без отвлекающих факторов.\n\nДоступно на всех планах подписки.")
    mainText: AppLocalizations.current.pick("Subscription", "Подписка")
    mainPressedAction: () => {
        if (AppRouter.canPop)
            AppRouter.pop()
        Platform.goToSubscription()
        AdaptiveScreenCubit.resetSettingsWidget()
    }
    closeAction: () => AdaptiveScreenCubit.resetSettingsWidget()
}
