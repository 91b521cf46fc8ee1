import QtQuick
import QtQuick.Layouts
import VoveZaz

// Asks before removing one of the user's own DNS servers (routeArguments.entry, a
// DnsInfoModel). "Delete" starts the removal and closes at once.
// Items: "removeDnsTitle", "removeDnsCancelButton", "removeDnsDeleteButton".
CustomPopup {
    id: root
    objectName: "removeDnsServerPopup"

    property var routeArguments: ({})
    readonly property var entry: routeArguments ? routeArguments.entry : undefined
    readonly property bool hasEntry: entry !== undefined && entry !== null

    title: AppLocalizations.current.pick("Remove DNS", "Удалить DNS")

    TextApp {
        objectName: "removeDnsQuestion"
        width: parent.width
        text: AppLocalizations.current.pick("Are you sure you want to remove it?",
                                            "Вы уверены, что хотите удалить?")
        style: TextNumberStyle.Title
    }

    TextApp {
        objectName: "removeDnsTitle"
        width: parent.width
        text: root.hasEntry ? root.entry.title : ""
        style: TextNumberStyle.Body
        isSecondary: true
    }

    RowLayout {
        width: parent.width
        spacing: 16

        ButtonMain {
            objectName: "removeDnsCancelButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Transparent
            text: AppLocalizations.current.pick("CANCEL", "Отменить")
            pressedAction: () => root.closeRequested(undefined)
        }

        ButtonMain {
            objectName: "removeDnsDeleteButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            styleType: ButtonStyleType.Color
            text: AppLocalizations.current.pick("Delete", "Удалить")
            pressedAction: () => {
                if (root.hasEntry)
                    DnsCubit.removeUserDns(root.entry)
                root.closeRequested(true)
            }
        }
    }
}
