/*
 * Serves the build-time settings and the addresses chosen at run time from state shared by the
 * whole process. The settings text has to be parsed before the first getter runs; each getter then
 * goes through readText(), which checks the value and keeps it in g_fields. The API origin has no
 * default and must be set before it is read, while the website address falls back to a link built
 * from the settings.
 */
#include "core/utils/constant/api_const.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <optional>

#include "core/utils/errors.h"
#include "core/utils/json/json_guard.h"

extern const char* const kVoveCompiledSettingsText;

namespace {
std::optional<QJsonObject> g_secrets;
QHash<QString, QString> g_fields;  // key -> value kept from its first read
std::optional<QString> g_baseApiUrl;
std::optional<QString> g_webUrl;
}  // namespace

QByteArray ApiConstant::compiledSettingsText() {
    return QByteArray(kVoveCompiledSettingsText);
}

// Nothing here suspends, so the parse is over when the call returns; a failure is kept in the task
// and rises where the task is awaited.
QCoro::Task<> ApiConstant::initSecrets() {
    initSecretsFromText(compiledSettingsText());
    co_return;
}

// Both checks come before the assignment, so a failed parse leaves the earlier settings in place.
// A text such as "[1]" is valid JSON and passes the first check, but fails the second as a
// TypeError. Fields already kept in g_fields are not read again after a new parse.
void ApiConstant::initSecretsFromText(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument doc = jsonguard::parseDocument(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw AppException(QStringLiteral("build-time settings are not valid JSON: ") +
                           error.errorString());
    if (!doc.isObject())
        throw TypeError(QStringLiteral("build-time settings are not a JSON object"));
    g_secrets = doc.object();
}

const QJsonObject& ApiConstant::secrets() {
    if (!g_secrets) throw AppException(QStringLiteral("build-time settings were not read yet"));
    return *g_secrets;
}

// Only a value that passed the check is kept: a failing key throws again on each read, and a read
// before the parse throws from secrets(). The error names the key and what was found, never the
// value.
QString ApiConstant::readText(const QString& key) {
    if (auto it = g_fields.constFind(key); it != g_fields.constEnd()) return *it;
    const QJsonValue value = secrets().value(key);
    if (!value.isString())
        throw TypeError(QStringLiteral("build-time setting \"%1\" is %2, not a text")
                            .arg(key, value.isUndefined() ? QStringLiteral("missing")
                                      : value.isNull()    ? QStringLiteral("null")
                                                          : QStringLiteral("of another type")));
    const QString text = value.toString();
    g_fields.insert(key, text);
    return text;
}

// Defines one getter per setting. The key must be a string literal, since QStringLiteral builds
// its data at compile time.
#define VOVE_SETTING(field, key)              \
    QString ApiConstant::field() {            \
        return readText(QStringLiteral(key)); \
    }
VOVE_SETTING(blockedDomain, "API_BLOCKED_URL")
VOVE_SETTING(helloZodoDomain, "API_HELLOZUNO_URL")
VOVE_SETTING(mirrorADomain, "API_MIRRORA_URL")
VOVE_SETTING(mirrorBDomain, "API_MIRRORB_URL")
VOVE_SETTING(mirrorCDomain, "API_MIRRORC_URL")
VOVE_SETTING(downloadZodoDomain, "API_DOWNLOADZUNO_URL")
VOVE_SETTING(mirrorDDomain, "API_MIRRORD_URL")
VOVE_SETTING(mirrorEDomain, "API_MIRRORE_URL")
VOVE_SETTING(mirrorFDomain, "API_MIRRORF_URL")
VOVE_SETTING(mirrorGDomain, "API_MIRRORG_URL")
VOVE_SETTING(mirrorHDomain, "API_MIRRORH_URL")
VOVE_SETTING(devDomain, "API_DEV_URL")
VOVE_SETTING(domainGoogleSheetId, "DOMAIN_GOOGLE_SHEET_ID")
VOVE_SETTING(googlePlay, "GOOGLE_PLAY")
VOVE_SETTING(googleAuthIdWeb, "GOOGLE_AUTH_ID_WEB")
VOVE_SETTING(googleAuthWebSecret, "GOOGLE_AUTH_WEB_SECRET")
VOVE_SETTING(email, "EMAIL")
VOVE_SETTING(telegram, "TELEGRAM")
VOVE_SETTING(telegramSupport, "TELEGRAM_SUPPORT")
VOVE_SETTING(telegramChannel, "TELEGRAM_CHANNEL")
VOVE_SETTING(googleMapsUrl, "GOOGLE_MAPS_URL")
VOVE_SETTING(yandexMapsUrl, "YANDEX_MAPS_URL")
VOVE_SETTING(baseWebLink, "BASE_WEB_LINK")
VOVE_SETTING(secretKey, "KEY_SECRET_FOR_ID")
VOVE_SETTING(chatLink, "CHAT_LINK")
VOVE_SETTING(chatwootBaseInboxId, "CHATWOOT_BASE_INBOX_ID")
VOVE_SETTING(chatwootSubscribedUsersInboxId, "CHATWOOT_SUBSCRIBED_USERS_INBOX_ID")
VOVE_SETTING(chatwootQuestBlogLinkInboxId, "CHATWOOT_QUEST_BLOG_LINK_INBOX_ID")
VOVE_SETTING(glitchDsnDesktop, "GLITCH_DSN_DESKTOP")
#undef VOVE_SETTING

QString ApiConstant::fullWebLink() {
    // The built links share g_fields with the plain settings; the "#" keeps their keys apart, as
    // no setting key read here starts with it.
    static const QString key = QStringLiteral("#fullWebLink");
    if (auto it = g_fields.constFind(key); it != g_fields.constEnd()) return *it;
    // The parts are joined as they are, so the setting must not end in a slash: "a/" would give
    // "a//start.html".
    const QString value = baseWebLink() + QStringLiteral("/start.html");
    g_fields.insert(key, value);
    return value;
}

QString ApiConstant::fullWebLinkWithPath() {
    static const QString key = QStringLiteral("#fullWebLinkWithPath");
    if (auto it = g_fields.constFind(key); it != g_fields.constEnd()) return *it;
    const QString value = fullWebLink() + QStringLiteral("?path=/");
    g_fields.insert(key, value);
    return value;
}

// The optional tells "not chosen yet" apart from any text that was set; hasBaseApiUrl() lets a
// caller ask without risking the exception.
QString ApiConstant::baseApiUrl() {
    if (!g_baseApiUrl)
        throw AppException(QStringLiteral("baseApiUrl read before an API domain was chosen"));
    return *g_baseApiUrl;
}

bool ApiConstant::hasBaseApiUrl() {
    return g_baseApiUrl.has_value();
}
void ApiConstant::setBaseApiUrl(const QString& url) {
    g_baseApiUrl = url;
}

QString ApiConstant::webUrl() {
    // The fallback is not stored in g_webUrl, so a later setWebUrl() takes effect at the next
    // read. Until then this can throw like any other settings read.
    return g_webUrl ? *g_webUrl : fullWebLink();
}
void ApiConstant::setWebUrl(const QString& url) {
    g_webUrl = url;
}

// Reads the parsed object directly instead of through readText(), so a missing or mistyped key is
// skipped rather than thrown. Before the parse the list is empty, so a caller that needs the
// values has to ask again afterwards.
QStringList ApiConstant::secretValues() {
    QStringList values;
    if (!g_secrets) return values;
    for (const char* key :
         {"GOOGLE_AUTH_WEB_SECRET", "KEY_SECRET_FOR_ID", "TELEGRAM_BOT_TOKEN", "APPS_FLYER_DEV_ID",
          "CHATWOOT_INBOX_ID", "CHATWOOT_BASE_INBOX_ID", "CHATWOOT_SUBSCRIBED_USERS_INBOX_ID",
          "CHATWOOT_QUEST_BLOG_LINK_INBOX_ID", "GLITCH_DSN_DEV", "GLITCH_DSN_PROD",
          "GLITCH_DSN_DESKTOP"}) {
        const QJsonValue value = g_secrets->value(QLatin1String(key));
        if (value.isString()) values << value.toString();
    }
    return values;
}

// The kept fields have to go together with the parsed object, or getters would go on answering
// from the previous settings.
void ApiConstant::resetForTesting() {
    g_secrets.reset();
    g_fields.clear();
    g_baseApiUrl.reset();
    g_webUrl.reset();
}
