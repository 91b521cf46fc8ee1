import QtQuick
import VoveZaz

// A notice floating over the bottom of the window; FloatingNotices.show() creates it in the
// window's content and removes it again.
Rectangle {
    id: notice
    objectName: "floatingNotice"

    property string text

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.leftMargin: 10
    anchors.rightMargin: 10
    anchors.bottomMargin: 40
    // Never taller than the window leaves below the top margin.
    height: Math.min(noticeText.implicitHeight + 28, parent ? parent.height - 90 : Infinity)
    z: 1000
    radius: 4
    color: AppTheme.theme.hintColor

    TextApp {
        id: noticeText
        objectName: "floatingNoticeText"
        anchors.verticalCenter: parent.verticalCenter
        x: 16
        width: parent.width - 32
        text: notice.text
        style: TextNumberStyle.Body
        isPrimary: true
    }
}
