import QtQuick
import VoveZaz

// An amount and its currency: the whole amount as plain digits in the title style, then, 4 px
// after it, the suffix in the body style.
//   price        whole amount
//   priceSuffix  currency (and period) text (undefined: "RUB" / "РУБ")
Row {
    id: root
    objectName: "productPrice"

    property var price: 0
    property var priceSuffix: undefined

    spacing: 4

    TextApp {
        id: amount
        objectName: "productPriceAmount"
        text: ProductPricing.amount(root.price)
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "productPriceSuffix"
        anchors.bottom: amount.bottom
        text: root.priceSuffix !== undefined && root.priceSuffix !== null
              ? root.priceSuffix
              : ProductPricing.currencyText(AppLocalizations.current.isRussian)
        style: TextNumberStyle.Body
    }
}
