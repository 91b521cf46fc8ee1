import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The text input: an optional label above, the outlined field, an optional error strip below.
// The caller owns the text: it binds `text` and takes every edit through `changedAction` (the
// clear icon reports the empty text the same way). No length counter is ever shown.
Column {
    id: root
    objectName: "textFieldApp"

    property var label
    property var errorText
    property bool isError: false
    property var hintText
    property string text
    property var tapAction: null
    property var changedAction: null
    property var submittedAction: null
    property int textAlign: Text.AlignLeft
    // Takes the keyboard when the field is first shown, also when it shows only later (the
    // next step of a popup) or is asked to once shown.
    property bool autofocus: false
    // Qt.ImhXxx hints, as the platform's keyboard takes them.
    property int keyboardType: Qt.ImhNone
    // "done", "go", "next", "send" ...: with one, Enter submits a multi-line input too (and
    // Shift+Enter breaks the line).
    property var textInputAction
    // A validator standing for the input formatters.
    property var inputFormatters: null
    property var maxLength
    property var maxLines
    property bool showClearButton: false
    property Component suffix: null
    property int textStyle: TextNumberStyle.Title
    property var horizontalPadding
    property var verticalPadding

    readonly property bool isMultiLine: maxLines !== undefined && maxLines !== null && maxLines > 1
    readonly property real fieldLeftPadding: horizontalPadding === undefined
                                             || horizontalPadding === null ? 16 : horizontalPadding
    readonly property real fieldVerticalPadding: maxLines !== undefined && maxLines !== null
                                                 ? 16
                                                 : (verticalPadding === undefined
                                                    || verticalPadding === null
                                                    ? 8 : verticalPadding)
    // The inner control (TextField, or TextArea for several lines): focus and cursor go here.
    readonly property Item field: fieldLoader.item as Item
    readonly property bool isFocused: field ? field.activeFocus : false
    readonly property var _style: TextStyleApp.styles.get(textStyle, false, false)
    readonly property bool _showSuffix: suffix !== null
    readonly property bool _showClear: !_showSuffix && showClearButton && isFocused
    readonly property int _limit: maxLength === undefined || maxLength === null ? -1 : maxLength

    spacing: 8

    property bool _tookFocus: false
    function _takeFocusOnceShown() {
        if (_tookFocus || !autofocus || !visible || !field)
            return
        _tookFocus = true
        field.forceActiveFocus()
    }
    onVisibleChanged: _takeFocusOnceShown()
    onAutofocusChanged: _takeFocusOnceShown()
    // Shown from the start, the field has the focus through its `focus` binding below.
    Component.onCompleted: _tookFocus = autofocus && visible

    function _report(value) {
        const action = root.changedAction
        if (typeof action === "function")
            action(value)
    }

    // `text` is the inner control's.
    function _submit(text) {
        const action = root.submittedAction
        if (typeof action === "function")
            action(text)
    }

    function _tap() {
        const action = root.tapAction
        if (typeof action === "function")
            action()
    }

    function clear() {
        const line = root.field as TextField
        const area = root.field as TextArea
        if (line)
            line.clear()
        else if (area)
            area.clear()
        else
            return
        root._report("")
    }

    TextApp {
        objectName: "textFieldLabel"
        visible: root.label !== undefined && root.label !== null
        width: root.width
        text: visible ? root.label : ""
        style: TextNumberStyle.Body
    }

    Item {
        id: box
        objectName: "textFieldBox"
        width: root.width
        implicitWidth: fieldLoader.implicitWidth
        implicitHeight: fieldLoader.implicitHeight
        height: implicitHeight

        Loader {
            id: fieldLoader
            anchors.fill: parent
            focus: root.autofocus
            sourceComponent: root.isMultiLine ? areaComponent : lineComponent
        }

        // The end of the field: the caller's suffix, else the clear icon while focused.
        Item {
            id: trailing
            objectName: "textFieldTrailing"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: suffixLoader.item ? suffixLoader.width
                                     : (clearButton.visible ? clearButton.width : 0)
            height: parent.height

            Loader {
                id: suffixLoader
                objectName: "textFieldSuffix"
                anchors.verticalCenter: parent.verticalCenter
                active: root._showSuffix
                sourceComponent: root.suffix
            }

            IconButtonApp {
                id: clearButton
                objectName: "textFieldClear"
                anchors.verticalCenter: parent.verticalCenter
                visible: root._showClear
                // The field keeps its focus while the icon is clicked.
                focusPolicy: Qt.NoFocus
                activeFocusOnTab: false
                isFilled: false
                iconPath: "assets/icons/close.svg"
                pressedAction: () => root.clear()
            }
        }
    }

    ErrorText {
        objectName: "textFieldError"
        visible: root.errorText !== undefined && root.errorText !== null
        width: root.width
        text: visible ? root.errorText : ""
        isError: root.isError
    }

    // Qt 6.4: a Loader cannot create a bound component, so these components reach the file's ids
    // through their context.
    // qmllint disable unqualified
    Component {
        id: lineComponent

        TextField {
            id: line
            objectName: "textFieldInput"
            text: root.text
            font: root._style.font
            color: root._style.color
            placeholderText: root.hintText === undefined || root.hintText === null
                             ? "" : root.hintText
            placeholderTextColor: AppTheme.theme.placeholderColor
            horizontalAlignment: root.textAlign
            inputMethodHints: root.keyboardType
            validator: root.inputFormatters
            maximumLength: root._limit < 0 ? 32767 : root._limit
            focus: root.autofocus
            leftPadding: root.fieldLeftPadding
            rightPadding: root.fieldLeftPadding + (trailing.width > 0 ? trailing.width + 8 : 0)
            topPadding: root.fieldVerticalPadding
            bottomPadding: root.fieldVerticalPadding
            selectByMouse: true
            cursorDelegate: TextCaret {
                shown: line.cursorVisible
                color: line.color
            }
            background: Rectangle {
                color: AppTheme.theme.primaryColor
                radius: 8
                border.width: 1
                border.color: AppTheme.theme.hintColor
            }
            onTextEdited: root._report(text)
            // A text put in from outside reads from its start, not scrolled to its end.
            onTextChanged: {
                if (!activeFocus)
                    cursorPosition = 0
            }
            onAccepted: root._submit(text)
            onPressed: root._tap()
        }
    }

    Component {
        id: areaComponent

        TextArea {
            id: area
            objectName: "textFieldInput"
            // Exactly maxLines high; longer text scrolls inside.
            readonly property real lineHeight: fontMetrics.lineSpacing
            text: root.text
            font: root._style.font
            color: root._style.color
            // The control's own prompt keeps to one line: the hint below wraps as the text does.
            placeholderText: ""
            placeholderTextColor: AppTheme.theme.placeholderColor
            horizontalAlignment: root.textAlign
            inputMethodHints: root.keyboardType
            wrapMode: TextEdit.Wrap
            focus: root.autofocus
            leftPadding: root.fieldLeftPadding
            rightPadding: root.fieldLeftPadding + (trailing.width > 0 ? trailing.width + 8 : 0)
            topPadding: root.fieldVerticalPadding
            bottomPadding: root.fieldVerticalPadding
            implicitHeight: lineHeight * root.maxLines + topPadding + bottomPadding
            selectByMouse: true
            cursorDelegate: TextCaret {
                shown: area.cursorVisible
                color: area.color
            }
            background: Rectangle {
                color: AppTheme.theme.primaryColor
                radius: 8
                border.width: 1
                border.color: AppTheme.theme.hintColor
            }

            FontMetrics {
                id: fontMetrics
                font: area.font
            }

            Text {
                objectName: "textFieldHint"
                x: area.leftPadding
                y: area.topPadding
                width: Math.max(0, area.width - area.leftPadding - area.rightPadding)
                height: Math.max(0, area.height - area.topPadding - area.bottomPadding)
                visible: area.length === 0 && area.preeditText === ""
                text: root.hintText === undefined || root.hintText === null ? "" : root.hintText
                font: area.font
                color: area.placeholderTextColor
                horizontalAlignment: area.effectiveHorizontalAlignment
                wrapMode: Text.Wrap
                // More than the field's lines is cut at its last one.
                clip: true
            }

            onTextChanged: {
                // TextArea has no length limit of its own: cut what goes past it.
                if (root._limit >= 0 && length > root._limit) {
                    remove(root._limit, length)
                    return
                }
                // It reports every change; only the user's edits go to the owner.
                if (text !== root.text)
                    root._report(text)
            }
            Keys.onReturnPressed: event => area.submitOrBreak(event)
            Keys.onEnterPressed: event => area.submitOrBreak(event)
            onPressed: root._tap()

            function submitOrBreak(event) {
                if (root.textInputAction !== undefined && root.textInputAction !== null
                        && root.textInputAction !== "newline"
                        && !(event.modifiers & Qt.ShiftModifier)) {
                    root._submit(area.text)
                    event.accepted = true
                } else {
                    event.accepted = false
                }
            }
        }
    }
    // qmllint enable unqualified
}
