import QtQuick
import VoveZaz

// A message's file: a picture loaded from its web address when it may be previewed, else (and
// while the picture cannot be shown) the file icon over the shortened name. Nothing without an
// attachment.
// Items: "attachmentPicture", "attachmentFile", "attachmentName".
Item {
    id: root
    objectName: "attachmentMessage"

    // A ChatAttachmentModel, or null.
    property var attachment
    property bool canPreview: false
    property real maxWidth: 240

    readonly property bool hasAttachment: attachment !== null && attachment !== undefined
    // Only pictures from the web are fetched; a local path or another scheme is never loaded.
    readonly property bool _loadsPicture: hasAttachment && canPreview
                                          && ChatViewTexts.isWebLink(attachment.dataUrl)
    readonly property bool showsPicture: _loadsPicture && picture.status === Image.Ready

    visible: hasAttachment
    implicitWidth: !hasAttachment ? 0 : showsPicture ? picture.width : fileView.implicitWidth
    implicitHeight: !hasAttachment ? 0 : showsPicture ? picture.height : fileView.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Image {
        id: picture
        objectName: "attachmentPicture"
        readonly property real naturalWidth: Math.max(1, sourceSize.width)
        visible: root.showsPicture
        source: root._loadsPicture ? root.attachment.dataUrl : ""
        asynchronous: true
        cache: true
        fillMode: Image.PreserveAspectFit
        width: Math.min(naturalWidth, Math.max(1, root.maxWidth), 240)
        height: sourceSize.height > 0 ? width * sourceSize.height / naturalWidth : 0
    }

    Column {
        id: fileView
        objectName: "attachmentFile"
        visible: !root.showsPicture
        spacing: 4

        SvgIconApp {
            path: AppTheme.isDark ? "assets/icons/image.svg" : "assets/icons/image_dark.svg"
        }

        TextApp {
            objectName: "attachmentName"
            text: root.hasAttachment ? ChatViewTexts.shownFileName(root.attachment.fileName) : ""
            style: TextNumberStyle.Subtitle
        }
    }
}
