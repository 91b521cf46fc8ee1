import QtQuick
import VoveZaz
import VoveZazShots

// The product frame on its own, the traffic package cards (the chosen one offered, the best
// choice with a discount, one named only in Russian) and the price elements.
SheetPage {
    id: sheet

    SamplePlans { id: samples }

    SheetHolders {
        id: holders
        purchase: ({ packages: samples.packages, selectedPackage: 11 })
    }

    readonly property var conditions: [
        { text: AppLocalizations.current.pick("Up to 5 devices", "До 5 устройств"),
          shortValue: "5", iconPath: "assets/icons/devices.svg" },
        { text: AppLocalizations.current.pick("100+ servers", "100+ серверов"),
          shortValue: "100+", iconPath: "assets/icons/globe.svg" }
    ]

    Column {
        spacing: 10

        Row {
            spacing: 24

            Cell {
                caption: "PackageCard: chosen (offered)"
                PackageCard { width: 240; whitelistPackage: holders.whitelistPackage(samples.packages[0]) }
            }
            Cell {
                caption: "PackageCard: best choice, -25%"
                PackageCard { width: 240; whitelistPackage: holders.whitelistPackage(samples.packages[1]) }
            }
            Cell {
                caption: "PackageCard: named in Russian only"
                PackageCard { width: 240; whitelistPackage: holders.whitelistPackage(samples.packages[2]) }
            }
        }

        Row {
            spacing: 24

            Cell {
                caption: "ProductCard: selected, note, own button"
                ProductCard {
                    width: 372
                    title: Component {
                        TextApp {
                            style: TextNumberStyle.H3
                            text: AppLocalizations.current.pick("GIFT CARD", "ПОДАРОЧНАЯ КАРТА")
                        }
                    }
                    conditions: sheet.conditions
                    topLabel: AppLocalizations.current.pick("For a friend", "Для друга")
                    price: 1490
                    priceSuffix: AppLocalizations.current.pick("RUB/year", "РУБ/год")
                    discountAmount: 10
                    isSelected: true
                    note: Component {
                        TextApp {
                            style: TextNumberStyle.Body
                            isSecondary: true
                            text: AppLocalizations.current.pick(
                                      "The code arrives by e-mail within a minute.",
                                      "Код придёт на почту в течение минуты.")
                        }
                    }
                    buttonText: AppLocalizations.current.pick("Give", "Подарить")
                    buttonPressedAction: () => {}
                }
            }

            Column {
                spacing: 8

                Cell {
                    caption: "ProductPrice: no suffix; period suffix"
                    Row {
                        spacing: 24
                        ProductPrice { price: 299 }
                        ProductPrice {
                            price: 3490
                            priceSuffix: AppLocalizations.current.pick("RUB/year", "РУБ/год")
                        }
                    }
                }
                Cell {
                    caption: "ProductPriceWithDiscount: 0 (no badge); 20"
                    Row {
                        spacing: 24
                        ProductPriceWithDiscount { price: 5990; discountAmount: 0 }
                        ProductPriceWithDiscount {
                            price: 239
                            priceSuffix: AppLocalizations.current.pick("RUB/month", "РУБ/месяц")
                            discountAmount: 20
                        }
                    }
                }
                Cell {
                    caption: "discount badge: 5, 12, 100"
                    Row {
                        spacing: 12
                        // (qmllint 6.4 does not resolve an inline component of another file.)
                        // qmllint disable import type property
                        ProductPriceWithDiscount.Discount { discountAmount: 5 }
                        ProductPriceWithDiscount.Discount { discountAmount: 12 }
                        ProductPriceWithDiscount.Discount { discountAmount: 100 }
                        // qmllint enable import type property
                    }
                }
                Cell {
                    caption: "ProductCardTopLabel: shrunk to 150 px"
                    ProductCardTopLabel {
                        maxWidth: 150
                        text: AppLocalizations.current.pick("Best choice of the season",
                                                            "Лучший выбор этого сезона")
                    }
                }
            }
        }
    }
}
