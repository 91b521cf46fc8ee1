import QtQuick
import VoveZaz

// Offers a subscription at a discount.
HomeBannerBlock {
    objectName: "buyNowBanner"
    imageOffset: -4
    image: Component {
        Item {
            TextApp {
                objectName: "buyNowPercent"
                anchors.centerIn: parent
                text: "%"
                style: TextNumberStyle.HPlus
            }
        }
    }
    title: AppLocalizations.current.pick("Buy now", "Успей купить")
    subtitle: AppLocalizations.current.pick("Subscribe with a discount", "Подписка со скидкой")
    buttonText: AppLocalizations.current.pick("Tariffs", "Тарифы")
    pressedAction: () => AppRouter.push("/subscription")
}
