import QtQuick
import VoveZaz

// The code field with its "apply" button, which stands below it only while the field has the
// focus (or the button itself has it, reached by Tab). The text is sent exactly as typed; an
// empty field sends nothing.
Column {
    id: root
    objectName: "promocodeTextField"

    property string text: ""
    readonly property bool fieldFocused: input.isFocused
    readonly property bool showApply: fieldFocused || applyButton.activeFocus
    // The keyboard inset seen last, so only a shrink to zero acts.
    property int _lastInset: 0
    Component.onCompleted: _lastInset = KeyboardCubit.state.bottomInset

    spacing: 16

    function apply() {
        if (text === "")
            return
        PromocodeCubit.startApplyCode(text)
    }

    // An attempt ended: the entry starts empty again.
    function clearEntry() {
        text = ""
        if (input.field)
            input.field.text = ""
    }

    function unfocus() {
        if (input.field)
            input.field.focus = false
        applyButton.focus = false
    }

    // A change of language or theme drops the focus once the next frame is drawn.
    Connections {
        target: AppLocalizations
        function onLanguageChanged() { unfocusLater.restart() }
    }
    Connections {
        target: AppTheme
        function onThemeChanged() { unfocusLater.restart() }
    }
    function unfocusIfFocused() {
        if (root.showApply)
            root.unfocus()
    }

    Connections {
        target: KeyboardCubit
        function onStateChanged() {
            const inset = KeyboardCubit.state.bottomInset
            if (inset < root._lastInset && inset === 0) {
                root.clearEntry()
                root.unfocus()
            }
            root._lastInset = inset
        }
    }

    TextFieldApp {
        id: input
        objectName: "promocodeInput"
        width: root.width
        hintText: AppLocalizations.current.pick("ENTER PROMOCODE", "ВВЕДИТЕ ПРОМОКОД")
        text: root.text
        autofocus: false
        textInputAction: "next"
        showClearButton: true
        changedAction: value => root.text = value
        submittedAction: () => root.apply()
    }

    ButtonMain {
        id: applyButton
        objectName: "promocodeApplyButton"
        visible: root.showApply
        width: root.width
        // A click keeps the focus in the field, so the button stays while it is pressed.
        focusPolicy: Qt.TabFocus
        styleType: ButtonStyleType.Accent
        text: AppLocalizations.current.pick("apply", "Применить")
        isLoading: PromocodeCubit.state.isLoading
        pressedAction: () => root.apply()
    }

    // Runs after this turn of the event loop and never after the view is gone (a deferred call
    // of a method would reach a destroyed object).
    Timer {
        id: unfocusLater
        interval: 0
        onTriggered: root.unfocusIfFocused()
    }
}
