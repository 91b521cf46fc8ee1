import QtQuick
import VoveZaz

// The support-chat row with the unread badge: puts the chat into the settings pane.
ListTileWidget {
    objectName: "supportButton"
    title: AppLocalizations.current.pick("24/7 support", "Круглосуточная поддержка")
    subtitle: AppLocalizations.current.pick("Online chat", "Онлайн-чат")
    tapAction: () => AdaptiveScreenCubit.setSettingsWidget(PopupNames.supportChatScreen, {})
}
