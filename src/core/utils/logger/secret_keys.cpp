/*
 * Builds the name lists that masking goes by, each a local static made on first use and returned
 * by reference from then on. The list for logged text takes in the tunnel set, so a name added to
 * that set reaches both.
 */
#include "core/utils/logger/secret_keys.h"

namespace secretkeys {

const QSet<QString>& tunnelCredentials() {
    static const QSet<QString> keys{
        QStringLiteral("uuid"),           QStringLiteral("password"),
        QStringLiteral("username"),       QStringLiteral("user"),
        QStringLiteral("private_key"),    QStringLiteral("private_key_passphrase"),
        QStringLiteral("pre_shared_key"), QStringLiteral("short_id"),
        QStringLiteral("auth"),           QStringLiteral("auth_str"),
        QStringLiteral("auth_key"),       QStringLiteral("obfs"),
        QStringLiteral("plugin_opts"),
    };
    return keys;
}

// The set holds lower-case names only, so lowering the key makes the match ignore case: "UUID" is
// found as "uuid".
bool isTunnelCredential(const QString& key) {
    return tunnelCredentials().contains(key.toLower());
}

const QStringList& loggedTextKeys() {
    static const QStringList keys = [] {
        QStringList list = QStringLiteral(
                               "access_token|refresh_token|id_token|auth_token|token|pubsub_token|"
                               "client_secret|secret|password|code|verification_code|promocode|"
                               "referal_code|referral_code|user_id|userId|device_id|deviceId|"
                               "account_id|accountId|device_hash|hash|identifier|"
                               "contact_identifier|source_id|inbox_id|uuid|id|hmac|key|api_key|"
                               "authorization|idToken|refreshToken|accessToken|api_access_token|"
                               "conversation_id|contact_id|chat_id|socket_id")
                               .split(QLatin1Char('|'));
        // "password" and "uuid" stand in both sources; the check keeps each name once. A QSet has
        // no fixed order, so nothing may rely on the order of the names appended here.
        for (const QString& key : tunnelCredentials())
            if (!list.contains(key)) list << key;
        return list;
    }();
    return keys;
}

}  // namespace secretkeys
