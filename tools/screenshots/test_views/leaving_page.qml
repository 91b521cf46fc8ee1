import QtQuick
import VoveZaz

// A page that moves on by itself as soon as it shows.
Item {
    // (qmllint 6.4 takes the Qt object's callLater() for a property.)
    Component.onCompleted: Qt.callLater(function() { AppRouter.go("/faq") }) // qmllint disable type
}
