import QtQuick
import VoveZaz

// A page that moves on by itself as soon as it shows.
Item {
    Component.onCompleted: Qt.callLater(function() { AppRouter.go("/faq") })
}
