import QtQuick
import VoveZaz

// A two-pane screen without its view yet: the name on the left, the side pane that the screen
// would hold on the right.
AdaptiveScreenContainer {
    id: screen

    property string routeName

    // Qt 6.4: a Loader cannot create a bound component, so this one reaches the file's ids
    // through its context.
    // qmllint disable unqualified
    child: Component {
        Item {
            Text {
                objectName: "routePlaceholder"
                anchors.centerIn: parent
                text: screen.routeName
                color: AppTheme.theme.hintColor
                font.pixelSize: 18
            }
        }
    }
    // qmllint enable unqualified
}
