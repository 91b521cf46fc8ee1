import QtQuick
import VoveZaz

// A 280 x 280 QR code of `qrData`: dark modules on a light field in both themes, as scanners
// read them best; the standard loader while there is no data. (`data` is every item's child
// list in QML, hence the name.)
//   qrData  the text to encode (empty or undefined: the loader)
Item {
    id: root
    objectName: "qrImageApp"

    property var qrData: undefined

    readonly property bool hasData: qrData !== undefined && qrData !== null
                                    && String(qrData) !== ""

    implicitWidth: 280
    implicitHeight: 280

    QrCodeItem {
        objectName: "qrCode"
        visible: root.hasData
        anchors.centerIn: parent
        width: 280
        height: 280
        text: root.hasData ? String(root.qrData) : ""
        color: "#1E2025"
        background: AppTheme.nearWhite
        quietModules: 4
        Accessible.role: Accessible.Graphic
        Accessible.name: "qr code"
    }

    CircularProgressLoader {
        objectName: "qrLoader"
        visible: !root.hasData
        anchors.centerIn: parent
        strokeWidth: 10
        isSpinning: true
    }
}
