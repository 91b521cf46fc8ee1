import QtQuick
import VoveZaz

// The server search: its text and focus are the server holder's, so they survive the list
// being rebuilt; every edit filters the list again.
TextFieldApp {
    id: root
    objectName: "serverSearchField"

    hintText: AppLocalizations.current.pick("SEARCH", "ПОИСК")
    text: ServerCubit.searchText
    changedAction: value => ServerCubit.searchText = value
    showClearButton: true

    readonly property bool wantsFocus: ServerCubit.searchFocused

    onIsFocusedChanged: ServerCubit.searchFocused = isFocused
    // The holder drops the focus when a row is tapped.
    onWantsFocusChanged: {
        if (!wantsFocus && field && field.activeFocus)
            field.focus = false
    }
}
