import QtQuick
import VoveZaz

// The speed-test result in the settings pane. At most 50 Mbit/s it offers the configuration
// check; faster, it points to support.
CustomPopup {
    id: popup
    objectName: "speedtestResultPopup"

    property var routeArguments
    readonly property real speed: SpeedtestCubit.state.downloadSpeed
    readonly property var shown: SettingsRules.speedtestResult(speed,
                                                               AppLocalizations.current.isRussian)

    shownAsDialog: false
    implicitWidth: 432

    function onRedirectToConfigCheck() {
        AdaptiveScreenCubit.setSettingsWidget(PopupNames.configCheckPopup, {})
    }

    function onRedirectToSupport() {
        SettingsRules.openSupportLink()
        if (AppRouter.canPop)
            AppRouter.pop()
        AdaptiveScreenCubit.resetSettingsWidget()
    }

    ScreenHeader {
        objectName: "speedtestResultHeader"
        width: parent.width
        title: popup.shown.header
        style: TextNumberStyle.H2
        closeAction: () => AdaptiveScreenCubit.resetSettingsWidget()
    }

    SpeedtestResultBlock {
        width: parent.width
        speed: popup.speed
    }

    TextApp {
        objectName: "speedtestResultText"
        width: parent.width
        text: popup.shown.text
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "speedtestResultButton"
        width: parent.width
        isExpanded: true
        styleType: ButtonStyleType.Accent
        text: popup.shown.buttonText
        trailingIconPath: popup.shown.iconPath
        pressedAction: () => popup.shown.isSlow ? popup.onRedirectToConfigCheck()
                                                : popup.onRedirectToSupport()
    }
}
