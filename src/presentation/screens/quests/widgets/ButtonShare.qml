import QtQuick
import VoveZaz

// "Share" with the app's recommendation text: opens the share-target chooser and reports to
// `afterShareAction` whether a target's link opened (nothing when the chooser was dismissed).
//   isAccent          the accent style; otherwise the colour style with a red icon
//   afterShareAction  function(bool opened)
ButtonMain {
    id: button
    objectName: "buttonShare"

    property bool isAccent: true
    property var afterShareAction: null

    styleType: isAccent ? ButtonStyleType.Accent : ButtonStyleType.Color
    text: AppLocalizations.current.pick("Share", "Поделиться")
    trailingIconPath: "assets/icons/share.svg"
    iconColor: isAccent ? undefined : AppTheme.accentRed
    pressedAction: enabled ? () => share() : null

    function share() {
        const after = afterShareAction
        Platform.startShare("").then(function(opened) {
            if (opened !== null && opened !== undefined && typeof after === "function")
                after(opened === true)
        })
    }
}
