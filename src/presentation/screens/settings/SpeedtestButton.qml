import QtQuick
import VoveZaz

// The speed-test row; hidden for an inactive subscription whose traffic is used up.
ButtonRedirect {
    objectName: "speedtestButton"

    readonly property var traffic: SubscriptionInfoCubit.state.trafficInfo

    visible: SettingsRules.isSpeedtestRowShown(
                 SubscriptionInfoCubit.state.isStatusActive === true,
                 !!traffic && traffic.isLimitExceeded === true)
    title: AppLocalizations.current.pick("VPN speed problems", "Проблемы со скоростью VPN")
    subtitle: AppLocalizations.current.pick(
                  "Send test data for problem analysis",
                  "Отправьте данные тестирования для анализа проблемы")
    tapAction: () => SpeedtestCubit.startOpenSpeedtestCheck()
}
