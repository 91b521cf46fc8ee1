import QtQuick
import VoveZaz

// A story's round preview: red ring while not viewed, grey once viewed.
Rectangle {
    id: circle
    objectName: "storyCircle"

    property var story
    property real size: 32

    readonly property bool viewed: story ? story.viewed === true : false

    width: size
    height: size
    radius: 30
    color: "transparent"
    border.width: 1
    border.color: !viewed ? AppTheme.accentRed
                          : AppTheme.isDark ? AppTheme.secondaryGrey : "#FF2E3139"

    Image {
        anchors.fill: parent
        anchors.margins: 5
        sourceSize.width: Math.round(width)
        sourceSize.height: Math.round(height)
        fillMode: Image.PreserveAspectFit
        source: !circle.story ? ""
                : "qrc:/" + (AppTheme.isDark ? circle.story.circlePicture
                                             : circle.story.circlePictureLight)
    }
}
