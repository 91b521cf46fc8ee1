import QtQuick
import VoveZaz

// One white-list traffic package as a product card; its buy button takes the purchase road
// with the package.
//   whitelistPackage   WhitelistPackageModel (the package; "package" is a reserved word in QML)
ProductCard {
    id: card
    objectName: "packageCard"

    property var whitelistPackage

    readonly property var look: PlanCardRules.packageLookOf(whitelistPackage, PurchaseCubit.state,
                                                            LanguageCubit.state.languageCode,
                                                            AppLocalizations.current.isRussian)

    product: whitelistPackage
    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    title: Component {
        Row {
            spacing: 12

            SvgIconApp {
                objectName: "packageCardIcon"
                anchors.verticalCenter: parent.verticalCenter
                path: "assets/icons/award_star.svg"
            }
            TextApp {
                objectName: "packageCardName"
                visible: card.look.title !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: card.look.title || ""
                style: TextNumberStyle.H3
            }
        }
    }
    // qmllint enable unqualified
    conditions: look.conditions || []
    price: whitelistPackage ? whitelistPackage.price : 0
    discountAmount: whitelistPackage ? whitelistPackage.discountAmount : undefined
    topLabel: look.topLabel
    isSelected: look.isSelected === true
    tapAction: () => {
        if (card.whitelistPackage)
            PurchaseCubit.selectPackage(card.whitelistPackage)
    }
    isInfoView: false
    showButton: false
    buttonText: look.buttonText || ""
}
