import QtQuick

// Plans, packages and devices as the backend sends them, shared by the account and commerce
// sheets: a plan of every kind, with and without a discount.
QtObject {
    // A date `days` from today as the backend writes it, so that it agrees with the days left.
    function dateInDays(days) {
        return Qt.formatDate(new Date(Date.now() + days * 86400000), "dd.MM.yyyy")
    }

    readonly property var legend: ({
        id: 4, name: { en: "Legend", ru: "Легенда" }, callback: "legend365days", period: 365,
        supported_devices: 10, price: 5990, discounted_price: 5990, discount_amount: 0
    })
    readonly property var premium: ({
        id: 3, name: { en: "Premium", ru: "Премиум" }, callback: "premium365days", period: 365,
        supported_devices: 5, price: 3990, discounted_price: 3490, discount_amount: 12,
        best_choice: true
    })
    readonly property var premiumMonth: ({
        id: 2, name: { en: "Premium", ru: "Премиум" }, callback: "premium30days", period: 30,
        supported_devices: 5, price: 499, discounted_price: 499, discount_amount: 0
    })
    readonly property var simple: ({
        id: 1, name: { en: "Base", ru: "Обычная" }, callback: "simple30days", period: 30,
        supported_devices: 3, price: 299, discounted_price: 239, discount_amount: 20
    })
    readonly property var demo: ({
        id: 5, name: { en: "Trial", ru: "Пробная" }, callback: "demo3days", period: 3,
        supported_devices: 1, price: 0, discounted_price: 0, discount_amount: 0
    })
    readonly property var plans: [legend, premium, premiumMonth, simple, demo]

    readonly property var packages: [
        { id: 11, name: { en: "Small", ru: "Малый" }, callback: "wl10", traffic_gb: 10,
          traffic_bytes: 10737418240, price: 99 },
        { id: 12, name: { en: "Large", ru: "Большой" }, callback: "wl50", traffic_gb: 50,
          traffic_bytes: 53687091200, price: 399, best_choice: true, discount_amount: 25 },
        // Named in Russian only: in English the title is the icon alone.
        { id: 13, name: { ru: "Безлимит на месяц" }, callback: "wl100", traffic_gb: 100,
          traffic_bytes: 107374182400, price: 699, discount_amount: 0 }
    ]

    // This device ("a1b2c3" before the "_" of its id) and the other devices of the account.
    readonly property string deviceId: "a1b2c3_4d5e6f"
    readonly property var devices: [
        { device_name: "This PC", mac: "a1b2c3" },
        { device_name: "Office laptop", mac: "0f9e8d" },
        { device_name: "DESKTOP-7Q4K2LM workstation of the accounting department", mac: "77aa01" },
        { device_name: "Pixel 8", mac: "5c6d7e" }
    ]
}
