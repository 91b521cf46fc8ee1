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

bool isTunnelCredential(const QString& key) {
    return tunnelCredentials().contains(key.toLower());
}

}  // namespace secretkeys
