import QtQuick
import VoveZaz

// The settings page: the settings in titled sections on the left, the settings pane on the
// right. It reports leaving the support chat and turns a failed speed test into the send-error
// pane with a retry.
Item {
    id: screen
    objectName: "settingsScreen"

    property var routeArguments

    SettingsScreenFlow {
        id: listeners
        onSpeedtestFailed: {
            const retry = () => listeners.retrySpeedtest()
            AdaptiveScreenCubit.setSettingsWidget(PopupNames.crashreportSendErrorPopup,
                                                  { "retryAction": retry })
        }
    }

    // After the first frame: the test configurations the configuration entry needs.
    Timer {
        interval: 0
        running: true
        onTriggered: SpeedtestCubit.startInit()
    }

    AdaptiveScreenContainer {
        anchors.fill: parent
        isScrollable: true
        child: Component {
            Column {
                objectName: "settingsLeftPane"
                spacing: 24

                ScreenHeader {
                    objectName: "settingsHeader"
                    width: parent.width
                    title: AppLocalizations.current.pick("Settings", "Настройки")
                    style: TextNumberStyle.H1
                }

                Column {
                    objectName: "settingsItemList"
                    width: parent.width - 20

                    SettingsSection {
                        objectName: "settingsSectionMain"
                        width: parent.width
                        title: AppLocalizations.current.pick("Settings", "Настройки")

                        KillSwitchToggle {
                            width: parent.width
                        }
                        ConfigCheckButton {
                            width: parent.width
                        }
                        DnsServerButton {
                            width: parent.width
                        }
                        AdsBlockButton {
                            width: parent.width
                        }
                    }

                    SettingsSection {
                        objectName: "settingsSectionAppearance"
                        width: parent.width
                        title: AppLocalizations.current.pick("Language and appearance",
                                                             "Язык и оформление")
                        isLast: true

                        ChooseLanguageButton {
                            width: parent.width
                        }
                        ChooseThemeButton {
                            width: parent.width
                        }
                        DeveloperDebugButtons {
                            width: parent.width
                        }
                    }
                }
            }
        }
    }
}
