import QtQuick
import VoveZaz

// "Have a promo code?": opens the code entry in the account panel's side pane.
ButtonRedirect {
    objectName: "enterPromocodeButton"
    title: AppLocalizations.current.pick("Have a promo code?", "Есть промокод?")
    subtitle: AppLocalizations.current.pick("Get an exclusive bonus", "Получи эксклюзивный бонус")
    tapAction: () => AdaptiveScreenCubit.setSubscriptionWidget(PopupNames.promocodeScreen, {})
}
