import QtQuick
import VoveZaz

// The settings row of the DNS choice: its subtitle names the ad blocker while that is on (the
// row is then disabled), else the selected server. A tap shows the DNS page in the settings
// pane.
ButtonRedirect {
    id: root
    objectName: "dnsServerButton"

    readonly property var dnsState: DnsCubit.state

    title: AppLocalizations.current.pick("DNS Server", "DNS-сервер")
    subtitle: DnsEntryTexts.buttonSubtitleOf(dnsState.selectedDns, dnsState.isAdsBlockEnabled,
                                             AppLocalizations.current.isRussian)
    isDisabled: dnsState.isAdsBlockEnabled
    tapAction: () => AdaptiveScreenCubit.setSettingsWidget(PopupNames.dnsScreen, {})
}
