import QtQuick
import VoveZaz

// The language row: puts the language choice into the settings pane.
ButtonRedirect {
    objectName: "chooseLanguageButton"
    title: AppLocalizations.current.pick("Choose language", "Выбор языка")
    tapAction: () => AdaptiveScreenCubit.setSettingsWidget(PopupNames.chooseLanguageSection, {})
}
