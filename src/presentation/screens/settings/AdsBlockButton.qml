import QtQuick
import VoveZaz

// The ad-blocker row: a switch for a paid subscription that is no trial, otherwise an "Open"
// button that shows the offer in the settings pane.
Item {
    id: row
    objectName: "adsBlockButton"

    readonly property bool isSwitch: SettingsRules.isAdsBlockSwitch(
                                         SubscriptionInfoCubit.state.isFreePlan === true,
                                         SubscriptionInfoCubit.state.isDemo === true)
    readonly property string title: AppLocalizations.current.pick("Ad Blocker",
                                                                   "Блокировка рекламы")
    readonly property string subtitle: AppLocalizations.current.pick(
                                           "May affect some apps",
                                           "Может повлиять на работу некоторых приложений")

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader
        width: row.width
        sourceComponent: row.isSwitch ? switchRow : offerRow
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: switchRow

        ListTileSwitch {
            objectName: "adsBlockSwitch"
            title: row.title
            subtitle: row.subtitle
            value: DnsCubit.state.isAdsBlockEnabled
            changedAction: () => {
                DnsCubit.startSetAdsBlockValue()
                AdaptiveScreenCubit.resetSettingsWidget()
            }
        }
    }

    Component {
        id: offerRow

        ListTileButton {
            objectName: "adsBlockOpen"
            title: row.title
            subtitle: row.subtitle
            buttonText: AppLocalizations.current.pick("Open", "Открыть")
            pressedAction: () => AdaptiveScreenCubit.setSettingsWidget(PopupNames.unlockAdsBlockPopup, {})
        }
    }
    // qmllint enable unqualified
}
