import QtQuick
import VoveZaz

// A popup's two answers: a primary and a secondary ButtonMain.
//   vertical            stacked, primary on top; otherwise side by side, primary on the right
//   spacing (16)        the gap between them
//   isExpanded          the buttons' isExpanded (default: stacked ones)
//   primaryText, secondaryText               a button without a text is not shown
//   primaryObjectName, secondaryObjectName   the buttons' object names ("buttonMain")
//   primaryStyle (Accent), secondaryStyle (Transparent)
//   primaryEnabled, secondaryEnabled (true)  false: presses do nothing, the looks stay
//   primaryLoading, secondaryLoading         the button's loading ring
//   primaryTrailingIconPath                  an icon after the primary label
// Signals primaryClicked() and secondaryClicked(). Stacked, each shown button takes the full
// width; side by side they share it equally, and one alone takes all of it.
Item {
    id: pair

    property bool vertical: false
    property real spacing: 16
    property bool isExpanded: vertical
    property string primaryText: ""
    property string secondaryText: ""
    property string primaryObjectName: "buttonMain"
    property string secondaryObjectName: "buttonMain"
    property int primaryStyle: ButtonStyleType.Accent
    property int secondaryStyle: ButtonStyleType.Transparent
    property bool primaryEnabled: true
    property bool secondaryEnabled: true
    property bool primaryLoading: false
    property bool secondaryLoading: false
    property string primaryTrailingIconPath: ""

    signal primaryClicked()
    signal secondaryClicked()

    readonly property bool _primaryShown: primaryText !== ""
    readonly property bool _secondaryShown: secondaryText !== ""
    readonly property bool _bothShown: _primaryShown && _secondaryShown
    readonly property real _gap: _bothShown ? spacing : 0
    readonly property real _buttonWidth: vertical || !_bothShown ? width : (width - spacing) / 2
    readonly property real _primaryHeight: _primaryShown ? primaryButton.implicitHeight : 0
    readonly property real _secondaryHeight: _secondaryShown ? secondaryButton.implicitHeight : 0

    implicitWidth: vertical ? Math.max(_primaryShown ? primaryButton.implicitWidth : 0,
                                       _secondaryShown ? secondaryButton.implicitWidth : 0)
                            : (_primaryShown ? primaryButton.implicitWidth : 0) + _gap
                              + (_secondaryShown ? secondaryButton.implicitWidth : 0)
    implicitHeight: vertical ? _primaryHeight + _gap + _secondaryHeight
                             : Math.max(_primaryHeight, _secondaryHeight)

    ButtonMain {
        id: secondaryButton
        objectName: pair.secondaryObjectName
        visible: pair._secondaryShown
        x: 0
        // Side by side the two stand centred on one line, as in a row layout.
        y: pair.vertical ? pair._primaryHeight + pair._gap : (pair.height - height) / 2
        width: pair._buttonWidth
        isExpanded: pair.isExpanded
        styleType: pair.secondaryStyle
        text: pair.secondaryText
        isLoading: pair.secondaryLoading
        pressedAction: pair.secondaryEnabled ? () => pair.secondaryClicked() : null
    }

    ButtonMain {
        id: primaryButton
        objectName: pair.primaryObjectName
        visible: pair._primaryShown
        x: pair.vertical ? 0 : pair.width - width
        y: pair.vertical ? 0 : (pair.height - height) / 2
        width: pair._buttonWidth
        isExpanded: pair.isExpanded
        styleType: pair.primaryStyle
        text: pair.primaryText
        trailingIconPath: pair.primaryTrailingIconPath
        isLoading: pair.primaryLoading
        pressedAction: pair.primaryEnabled ? () => pair.primaryClicked() : null
    }
}
