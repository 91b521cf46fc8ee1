import QtQuick
import VoveZaz

// The configuration entry of the settings list: nothing while the test configurations are
// missing (or the traffic of an inactive subscription is used up), "Restore" while a found
// configuration is in use, otherwise the row that starts the configuration check.
Item {
    id: root
    objectName: "configCheckButton"

    readonly property var check: SpeedtestCubit.state
    readonly property var traffic: SubscriptionInfoCubit.state.trafficInfo
    readonly property var pane: AdaptiveScreenCubit.state.settingsScreenWidget
    readonly property bool isCheckInPanel: !!pane && pane.view === PopupNames.configCheckPopup
    readonly property var entry: SettingsRules.configEntry(
                                     SubscriptionInfoCubit.state.isStatusActive === true,
                                     !!traffic && traffic.isLimitExceeded === true,
                                     check.testConfigList.length,
                                     check.isDefaultConfigUsed,
                                     check.checkedConfigNumber,
                                     isCheckInPanel,
                                     AppLocalizations.current.isRussian)

    visible: entry.kind !== "none"
    implicitWidth: loader.implicitWidth
    implicitHeight: visible ? loader.implicitHeight : 0

    Loader {
        id: loader
        width: root.width
        sourceComponent: root.entry.kind === "check" ? checkRow
                         : root.entry.kind === "restore" ? restoreRow : null
    }

    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    Component {
        id: checkRow

        ListTileIcon {
            objectName: "configCheckRow"
            iconPath: "assets/icons/play_circle.svg"
            rightPadding: 16
            title: AppLocalizations.current.pick("Selecting the best configuration",
                                                 "Подбор лучшей конфигурации")
            subtitle: root.entry.subtitle
            tapAction: root.entry.isTappable ? () => SpeedtestCubit.startOpenConfigCheckPopup()
                                             : null
        }
    }

    Component {
        id: restoreRow

        // The restore entry shown in place of the check row.
        ListTileButton {
            objectName: "restoreDefaultConfigButton"
            readonly property var best: root.check.bestConfig
            title: AppLocalizations.current.pick("Custom configuration", "Кастомная конфигурация")
            subtitle: best ? best.testName : ""
            buttonText: AppLocalizations.current.pick("Restore", "Сбросить")
            pressedAction: () => Platform.startOpenPopup(PopupNames.restoreDefaultConfigPopup, {})
        }
    }
    // qmllint enable unqualified
}
