import QtQuick
import QtQuick.Layouts
import VoveZaz

// The form of a new own DNS server: a name and an address (an IPv4 address or an https:// or
// tls:// address whose host resolves). Opening it empties both fields. "Add" checks and saves
// through DnsCubit and closes only when the server was added; the fields show what was wrong.
// Items: "dnsNameField", "dnsAddressField", "dnsLaterButton", "dnsAddButton".
CustomPopup {
    id: root
    objectName: "addDnsServerPopup"

    property var routeArguments: ({})
    readonly property var dnsState: DnsCubit.state
    property bool loading: false
    property bool _gone: false

    title: AppLocalizations.current.pick("Add DNS Server", "Добавить DNS-сервер")

    Component.onCompleted: DnsCubit.clearFields()
    Component.onDestruction: _gone = true

    function add() {
        if (loading)
            return
        loading = true
        DnsCubit.startAddUserDns().then(added => {
            if (root._gone)
                return
            root.loading = false
            if (added === true)
                root.closeRequested(true)
        })
    }

    TextFieldApp {
        id: nameField
        objectName: "dnsNameField"
        width: parent.width
        label: AppLocalizations.current.pick("Name", "Название")
        hintText: AppLocalizations.current.pick("DNS Server", "DNS-сервер")
        text: DnsCubit.nameText
        textInputAction: "next"
        autofocus: true
        changedAction: value => DnsCubit.nameText = value
        // "next": the address field takes over.
        submittedAction: () => {
            if (addressField.field)
                addressField.field.forceActiveFocus()
        }
        errorText: root.dnsState.isNameError
                   ? AppLocalizations.current.pick("Enter a name", "Введите название") : null
        isError: root.dnsState.isNameError
    }

    TextFieldApp {
        id: addressField
        objectName: "dnsAddressField"
        width: parent.width
        label: AppLocalizations.current.pick("Address", "Адрес")
        // Stamps are refused, so the hint does not offer them.
        hintText: AppLocalizations.current.pick("IP address, https:// or tls://",
                                                "IP-адрес, https:// или tls://")
        text: DnsCubit.addressText
        textInputAction: "go"
        changedAction: value => DnsCubit.addressText = value
        submittedAction: () => root.add()
        // The stamp refusal says why a stamp cannot be used.
        errorText: !root.dnsState.isAddressError
                   ? null
                   : root.dnsState.isStampAddressError
                     ? AppLocalizations.current.pick(
                           "DNS stamps (sdns://) are not supported. Enter an IPv4 address or an https:// or tls:// address.",
                           "DNS-штампы (sdns://) не поддерживаются. Укажите IPv4-адрес или адрес https:// или tls://.")
                     : AppLocalizations.current.pick("Invalid address", "Некорректный адрес")
        isError: root.dnsState.isAddressError
    }

    RowLayout {
        width: parent.width
        spacing: 16

        ButtonMain {
            objectName: "dnsLaterButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("LATER", "ПОЗЖЕ")
            pressedAction: () => {
                DnsCubit.clearFields()
                root.closeRequested(undefined)
            }
        }

        ButtonMain {
            objectName: "dnsAddButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Add", "Добавить")
            isLoading: root.loading
            pressedAction: () => root.add()
        }
    }
}
