import QtQuick
import VoveZaz

// Says that a picked file is over the chat's 10 MB limit; CONTINUE or the close icon close it.
// Items: "fileLimitText", "fileLimitContinueButton".
CustomPopup {
    id: root
    objectName: "fileLimitExceededPopup"

    property var routeArguments: ({})

    title: AppLocalizations.current.pick("Upload Limit", "Лимит загрузки")
    showCloseButton: true

    TextApp {
        objectName: "fileLimitText"
        width: parent.width
        text: AppLocalizations.current.pick(
                  "The file size exceeds 10 MB.\nPlease select a smaller file.",
                  "Размер файла превышает 10 МБ.\nПожалуйста, выберите меньший файл.")
        style: TextNumberStyle.Title
    }

    ButtonMain {
        objectName: "fileLimitContinueButton"
        width: parent.width
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("CONTINUE", "ПРОДОЛЖИТЬ")
        pressedAction: () => root.closeRequested(undefined)
    }
}
