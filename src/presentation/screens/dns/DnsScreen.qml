import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The DNS choice: the service's default server, the popular public resolvers and the user's
// own servers, each a row ticked while it is the selected one; own servers carry a remove
// icon. "Add DNS" opens the add form. The page scrolls as a whole.
// Items: "dnsScreenHeader", "dnsSection_<type>", "dnsEntry", "dnsRemoveButton",
// "addDnsButton".
Item {
    id: screen
    objectName: "dnsScreen"

    property var routeArguments
    // Opened by its route: the close icon closes the page instead of the side pane.
    property bool shownAsPage: false
    signal closeRequested(var result)
    readonly property var dnsState: DnsCubit.state

    Flickable {
        id: scroller
        objectName: "dnsScreenScroll"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: page.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        // Beside the page, in the margin it stands in (the side pane's or the page's), so that
        // it covers none of the rows' ticks.
        ScrollBar.vertical: ScrollBarApp {
            objectName: "dnsScreenScrollBar"
            parent: screen
            x: screen.width + 8
            height: screen.height
        }

        Column {
            id: page
            width: scroller.width

            ScreenHeader {
                objectName: "dnsScreenHeader"
                width: parent.width
                title: AppLocalizations.current.pick("DNS Server", "DNS-сервер")
                closeAction: () => {
                    if (screen.shownAsPage)
                        screen.closeRequested(undefined)
                    else
                        AdaptiveScreenCubit.resetSettingsWidget()
                }
            }

            Item {
                width: 1
                height: 48
            }

            TextApp {
                objectName: "dnsScreenIntro"
                width: parent.width
                text: AppLocalizations.current.pick(
                          "Select a DNS server to encrypt traffic when connected to a VPN",
                          "Выберите DNS-сервер, чтобы шифровать трафик, когда вы подключены к VPN")
                style: TextNumberStyle.Title
                isSecondary: true
            }

            DnsListSection {
                objectName: "dnsSection_base"
                width: page.width
                selected: screen.dnsState.selectedDns
                entries: screen.dnsState.baseDns ? [screen.dnsState.baseDns] : []
            }

            DnsListSection {
                objectName: "dnsSection_popular"
                width: page.width
                selected: screen.dnsState.selectedDns
                title: AppLocalizations.current.pick("Popular DNS Servers",
                                                     "Популярные dns-серверы")
                entries: screen.dnsState.popularList
            }

            DnsListSection {
                objectName: "dnsSection_custom"
                width: page.width
                selected: screen.dnsState.selectedDns
                title: AppLocalizations.current.pick("Custom DNS servers",
                                                     "Пользовательские dns-серверы")
                entries: screen.dnsState.customList
                isCustom: true
            }

            Item {
                width: 1
                height: 32
            }

            ButtonMain {
                objectName: "addDnsButton"
                anchors.horizontalCenter: parent.horizontalCenter
                styleType: ButtonStyleType.Color
                text: AppLocalizations.current.pick("Add DNS", "Добавить DNS")
                pressedAction: () => Platform.startOpenPopup(PopupNames.addDnsServerPopup, {})
            }

            Item {
                width: 1
                height: 16
            }
        }
    }

    // A section 64 below what comes before: its title in capitals (when it has one) and, 24
    // below, its entries.
    component DnsListSection: Column {
        id: section

        property var title
        property var entries: []
        property bool isCustom: false
        // The selected entry (a DnsInfoModel) or null.
        property var selected: null
        readonly property bool hasTitle: title !== undefined && title !== null

        topPadding: 64

        TextApp {
            objectName: "dnsSectionTitle"
            visible: section.hasTitle
            width: parent.width
            text: section.hasTitle ? section.title.toUpperCase() : ""
            style: TextNumberStyle.Title
        }

        Item {
            visible: section.hasTitle && section.entries.length > 0
            width: 1
            height: 24
        }

        Repeater {
            model: section.entries

            // Qt 6.4: a Loader cannot create a bound component (the row's remove icon), so the
            // rows reach the section's ids through their context.
            // qmllint disable unqualified
            ListTileCheckbox {
                id: tile
                required property var modelData
                objectName: "dnsEntry"
                width: section.width
                title: DnsEntryTexts.nameOf(modelData, AppLocalizations.current.isRussian)
                subtitle: DnsEntryTexts.descriptionOf(modelData,
                                                      AppLocalizations.current.isRussian)
                value: DnsEntryTexts.isSelected(modelData, section.selected)
                changedAction: () => DnsCubit.startSetDnsValue(tile.modelData)
                action: section.isCustom ? removeIcon : null

                Component {
                    id: removeIcon

                    IconButtonApp {
                        objectName: "dnsRemoveButton"
                        iconPath: "assets/icons/trash.svg"
                        pressedAction: () => Platform.startOpenPopup(PopupNames.removeDnsServerPopup,
                                                                     {"entry": tile.modelData})
                    }
                }
            }
            // qmllint enable unqualified
        }
    }
}
