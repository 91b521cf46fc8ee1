import QtQuick
import VoveZaz

// One code box on the holder's code text of `index` (one blank when empty). The box shows the
// holder's text again after each edit, so only what the holder keeps stays in it.
TextFieldApp {
    id: box
    objectName: "tokenField" + index

    required property int index
    property var entry: null
    property string shownText: " "
    // The box's inner line (a single-line TextFieldApp holds a TextField).
    readonly property TextInput input: field as TextInput

    textAlign: Text.AlignHCenter
    textStyle: TextNumberStyle.H1
    horizontalPadding: 4
    verticalPadding: 12
    keyboardType: Qt.ImhDigitsOnly
    textInputAction: index === 5 ? "go" : "next"
    autofocus: index === 0
    text: shownText

    function focusBox() {
        if (!input)
            return
        input.forceActiveFocus()
        input.cursorPosition = input.text.length
    }

    // Puts the holder's text back into the box, whatever the edit left there.
    function sync() {
        const value = AuthCubit.codeDigits[index]
        shownText = value === undefined ? " " : value
        if (input && input.text !== shownText) {
            input.text = shownText
            input.cursorPosition = input.text.length
        }
    }

    changedAction: (value) => {
        const previous = shownText
        if (entry)
            entry.edit(index, previous, value)
        sync()
    }
    tapAction: () => Qt.callLater(() => {
        if (box.input)
            box.input.cursorPosition = box.input.text.length
    })

    Component.onCompleted: sync()

    Connections {
        target: AuthCubit
        function onFieldsChanged() { box.sync() }
    }
}
