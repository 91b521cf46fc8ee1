pragma ComponentBehavior: Bound
import QtQuick
import VoveZaz

// The theme choice in the settings pane: one entry per theme, the current one in the "color"
// style.
CustomPopup {
    id: root
    objectName: "themeSelectionPopup"

    property var routeArguments

    shownAsDialog: false
    spacing: 8

    ScreenHeader {
        objectName: "themeSelectionHeader"
        width: parent.width
        title: AppLocalizations.current.pick("Theme", "Тема")
        style: TextNumberStyle.H2
        closeAction: () => AdaptiveScreenCubit.resetSettingsWidget()
    }

    Repeater {
        model: SettingsRules.themes()

        ButtonMain {
            required property var modelData
            objectName: "themeEntry_" + modelData.name
            width: root.width
            text: SettingsRules.themeLabel(modelData.name, AppLocalizations.current.isRussian)
            keepCase: true
            isExpanded: true
            mainAxisAlignment: MainAxisAlignment.Start
            verticalPadding: 16
            horizontalPadding: 16
            radius: 8
            textStyle: TextNumberStyle.Title
            styleType: modelData.index === ThemeCubit.state.index
                       ? ButtonStyleType.Color : ButtonStyleType.Transparent
            pressedAction: () => ThemeCubit.startSelectThemeAt(modelData.index)
        }
    }
}
