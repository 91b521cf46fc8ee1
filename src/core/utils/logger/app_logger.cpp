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

// The keys above and the tunnel configuration's credential members.
QStringList secretKeyList() {
    QStringList keys = QString::fromLatin1(kSecretKeys).split(QLatin1Char('|'));
    for (const QString& key : secretkeys::tunnelCredentials())
        if (!keys.contains(key)) keys << key;
    return keys;
}

// The same as one alternation.
QString secretKeyAlternation() {
    QStringList keys = secretKeyList();
    // Longest first, so "auth_str" is tried before "auth".
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return keys.join(QLatin1Char('|'));
}

bool isAsciiBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool isKeyCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// `"key": value` in JSON, any case, any blanks, for the secret keys: a string value of any
// length, escapes included, or a number. Read by hand rather than by a pattern: a pattern's
// backtracking gives up on long values, and with it on the rest of the text.
QString maskJsonMembers(const QString& text) {
    static const QSet<QString> keys = [] {
        QSet<QString> lower;
        for (const QString& key : secretKeyList()) lower.insert(key.toLower());
        return lower;
    }();
    static const qsizetype longestKey = [] {
        qsizetype longest = 0;
        for (const QString& key : keys) longest = qMax(longest, key.size());
        return longest;
    }();
    const qsizetype n = text.size();
    QString masked;
    qsizetype copied = 0;
    qsizetype i = 0;
    while ((i = text.indexOf(u'"', i)) >= 0) {
        qsizetype keyEnd = i + 1;
        while (keyEnd < n && keyEnd - i <= longestKey && isKeyCharacter(text[keyEnd])) ++keyEnd;
        if (keyEnd >= n || text[keyEnd] != u'"' || keyEnd == i + 1 ||
            !keys.contains(text.sliced(i + 1, keyEnd - i - 1).toLower())) {
            ++i;
            continue;
        }
        qsizetype value = keyEnd + 1;
        while (value < n && isAsciiBlank(text[value])) ++value;
        if (value >= n || text[value] != u':') {
            i = keyEnd;
            continue;
        }
        ++value;
        while (value < n && isAsciiBlank(text[value])) ++value;
        qsizetype valueEnd = value;
        QString replacement = SecretMasker::kMask;
        if (value < n && text[value] == u'"') {
            // A string that never closes is the rest of a cut-off text: all of it goes.
            valueEnd = value + 1;
            while (valueEnd < n && text[valueEnd] != u'"')
                valueEnd += text[valueEnd] == u'\\' ? 2 : 1;
            valueEnd = qMin(valueEnd + 1, n);
            replacement = QStringLiteral("\"***\"");
        } else {
            if (valueEnd < n && text[valueEnd] == u'-') ++valueEnd;
            const qsizetype digits = valueEnd;
            while (valueEnd < n && text[valueEnd] >= u'0' && text[valueEnd] <= u'9') ++valueEnd;
            if (valueEnd == digits) {
                i = keyEnd;
                continue;
            }
        }
        masked += QStringView(text).sliced(copied, value - copied);
        masked += replacement;
        copied = i = valueEnd;
    }
    if (copied == 0) return text;
    masked += QStringView(text).sliced(copied);
    return masked;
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
    text = maskJsonMembers(text);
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

#include "moc_app_logger.cpp"
