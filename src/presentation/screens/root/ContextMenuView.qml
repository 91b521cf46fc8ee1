import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The in-window context menu: the tray menu's entries, built afresh at every opening so it shows
// the current connection and servers; choosing an entry closes the menu and runs it.
Menu {
    id: menu
    objectName: "contextMenu"

    padding: 0
    // At most 350 wide.
    width: 280

    background: Rectangle {
        implicitWidth: 200
        color: AppTheme.theme.primaryColor
        border.color: AppTheme.theme.focusColor
        radius: 4
    }

    function openAt(x, y) {
        fill(menu, ContextMenuApp.entries)
        popup(x, y)
    }

    function fill(target, entries) {
        while (target.count > 0)
            target.takeItem(0).destroy()
        while (target.contentData.length > 0 && target.menuAt && target.menuAt(0))
            target.takeMenu(0).destroy()
        for (const entry of entries) {
            if (entry.kind === "separator") {
                target.addItem(separatorComponent.createObject(null))
            } else if (entry.kind === "submenu") {
                const sub = submenuComponent.createObject(null, {title: entry.label})
                fill(sub, entry.children)
                target.addMenu(sub)
            } else {
                target.addItem(itemComponent.createObject(null, {
                    text: entry.label, enabled: entry.enabled, path: entry.path
                }))
            }
        }
    }

    Component {
        id: itemComponent

        MenuItem {
            id: item
            property string path
            objectName: "contextMenuEntry_" + path
            contentItem: Text {
                text: item.text
                font: TextStyleApp.styles.get(TextNumberStyle.Body).font
                color: AppTheme.theme.hintColor
                opacity: item.enabled ? 1 : 0.4
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                color: item.highlighted ? AppTheme.theme.focusColor : "transparent"
            }
            onTriggered: ContextMenuApp.startRun(path)
        }
    }

    Component {
        id: separatorComponent

        MenuSeparator {
            padding: 0
            topPadding: 2
            bottomPadding: 2
            contentItem: Rectangle {
                implicitHeight: 1
                color: "#EEEEEE"
            }
        }
    }

    Component {
        id: submenuComponent

        Menu {
            objectName: "contextSubmenu"
            padding: 0
            background: Rectangle {
                implicitWidth: 200
                color: AppTheme.theme.primaryColor
                border.color: AppTheme.theme.focusColor
                radius: 4
            }
        }
    }
}
