import QtQuick

// Reads a name that exists nowhere, on purpose: the engine warns while the popup shows.
Item {
    implicitWidth: 200
    implicitHeight: 80

    Text {
        text: missingThing.title // qmllint disable unqualified
    }
}
