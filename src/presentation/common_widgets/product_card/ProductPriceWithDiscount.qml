import QtQuick
import VoveZaz

// The price block of a product: the discount badge ("-20%", only for a discount above 0), then,
// 12 px after it, the price.
//   price, priceSuffix   as ProductPrice
//   discountAmount       whole percentage (undefined, null or 0: no badge)
Row {
    id: root
    objectName: "productPriceWithDiscount"

    property var price: 0
    property var priceSuffix: undefined
    property var discountAmount: undefined

    spacing: 12

    // The badge alone: the text in the discount style on a small box in the hint colour.
    component Discount: Item {
        id: badge

        property var discountAmount: undefined
        readonly property string text: ProductPricing.discount(discountAmount)

        readonly property bool shown: text !== ""

        objectName: "productDiscount"
        visible: shown
        // Sized by its text, not by whether it is seen: a card measured while hidden (the plan
        // list's probes) keeps the badge's room.
        implicitWidth: shown ? badgeText.implicitWidth + 16 : 0
        implicitHeight: shown ? badgeText.implicitHeight + 16 : 0

        // The soft shadow.
        Rectangle {
            y: 2
            width: parent.width
            height: parent.height
            radius: 4
            color: Qt.rgba(0, 0, 0, 0.25)
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            color: AppTheme.theme.hintColor
        }
        TextApp {
            id: badgeText
            objectName: "productDiscountText"
            anchors.centerIn: parent
            text: badge.text
            style: TextNumberStyle.Discount
            isPrimary: true
        }
    }

    Discount {
        anchors.verticalCenter: parent.verticalCenter
        discountAmount: root.discountAmount
    }

    ProductPrice {
        anchors.verticalCenter: parent.verticalCenter
        price: root.price
        priceSuffix: root.priceSuffix
    }
}
