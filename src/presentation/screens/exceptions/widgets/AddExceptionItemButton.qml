import QtQuick
import VoveZaz

// The add button of a column: a website popup or the applications popup.
ButtonMain {
    id: button
    objectName: isWebsites ? "addWebsiteButton" : "addAppButton"

    property bool isWebsites: true

    styleType: ButtonStyleType.Outlined
    textStyle: TextNumberStyle.H3
    isExpanded: true
    text: isWebsites ? AppLocalizations.current.pick("Add website", "Добавить сайт")
                     : AppLocalizations.current.pick("Add app", "Добавить приложение")
    pressedAction: () => Platform.startOpenPopup(isWebsites ? PopupNames.addDomainExceptionPopup
                                                            : PopupNames.addServiceExceptionsPopup, {})
}
