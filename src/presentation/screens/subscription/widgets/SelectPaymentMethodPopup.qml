pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The payment-method choice. Picking a method shows "continue", which asks for a payment link
// for the product being bought; the app shell then closes this popup and opens the payment
// page. While the link is asked for only a loader shows; a failed request brings the methods
// back with the same choice.
CustomPopup {
    id: root
    objectName: "selectPaymentMethodPopup"

    property var routeArguments
    // The chosen PaymentService value; null until the user picks one.
    property var selected: null
    property bool loading: false
    // Read by answers that arrive after the popup has gone.
    readonly property var guard: ({ shown: true })
    readonly property var methods: PaymentMethods.offeredOf(
                                       PurchaseCubit.state.haveRussianPaymentMethods,
                                       PurchaseCubit.state.showAllPaymentMethods,
                                       AppLocalizations.current.isRussian)

    shownAsDialog: true
    // The methods and the chosen one's note scroll only when the window is too low for them
    // and "continue", which stays below them in view.
    isScrollable: height > 0 && implicitHeight > height + 1
    scrollsItself: true
    title: AppLocalizations.current.pick("Payment method", "Выберите способ оплаты")
    crossAxisAlignment: Qt.AlignLeft

    Component.onDestruction: guard.shown = false

    function selectService(provider) {
        root.selected = provider
    }

    function redirectToPayment() {
        if (root.selected === null || root.loading)
            return
        const guard = root.guard
        root.loading = true
        PurchaseCubit.startGetPaymentLink(root.selected).then(function() {
            if (guard.shown)
                root.loading = false
        })
    }

    // One method: a flat framed button (focus colour and a red border while selected) with the
    // method's icon, title and brand icons, and under it, while selected, the method's note.
    component PaymentMethodButton: Column {
        id: method

        property string title
        property string icon
        property var brandIcons: []
        property string note
        property bool isSelected: false

        signal tapped

        spacing: 8

        AbstractButton {
            id: button
            objectName: "paymentMethodButton"
            width: method.width
            padding: 16
            focusPolicy: Qt.StrongFocus
            activeFocusOnTab: true
            onClicked: method.tapped()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()

            background: Rectangle {
                objectName: "paymentMethodBackground"
                radius: 8
                color: method.isSelected ? AppTheme.theme.focusColor
                                         : AppTheme.theme.primaryColor
                // The focus fill alone is faint in the dark theme: the chosen method also
                // gets the accent border.
                border.width: method.isSelected || button.visualFocus ? 2 : 1
                border.color: method.isSelected ? AppTheme.accentRed : AppTheme.theme.hintColor
            }

            contentItem: MethodLabel {
                icon: method.icon
                title: method.title
                brandIcons: method.brandIcons
            }
        }

        TextApp {
            objectName: "paymentMethodNote"
            visible: method.isSelected && method.note !== ""
            width: method.width
            text: method.note
            style: TextNumberStyle.Body
        }
    }

    // The inside of a method's button, as wide as the button lets it be: the icon, the title
    // taking what is left and the brand icons.
    component MethodLabel: Row {
        id: label

        property string icon
        property string title
        property var brandIcons: []

        spacing: 8

        SvgIconApp {
            id: methodIcon
            anchors.verticalCenter: parent.verticalCenter
            path: label.icon
        }
        TextApp {
            id: titleText
            objectName: "paymentMethodTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: label.width - methodIcon.width - brands.width - 2 * label.spacing
            text: label.title.toUpperCase()
            style: TextNumberStyle.Button
        }
        Row {
            id: brands
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Repeater {
                model: label.brandIcons

                delegate: SvgIconApp {
                    required property var modelData
                    readonly property bool oneColour: PaymentMethods.isOneColourMark(modelData)
                    objectName: "paymentMethodBrand"
                    path: modelData
                    size: 24
                    keepColors: !oneColour
                    color: oneColour ? titleText.shownColor : undefined
                }
            }
        }
    }

    Item {
        objectName: "paymentMethodsLoader"
        visible: root.loading
        width: parent.width
        height: visible ? ring.height + 64 : 0

        CircularProgressLoader {
            id: ring
            anchors.centerIn: parent
            strokeWidth: 10
            isSpinning: true
        }
    }

    Repeater {
        model: root.loading ? [] : root.methods

        delegate: PaymentMethodButton {
            id: offered
            required property var modelData
            objectName: "paymentMethod_" + modelData.provider
            // The column's width: beside the scroll bar, not under it. (Not the parent's: a
            // binding to it would lay the row out again as the popup is torn down.)
            width: root.columnWidth
            title: modelData.title
            icon: modelData.icon
            brandIcons: modelData.brandIcons
            note: modelData.note
            isSelected: root.selected === modelData.provider
            onTapped: root.selectService(offered.modelData.provider)
        }
    }

    // Below the methods, never scrolled out of sight by a long note.
    footer: ButtonMain {
        objectName: "paymentContinueButton"
        width: root.width
        visible: !root.loading && root.selected !== null
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        isLoading: root.loading
        pressedAction: () => root.redirectToPayment()
    }
}
