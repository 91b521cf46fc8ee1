import QtQuick
import VoveZaz

// The QR sign-in body as the sign-in screen holds it, with this device's code.
SheetPage {
    Cell {
        caption: "QrAuthScreen"
        Frame {
            width: 520
            QrAuthScreen {
                width: 488
            }
        }
    }
}
