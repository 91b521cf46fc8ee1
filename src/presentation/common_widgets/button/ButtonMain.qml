import QtQuick
import QtQuick.Controls.Basic
import VoveZaz

// The one text button.
//   styleType          ButtonStyleType.Accent / Color / CustomColor / Outlined / Transparent
//   text               label (empty: no label), upper-cased unless keepCase
//   pressedAction      function run on press (null: disabled, colours kept)
//   keepCase           show the label as written
//   isExpanded         content row takes the full width and a label too long for it wraps;
//                      otherwise the label shrinks to fit, to half its size at most: where even
//                      that does not fit, the trailing icon and then the leading icon give way
//   horizontalPadding (20), verticalPadding (16), spacing (16), radius (24)
//   leadingIconPath, trailingIconPath   SVG icons before / after the label
//   leading, trailing  Components shown after the leading icon / last
//   iconSize (24), iconColor (undefined: the label colour)
//   iconsCached        keep the icons in the image cache (default); see SvgIconApp.cached
//   mainAxisAlignment  MainAxisAlignment.Center (default) / Start / End
//   textStyle          TextNumberStyle.Button (default)
//   hasShadow          draws the shared shadow under the button
//   customBackgroundColor, customTextColor, customBorderColor   CustomColor only
//   autofocus          takes the keyboard focus when first shown
//   isLoading          ring over the invisible content; presses do nothing, width kept
// Focused looks follow the keyboard focus (visualFocus). Items: "buttonLabel", "buttonLoader".
AbstractButton {
    id: root
    objectName: "buttonMain"

    property int styleType: ButtonStyleType.Accent
    property var pressedAction: null
    property bool keepCase: false
    property bool isExpanded: false
    property Component leading: null
    property string leadingIconPath: ""
    property Component trailing: null
    property string trailingIconPath: ""
    property real iconSize: 24
    property var iconColor: undefined
    property bool iconsCached: true
    property int mainAxisAlignment: MainAxisAlignment.Center
    property int textStyle: TextNumberStyle.Button
    property real radius: 24
    property bool hasShadow: false
    property var customBackgroundColor: undefined
    property var customTextColor: undefined
    property var customBorderColor: undefined
    property bool autofocus: false
    property bool isLoading: false

    readonly property var colors: ButtonStyles.colors(styleType, AppTheme.theme,
                                                      customBackgroundColor, customTextColor,
                                                      customBorderColor)
    readonly property bool focused: visualFocus
    readonly property color fillColor: focused ? colors.backgroundColorFocus
                                               : colors.backgroundColor
    readonly property color labelColor: focused ? colors.labelColorFocus : colors.labelColor
    readonly property color shownIconColor: iconColor !== undefined && iconColor !== null
                                            ? iconColor : labelColor
    readonly property string shownText: text === "" ? ""
                                                    : keepCase ? text : text.toUpperCase()
    // The smallest a label not expanded is drawn at; below it the icons make room.
    readonly property real minimumLabelScale: 0.5
    readonly property real _iconRoom: iconSize + spacing
    readonly property real _labelNeeds: shownText === "" ? 0 : minimumLabelScale * label.implicitWidth
    readonly property bool _trailingIconShown: trailingIconPath !== ""
            && (isExpanded || availableWidth - _iconRoom
                - (leadingIconPath !== "" ? _iconRoom : 0) >= _labelNeeds)
    readonly property bool _leadingIconShown: leadingIconPath !== ""
            && (isExpanded || availableWidth - _iconRoom
                - (_trailingIconShown ? _iconRoom : 0) >= _labelNeeds)

    // Disabled without an action or while loading; the looks stay the same either way.
    enabled: pressedAction !== null && pressedAction !== undefined && !isLoading
    focusPolicy: Qt.StrongFocus
    activeFocusOnTab: true
    horizontalPadding: 20
    verticalPadding: 16
    spacing: 16
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    onClicked: {
        const action = pressedAction
        if (!isLoading && action)
            action()
    }
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Component.onCompleted: if (autofocus) forceActiveFocus()

    background: Item {
        // The shared shadow, drawn plainly: offset (0, 4), spread 1, black at alpha 100.
        Rectangle {
            objectName: "buttonShadow"
            visible: root.hasShadow
            x: -1
            y: 3
            width: parent.width + 2
            height: parent.height + 2
            radius: root.radius + 1
            color: Qt.rgba(0, 0, 0, 100 / 255)
        }
        Rectangle {
            objectName: "buttonBackground"
            anchors.fill: parent
            radius: root.radius
            color: root.fillColor
            border.width: root.colors.hasBorder ? 1 : 0
            border.color: root.colors.borderColor
        }
    }

    // Declared here and named, as its parts are reached from outside it: the control takes it
    // as it is instead of creating it late.
    contentItem: contentBox

    Item {
        id: contentBox
        // From the label's own width, so a label scaled down never shrinks the button.
        // The icons count as shown: whether they fit depends on the width this sets.
        implicitWidth: labelBox.visible ? labelBox.wantedOthersWidth + label.implicitWidth
                                        : content.implicitWidth
        implicitHeight: content.implicitHeight

        Row {
            id: content
            objectName: "buttonContent"
            spacing: root.spacing
            opacity: root.isLoading ? 0 : 1
            anchors.verticalCenter: parent.verticalCenter
            x: {
                const free = parent.width - width
                if (root.mainAxisAlignment === MainAxisAlignment.Start)
                    return 0
                if (root.mainAxisAlignment === MainAxisAlignment.End)
                    return free
                return free / 2
            }

            SvgIconApp {
                id: leadingIcon
                objectName: "buttonLeadingIcon"
                visible: root._leadingIconShown
                anchors.verticalCenter: parent.verticalCenter
                path: root.leadingIconPath
                size: root.iconSize
                color: root.shownIconColor
                cached: root.iconsCached
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: root.leading !== null
                visible: active
                sourceComponent: root.leading
            }
            Item {
                id: labelBox
                visible: root.shownText !== ""
                anchors.verticalCenter: parent.verticalCenter
                // What the other parts leave; when not expanded the label scales down into it.
                readonly property real othersWidth: {
                    let used = 0
                    let shown = 0
                    for (let i = 0; i < content.children.length; ++i) {
                        const child = content.children[i]
                        if (child === labelBox || !child.visible)
                            continue
                        used += child.width
                        ++shown
                    }
                    return used + shown * content.spacing
                }
                // The same with every icon asked for shown, whatever the width allows.
                readonly property real wantedOthersWidth: {
                    let used = 0
                    let shown = 0
                    for (let i = 0; i < content.children.length; ++i) {
                        const child = content.children[i]
                        if (child === labelBox)
                            continue
                        if (child === leadingIcon || child === trailingIcon) {
                            if (child.path === "")
                                continue
                            used += root.iconSize
                        } else if (child.visible) {
                            used += child.width
                        } else {
                            continue
                        }
                        ++shown
                    }
                    return used + shown * content.spacing
                }
                readonly property real room: root.availableWidth - othersWidth
                readonly property real labelScale: root.isExpanded || label.implicitWidth <= 0
                                                   ? 1
                                                   : Math.min(1, Math.max(0, room)
                                                                 / label.implicitWidth)
                // Not expanded only the width gives way: a long label does not make the button
                // lower than its neighbours of the same style. Expanded, it wraps in the room.
                width: root.isExpanded ? Math.min(label.implicitWidth, Math.max(0, room))
                                       : label.implicitWidth * labelScale
                height: root.isExpanded ? label.height : label.implicitHeight
                implicitWidth: label.implicitWidth
                implicitHeight: label.implicitHeight

                TextApp {
                    id: label
                    objectName: "buttonLabel"
                    anchors.centerIn: parent
                    width: root.isExpanded ? labelBox.width : implicitWidth
                    scale: labelBox.labelScale
                    text: root.shownText
                    style: root.textStyle
                    color: root.labelColor
                    textAlign: Text.AlignHCenter
                }
            }
            SvgIconApp {
                id: trailingIcon
                objectName: "buttonTrailingIcon"
                visible: root._trailingIconShown
                anchors.verticalCenter: parent.verticalCenter
                path: root.trailingIconPath
                size: root.iconSize
                color: root.shownIconColor
                cached: root.iconsCached
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: root.trailing !== null
                visible: active
                sourceComponent: root.trailing
            }
        }

        CircularProgressLoader {
            objectName: "buttonLoader"
            visible: root.isLoading
            anchors.centerIn: parent
            size: 24
            strokeWidth: 3
            color: root.labelColor
            isSpinning: true
        }
    }
}
