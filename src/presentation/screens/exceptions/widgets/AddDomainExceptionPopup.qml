import QtQuick
import QtQuick.Layouts
import VoveZaz

// Adds one website rule to the selected outbound. The text (trimmed, lower case) must be a
// domain name; the backend's answer decides the rest. A refusal keeps the popup open with the
// text and says why: no domain name, already added, no connection, or a domain the backend does
// not take.
CustomPopup {
    id: popup
    objectName: "addDomainExceptionPopup"

    property var routeArguments
    property string domainText: ""
    property string errorText: ""
    property bool isLoading: false
    property bool shown: true
    Component.onDestruction: shown = false

    readonly property string exampleDomain: "google.com"

    function errorFor(kind) {
        switch (kind) {
        case ExceptionsView.AddDomainError.alreadyAdded:
            return AppLocalizations.current.pick("Domain is already added", "Домен уже добавлен")
        case ExceptionsView.AddDomainError.network:
            return AppLocalizations.current.pick(
                        "Network error. Check your connection and try again",
                        "Ошибка сети. Проверьте подключение и попробуйте ещё раз")
        case ExceptionsView.AddDomainError.invalidFormat:
            return AppLocalizations.current.pick("Invalid format", "Неверный формат")
        case ExceptionsView.AddDomainError.notADomainName:
            return AppLocalizations.current.pick(
                        "Enter a domain name such as example.com: letters, digits and hyphens "
                        + "between dots, up to 253 characters",
                        "Введите домен, например example.com: буквы, цифры и дефисы "
                        + "между точками, до 253 символов")
        default:
            return ""
        }
    }

    function add() {
        if (isLoading)
            return
        isLoading = true
        errorText = ""
        const domain = ExceptionsView.newDomain(domainText, ExceptionsCubit.state.selectedOutbound)
        ExceptionsCubit.startAddDomain(domain).then(function(failure) {
            if (popup.shown !== true)
                return
            popup.isLoading = false
            const kind = ExceptionsView.addDomainError(failure)
            if (kind === ExceptionsView.AddDomainError.none)
                popup.closeRequested(true)
            else
                popup.errorText = popup.errorFor(kind)
        })
    }

    title: AppLocalizations.current.pick("Add website", "Добавить сайт")

    TextApp {
        objectName: "addDomainHint"
        width: parent.width
        style: TextNumberStyle.Title
        text: AppLocalizations.current.pick(
                  "You can add domains (e.g., " + popup.exampleDomain + ")",
                  "Вы можете добавить домены (например, " + popup.exampleDomain + ")")
    }

    TextFieldApp {
        objectName: "addDomainField"
        width: parent.width
        hintText: "example.com"
        text: popup.domainText
        errorText: popup.errorText !== "" ? popup.errorText : undefined
        isError: popup.errorText !== ""
        textInputAction: "done"
        autofocus: true
        changedAction: value => popup.domainText = value
        submittedAction: () => popup.add()
    }

    RowLayout {
        width: parent.width
        spacing: 16

        ButtonMain {
            objectName: "addDomainLaterButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("LATER", "ПОЗЖЕ")
            pressedAction: () => {
                if (!popup.isLoading)
                    popup.closeRequested(false)
            }
        }
        ButtonMain {
            objectName: "addDomainButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Add", "Добавить")
            isLoading: popup.isLoading
            pressedAction: () => popup.add()
        }
    }
}
