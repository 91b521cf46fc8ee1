import QtQuick
import VoveZaz

// The address input on the sign-in holder's e-mail text, with one strip under it: the last
// failure, or the notice about .ru mailboxes.
Column {
    id: root
    objectName: "emailField"

    readonly property string message: AuthCubit.state.errorMessage
    spacing: 8

    TextFieldApp {
        objectName: "emailInput"
        width: parent.width
        label: AppLocalizations.current.pick("Email address", "Адрес электронной почты")
        text: AuthCubit.emailText
        hintText: "name@example.com"
        keyboardType: Qt.ImhEmailCharactersOnly
        textInputAction: "go"
        changedAction: (value) => AuthCubit.emailText = value
        submittedAction: () => AuthCubit.startRegisterUser()
    }

    ErrorText {
        objectName: "emailErrorText"
        width: parent.width
        isError: root.message !== ""
        text: root.message === ""
              ? AppLocalizations.current.pick("Emails to .ru may not arrive or end up in spam.",
                                              "Письма на .ru могут не доходить или попадать в спам")
              : root.message === "Invalid email format"
                ? AppLocalizations.current.pick("Invalid email format",
                                                "Некорректный адрес электронной почты")
                : root.message
    }
}
