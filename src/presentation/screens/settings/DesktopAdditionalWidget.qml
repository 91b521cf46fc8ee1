import QtQuick
import VoveZaz

// The settings pane's default content: the support section (problem report, speed test, FAQ,
// support chat, start at log-on).
Item {
    id: root
    objectName: "desktopAdditionalWidget"

    property var routeArguments

    implicitHeight: section.y + section.implicitHeight

    SettingsSection {
        id: section
        y: 68
        width: root.width
        title: AppLocalizations.current.pick("Support", "Поддержка")
        isLast: true

        ButtonRedirect {
            objectName: "crashreportButton"
            width: parent.width
            title: AppLocalizations.current.pick("Export logs and system information",
                                                 "Сообщите об ошибке")
            subtitle: AppLocalizations.current.pick("Save logs to files or share them",
                                                    "Отправьте логи в случае ошибки")
            tapAction: () => {
                CrashreportCubit.clear()
                AdaptiveScreenCubit.setSettingsWidget("CrashreportPopup", {})
            }
        }

        ButtonRedirect {
            objectName: "speedtestButton"
            readonly property var traffic: SubscriptionInfoCubit.state.trafficInfo
            visible: SettingsRules.isSpeedtestRowShown(
                         SubscriptionInfoCubit.state.isStatusActive === true,
                         !!traffic && traffic.isLimitExceeded === true)
            width: parent.width
            title: AppLocalizations.current.pick("VPN speed problems", "Проблемы со скоростью VPN")
            subtitle: AppLocalizations.current.pick(
                          "Send test data for problem analysis",
                          "Отправьте данные тестирования для анализа проблемы")
            tapAction: () => SpeedtestCubit.startOpenSpeedtestCheck()
        }

        FaqButton {
            width: parent.width
        }

        ListTileWidget {
            objectName: "supportButton"
            width: parent.width
            title: AppLocalizations.current.pick("24/7 support", "Круглосуточная поддержка")
            subtitle: AppLocalizations.current.pick("Online chat", "Онлайн-чат")
            tapAction: () => AdaptiveScreenCubit.setSettingsWidget("SupportChatScreen", {})
        }

        ListTileSwitch {
            objectName: "desktopAutostartSwitch"
            width: parent.width
            title: AppLocalizations.current.pick("Application startup", "Автозагрузка")
            subtitle: AppLocalizations.current.pick("Launch app at system startup",
                                                    "Запуск приложения при старте системы")
            value: AutostartCubit.state
            changedAction: value => {
                if (value)
                    AutostartCubit.startEnableAutostart()
                else
                    AutostartCubit.startDisableAutostart()
            }
        }
    }
}
