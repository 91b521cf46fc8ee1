import QtQuick
import VoveZaz

// The language choice in the settings pane: one entry per language, the current one in the
// "color" style; a press switches the whole app at once and the pane stays open.
CustomPopup {
    id: root
    objectName: "chooseLanguageSection"

    property var routeArguments

    shownAsDialog: false
    spacing: 8

    ScreenHeader {
        objectName: "chooseLanguageHeader"
        width: parent.width
        title: AppLocalizations.current.pick("Choose language", "Выберите язык")
        style: TextNumberStyle.H2
        closeAction: () => AdaptiveScreenCubit.resetSettingsWidget()
    }

    Repeater {
        model: SettingsRules.languages()

        // Qt 6.4: a Loader cannot create a bound component (the flag), so this file is not bound:
        // the entries reach its ids through their context.
        // qmllint disable unqualified
        ButtonMain {
            id: entry
            required property var modelData
            objectName: "languageEntry_" + modelData.value
            width: root.width
            text: modelData.name
            keepCase: true
            isExpanded: true
            mainAxisAlignment: MainAxisAlignment.Start
            verticalPadding: 16
            radius: 8
            textStyle: TextNumberStyle.Title
            styleType: modelData.value === LanguageCubit.state.languageCode
                       ? ButtonStyleType.Color : ButtonStyleType.Transparent
            leading: Component {
                Image {
                    source: "qrc:/" + entry.modelData.icon
                    sourceSize.width: 32
                    sourceSize.height: 24
                    width: 32
                    height: 24
                }
            }
            pressedAction: () => LanguageCubit.startSetLanguage(modelData.index)
        }
        // qmllint enable unqualified
    }
}
