import QtQuick

// Reads a name that exists nowhere: the engine warns while the popup shows.
Item {
    implicitWidth: 200
    implicitHeight: 80

    Text {
        // The name is missing on purpose: the warning is what the popup is for.
        text: missingThing.title // qmllint disable unqualified
    }
}
