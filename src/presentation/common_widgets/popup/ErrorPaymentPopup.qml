import QtQuick
import VoveZaz

// A payment failed; "Retry" closes it and tries again.
//   routeArguments   { paymentMethod } - the provider's name ("google", "stripe", ...)
// A store payment ("google") goes back to the choice of payment method: there is no store on the
// desktop, so retrying it would fail again and bring this popup straight back.
CustomPopup {
    id: root
    objectName: "errorPaymentPopup"

    property var routeArguments: ({})
    readonly property string paymentMethod: routeArguments && routeArguments.paymentMethod
                                            ? String(routeArguments.paymentMethod) : ""

    title: AppLocalizations.current.pick("Payment Error", "Ошибка оплаты")
    showCloseButton: true
    isScrollable: false

    TextApp {
        objectName: "errorPaymentText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "Sorry, your payment failed. Please try again or choose another payment method",
                  "К сожалению, ваш платёж не прошёл. Пожалуйста, попробуйте ещё раз или выберите "
                  + "другой способ оплаты")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "errorPaymentRetry"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("Retry", "Повторить")
        pressedAction: () => {
            // Taken first: closing ends this popup's scope.
            const method = root.paymentMethod
            const actions = CommonPopupActions
            root.closeRequested(undefined)
            actions.startRetryPayment(method)
        }
    }
}
