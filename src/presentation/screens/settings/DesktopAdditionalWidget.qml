import QtQuick
import VoveZaz

// The settings pane's default content: the support section (problem report, speed test, FAQ,
// support chat, start at log-on).
Item {
    id: root
    objectName: "desktopAdditionalWidget"

    property var routeArguments

    implicitHeight: section.y + section.implicitHeight

    SettingsSection {
        id: section
        y: 68
        width: root.width
        title: AppLocalizations.current.pick("Support", "Поддержка")
        isLast: true

        CrashreportButton {
            width: parent.width
        }
        SpeedtestButton {
            width: parent.width
        }
        FaqButton {
            width: parent.width
        }
        SupportButton {
            width: parent.width
        }
        DesktopAutostartSwitch {
            width: parent.width
        }
    }
}
