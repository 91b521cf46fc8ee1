import QtQuick
import QtQuick.Layouts
import VoveZaz

// The one frame in which something is offered for sale (a plan through PlanCard, a traffic
// package through PackageCard).
//   product              the item, handed to the buy button
//   title                Component at the top left of the content
//   conditions           list of ProductConditionModel
//   topLabel             label chip above the content (undefined: none)
//   price                whole amount shown
//   priceSuffix          currency (and period) after it (undefined: "RUB" / "РУБ")
//   discountAmount       percentage of the discount badge (undefined or 0: none)
//   isSelected           the item is the current choice
//   tapAction            run on a tap anywhere on the card
//   isInfoView           informs (popups, management screen) instead of offering a choice
//   showButton           the buy button although the card is not the offered choice
//   note                 Component placed under the content (null: none)
//   buttonText           label of the buy button
//   buttonPressedAction  explicit button action (null: the purchase road)
//   buttonStyle          ButtonStyleType.* of the button (undefined: Accent)
// Offered (selected, not an info view): red border and the buy button. Selected: the shadow.
// Compact conditions unless offered.
FocusScope {
    id: root
    objectName: "productCard"

    property var product
    property Component title: null
    property var conditions: []
    property var topLabel: undefined
    property var price: 0
    property var priceSuffix: undefined
    property var discountAmount: undefined
    property bool isSelected: false
    property var tapAction: null
    property bool isInfoView: false
    property bool showButton: false
    property Component note: null
    property string buttonText
    property var buttonPressedAction: null
    property var buttonStyle: undefined

    readonly property bool offered: isSelected && !isInfoView
    readonly property bool compact: !isSelected || isInfoView
    readonly property bool hasButton: offered || showButton

    implicitWidth: Math.max(content.implicitWidth, label.implicitWidth) + 32
    implicitHeight: column.implicitHeight + 12
    activeFocusOnTab: true

    // The caller's function, held in a var property: called through a local.
    function tap() {
        const action = root.tapAction
        if (typeof action === "function")
            action()
    }

    Keys.onSpacePressed: tap()
    Keys.onReturnPressed: tap()
    Keys.onEnterPressed: tap()

    // The shared shadow under a selected card, drawn plainly.
    Rectangle {
        objectName: "productCardShadow"
        visible: root.isSelected
        x: -1
        y: 3
        width: parent.width + 2
        height: parent.height + 2
        radius: 9
        color: Qt.rgba(0, 0, 0, 100 / 255)
    }

    Rectangle {
        id: frame
        objectName: "productCardFrame"
        anchors.fill: parent
        radius: 8
        color: AppTheme.theme.primaryColor
        border.width: 1
        border.color: root.offered ? AppTheme.accentRed
                                   : root.activeFocus ? AppTheme.theme.focusColor
                                                      : AppTheme.theme.hintColor
    }

    MouseArea {
        objectName: "productCardTapArea"
        anchors.fill: parent
        onClicked: root.tap()
    }

    ColumnLayout {
        id: column
        x: 16
        width: parent.width - 32
        height: parent.height - 12
        spacing: 0

        ProductCardTopLabel {
            id: label
            Layout.alignment: Qt.AlignHCenter
            maxWidth: column.width
            text: root.topLabel
        }

        Item {
            Layout.preferredHeight: 12
        }

        Item {
            id: content
            objectName: "productContent"
            Layout.fillWidth: true
            implicitWidth: root.isInfoView ? texts.implicitWidth + 12 + priceBlock.implicitWidth
                                           : Math.max(texts.implicitWidth, priceBlock.implicitWidth)
            implicitHeight: root.isInfoView ? Math.max(texts.implicitHeight,
                                                       priceBlock.implicitHeight)
                                            : texts.implicitHeight + 12
                                              + priceBlock.implicitHeight

            Column {
                id: texts
                width: root.isInfoView ? content.width - priceBlock.width - 12 : content.width
                spacing: 12

                Loader {
                    objectName: "productCardTitle"
                    active: root.title !== null
                    visible: active
                    sourceComponent: root.title
                }

                ProductConditions {
                    width: parent.width
                    conditions: root.conditions
                    compact: root.compact
                }
            }

            // Beside the texts at the bottom of an info card, else below them on the right.
            ProductPriceWithDiscount {
                id: priceBlock
                x: content.width - width
                y: root.isInfoView ? content.height - height : texts.height + 12
                price: root.price
                priceSuffix: root.priceSuffix
                discountAmount: root.discountAmount
            }
        }

        Loader {
            objectName: "productCardNote"
            Layout.topMargin: 12
            Layout.fillWidth: true
            active: root.note !== null
            visible: active
            sourceComponent: root.note
        }

        // Spreads the card's parts when it is taller than they need (cards of a row).
        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: root.hasButton ? 12 : 0
        }

        ProductButtonBuy {
            objectName: "productButtonBuy"
            visible: root.hasButton
            Layout.fillWidth: true
            product: root.product
            buttonText: root.buttonText
            buttonPressedAction: root.buttonPressedAction
            buttonStyle: root.buttonStyle
        }
    }
}
