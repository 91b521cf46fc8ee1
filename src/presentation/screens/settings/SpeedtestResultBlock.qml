import QtQuick
import VoveZaz

// The measured speed in a red-bordered box: icon, "Current speed", the speed with two decimals.
ContainerApp {
    id: block
    objectName: "speedtestResultBlock"

    property real speed: 0

    isPrimary: true
    hasShadow: true
    isRedBorder: true
    radius: 8
    padding: PaddingApp.symmetric({horizontal: 16, vertical: 22})
    // Qt 6.4: a Loader cannot create a bound component, so this file's loaded components
    // reach its ids through their context.
    // qmllint disable unqualified
    child: Component {
        Item {
            implicitHeight: Math.max(icon.height, label.implicitHeight, value.implicitHeight)

            SvgIconApp {
                id: icon
                objectName: "speedtestResultIcon"
                anchors.verticalCenter: parent.verticalCenter
                path: "assets/icons/speed.svg"
            }
            TextApp {
                id: label
                objectName: "speedtestResultLabel"
                anchors.verticalCenter: parent.verticalCenter
                x: icon.width + 12
                width: parent.width - x - value.implicitWidth - 12
                text: AppLocalizations.current.pick("Current speed", "Текущая скорость")
                style: TextNumberStyle.Title
            }
            TextApp {
                id: value
                objectName: "speedtestResultSpeed"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                text: SettingsRules.speedText(block.speed, AppLocalizations.current.isRussian)
                style: TextNumberStyle.Title
            }
        }
    }
    // qmllint enable unqualified
}
