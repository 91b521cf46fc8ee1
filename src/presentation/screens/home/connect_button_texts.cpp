/*
 * Picks the Russian or English words of the connect button from a VPN status and a few flags; the
 * functions keep no state.
 */
#include "presentation/screens/home/connect_button_texts.h"

#include "presentation/bloc/vpn/vpn_state.h"

QString ConnectButtonTexts::statusText(int status, bool networkError, bool russian,
                                       bool stillConnecting) {
    if (networkError) return {};
    switch (VpnStatus(status)) {
        case VpnStatus::connecting:
            // Read for the connecting status alone; with any other status the flag changes
            // nothing.
            if (stillConnecting)
                return russian ? QStringLiteral("ВСЁ ЕЩЁ ПОДКЛЮЧАЕМСЯ")
                               : QStringLiteral("STILL CONNECTING");
            return russian ? QStringLiteral("ПОДКЛЮЧЕНИЕ") : QStringLiteral("CONNECTING");
        case VpnStatus::connected:
            return russian ? QStringLiteral("ЗАЩИЩЕНО") : QStringLiteral("PROTECTED");
        // An int that matches no case above also reads as unprotected.
        default:
            return russian ? QStringLiteral("НЕ ЗАЩИЩЕНО") : QStringLiteral("UNPROTECTED");
    }
}

QString ConnectButtonTexts::actionText(int status, bool networkError, bool serversEmpty,
                                       bool russian) {
    // The first match wins: no servers together with a network error gives LOADING. A connecting
    // status reaches the last line and gives DISCONNECT.
    if (serversEmpty) return russian ? QStringLiteral("ЗАГРУЗКА") : QStringLiteral("LOADING");
    if (networkError) return russian ? QStringLiteral("ОБНОВИТЬ") : QStringLiteral("UPDATE");
    if (VpnStatus(status) == VpnStatus::disconnected)
        return russian ? QStringLiteral("ПОДКЛЮЧИТЬ") : QStringLiteral("CONNECT");
    return russian ? QStringLiteral("ОТКЛЮЧИТЬ") : QStringLiteral("DISCONNECT");
}

#include "moc_connect_button_texts.cpp"
