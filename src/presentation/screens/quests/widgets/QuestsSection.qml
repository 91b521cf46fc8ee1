import QtQuick
import VoveZaz

// One task's look: the status badge, the title over the description, and the action only
// while the task is available.
Column {
    id: section
    objectName: "questsSection"

    property string title
    property string description
    property bool isAvailable: false
    property Component action: null

    spacing: 4

    QuestStatusBadge {
        isAvailable: section.isAvailable
    }

    TextApp {
        objectName: "questsSectionTitle"
        width: parent.width
        text: section.title
        style: TextNumberStyle.Button
    }

    TextApp {
        objectName: "questsSectionDescription"
        width: parent.width
        text: section.description
        style: TextNumberStyle.Body
        isSecondary: true
    }

    Loader {
        objectName: "questsSectionAction"
        width: parent.width
        active: section.isAvailable && section.action !== null
        visible: active
        sourceComponent: section.action
    }
}
