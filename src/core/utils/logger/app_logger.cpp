#include "core/utils/logger/app_logger.h"

#include <algorithm>
#include <cstdio>

#include "core/config/di/service_locator.h"
#include "core/utils/logger/secret_keys.h"
#include "core/utils/time/clock.h"

namespace {

// Keys whose values are identifiers, codes, tokens or secrets wherever they appear: in JSON
// bodies, in query strings and in "key=value" texts.
const char* const kSecretKeys =
    "access_token|refresh_token|id_token|auth_token|token|pubsub_token|client_secret|secret|"
    "password|code|verification_code|promocode|referal_code|referral_code|user_id|userId|"
    "device_id|deviceId|account_id|accountId|device_hash|hash|identifier|contact_identifier|"
    "source_id|inbox_id|uuid|id|hmac|key|api_key|authorization|idToken|refreshToken|accessToken|"
    "api_access_token|pubsub_token|conversation_id|contact_id|chat_id|socket_id";

// The keys above and the tunnel configuration's credential members, as one alternation.
QString secretKeyAlternation() {
    QStringList keys = QString::fromLatin1(kSecretKeys).split(QLatin1Char('|'));
    for (const QString& key : secretkeys::tunnelCredentials())
        if (!keys.contains(key)) keys << key;
    // Longest first, so "auth_str" is tried before "auth".
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return keys.join(QLatin1Char('|'));
}
}  // namespace

QString MyColoredLoggerFormatter::format(const QDateTime& time, const QString& message) {
    const QString stamp =
        time.toString(QStringLiteral("HH:mm:ss.")) + QString::number(time.time().msec() / 100);
    const QStringList lines = message.split(QLatin1Char('\n'));
    QString out = stamp + QStringLiteral("  ") + lines.first() + QLatin1Char('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) out += lines[i] + QLatin1Char('\n');
    out += QLatin1Char('\n');
    return out;
}

SecretMasker::SecretMasker() {
    const QString keys = secretKeyAlternation();
    // "key": "value" / "key": 123 in JSON, any case, any blanks.
    m_patterns << QRegularExpression(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)(\"(?:[^\"\\\\]|\\\\.)*\"|-?\\d+)").arg(keys),
        QRegularExpression::CaseInsensitiveOption);
    // key=value in query strings and forms.
    m_patterns << QRegularExpression(
        QStringLiteral("((?:^|[?&\\s])(?:%1)=)([^&\\s#\"]+)").arg(keys),
        QRegularExpression::CaseInsensitiveOption);
    // Authorization headers written as text.
    m_patterns << QRegularExpression(
        QStringLiteral("((?:Bearer|Basic|Token)\\s+)([A-Za-z0-9._~+/=-]+)"),
        QRegularExpression::CaseInsensitiveOption);
}

void SecretMasker::addSecret(const QString& value) {
    if (value.size() >= 4) m_secrets.insert(value);
}

QString SecretMasker::mask(QString text) const {
    // Longest first, so a secret that contains another is removed whole.
    QList<QString> secrets(m_secrets.begin(), m_secrets.end());
    std::sort(secrets.begin(), secrets.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& secret : secrets) text.replace(secret, kMask);
    for (const QRegularExpression& pattern : m_patterns) {
        QString result;
        qsizetype last = 0;
        auto it = pattern.globalMatch(text);
        while (it.hasNext()) {
            const auto match = it.next();
            result += text.mid(last, match.capturedStart(2) - last);
            const QString value = match.captured(2);
            result += value.startsWith(QLatin1Char('"')) ? QStringLiteral("\"***\"") : kMask;
            last = match.capturedEnd(2);
        }
        result += text.mid(last);
        text = result;
    }
    return text;
}

AppLogger::AppLogger(Settings settings, QObject* parent) : QObject(parent), m_settings(settings) {
    m_consoleSink = [](const QString& line) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    };
}

AppLogger::~AppLogger() = default;

void AppLogger::log(const QString& kind, const QString& message, const QString& stackTrace) {
    if (!m_settings.enabled) return;
    LogEntry entry{Clock::instance().now(), kind, m_masker.mask(message),
                   m_masker.mask(stackTrace)};
    if (m_settings.useConsole && m_consoleSink) {
        QString text = entry.message;
        if (!entry.stackTrace.isEmpty()) text += QLatin1Char('\n') + entry.stackTrace;
        m_consoleSink(MyColoredLoggerFormatter::format(entry.time, text));
    }
    if (m_settings.useHistory) {
        m_history.append(entry);
        while (m_history.size() > m_settings.maxHistoryItems) m_history.removeFirst();
    }
    Q_EMIT entryAdded(entry);
}

AppLogger* AppLogger::current() {
    return sl.find<AppLogger>();
}
