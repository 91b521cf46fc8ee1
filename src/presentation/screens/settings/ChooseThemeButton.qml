import QtQuick
import VoveZaz

// The theme row: puts the theme choice into the settings pane.
ButtonRedirect {
    objectName: "chooseThemeButton"
    title: AppLocalizations.current.pick("Theme", "Тема")
    tapAction: () => AdaptiveScreenCubit.setSettingsWidget(PopupNames.themeSelectionPopup, {})
}
