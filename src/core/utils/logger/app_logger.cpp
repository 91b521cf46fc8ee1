#include "core/utils/logger/app_logger.h"

#include <algorithm>
#include <cstdio>

#include "core/config/di/service_locator.h"
#include "core/utils/logger/secret_keys.h"
#include "core/utils/time/clock.h"

namespace {

bool isAsciiBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool isKeyCharacter(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The secret keys in lower case, and the length of the longest.
struct SecretKeyNames {
    QSet<QString> lower;
    qsizetype longest = 0;
};

const SecretKeyNames& secretKeyNames() {
    static const SecretKeyNames names = [] {
        SecretKeyNames made;
        for (const QString& key : secretkeys::loggedTextKeys()) {
            made.lower.insert(key.toLower());
            made.longest = qMax(made.longest, key.size());
        }
        return made;
    }();
    return names;
}

// `"key": value` in JSON, any case, any blanks, for the secret keys: a string value of any
// length, escapes included, or a number. Read by hand rather than by a pattern: a pattern's
// backtracking gives up on long values, and with it on the rest of the text.
QString maskJsonMembers(const QString& text) {
    const QSet<QString>& keys = secretKeyNames().lower;
    const qsizetype longestKey = secretKeyNames().longest;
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

// Whether `text` holds `word` (lower case ASCII) at `at`, in any case. Each character's simple
// case folding is compared, so the Kelvin sign reads as "k" and the long s as "s".
bool holdsWordAt(const QString& text, qsizetype at, QLatin1StringView word) {
    if (at + word.size() > text.size()) return false;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (QChar::toCaseFolded(text[at + i].unicode()) != word[i].unicode()) return false;
    return true;
}

// The length of the run of characters from `at` for which `inRun` holds.
template <typename Predicate>
qsizetype runLength(const QString& text, qsizetype at, Predicate inRun) {
    qsizetype end = at;
    while (end < text.size() && inRun(text[end])) ++end;
    return end - at;
}

// A value found in a text: where it starts (-1: none) and its length.
struct FoundValue {
    qsizetype start = -1;
    qsizetype length = 0;
};

// Replaces each value that `findValue(text, from)` finds at or after `from` with the mask.
template <typename FindValue>
QString maskEachValue(const QString& text, FindValue findValue) {
    QString masked;
    qsizetype copied = 0;
    for (FoundValue found = findValue(text, 0); found.start >= 0;
         found = findValue(text, found.start + found.length)) {
        masked += QStringView(text).sliced(copied, found.start - copied);
        masked += SecretMasker::kMask;
        copied = found.start + found.length;
    }
    if (copied == 0) return text;
    masked += QStringView(text).sliced(copied);
    return masked;
}

// `key=value` in query strings, forms and texts, for the secret keys in any case: the key at the
// start of the text or after "?", "&" or a blank; the value up to "&", "#", a quote or a blank.
// Read by hand: a pattern of every key costs milliseconds to compile on the first line logged,
// while the window's first frame waits.
QString maskKeyValues(const QString& text) {
    const QSet<QString>& keys = secretKeyNames().lower;
    const qsizetype longestKey = secretKeyNames().longest;
    const auto inValue = [](QChar c) {
        return c != u'&' && c != u'#' && c != u'"' && !isAsciiBlank(c);
    };
    // (A value ends at a separator, never at a key's first letter, so no key can start inside
    // an earlier value.)
    const auto startsKey = [](const QString& s, qsizetype at) {
        return at == 0 || s[at - 1] == u'?' || s[at - 1] == u'&' || isAsciiBlank(s[at - 1]);
    };
    return maskEachValue(text, [&](const QString& s, qsizetype from) {
        QString name;
        for (qsizetype key = from; key < s.size(); ++key) {
            if (!startsKey(s, key)) continue;
            // The "=" within a key's length: looking further would read the rest of the text
            // again for every separator.
            const qsizetype limit = qMin(s.size(), key + longestKey + 1);
            qsizetype equals = key;
            while (equals < limit && s[equals] != u'=') ++equals;
            if (equals == limit || equals == key) continue;
            name.resize(equals - key);
            for (qsizetype i = key; i < equals; ++i)
                name[i - key] = QChar(QChar::toCaseFolded(s[i].unicode()));
            if (!keys.contains(name)) continue;
            const qsizetype length = runLength(s, equals + 1, inValue);
            if (length > 0) return FoundValue{equals + 1, length};
        }
        return FoundValue{};
    });
}

// Authorization values written as text: "Bearer", "Basic" or "Token" in any case, blanks, then
// the credential's characters.
QString maskAuthorizationValues(const QString& text) {
    static const QLatin1StringView kSchemes[] = {
        QLatin1StringView("bearer"), QLatin1StringView("basic"), QLatin1StringView("token")};
    const auto inValue = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'.' || u == u'_' || u == u'~' || u == u'+' || u == u'/' || u == u'=' ||
               u == u'-' ||
               // The letters that fold to "k" and "s" count as those letters, as in the scheme.
               u == u'\u212A' || u == u'\u017F';
    };
    return maskEachValue(text, [&](const QString& s, qsizetype from) {
        for (qsizetype at = from; at < s.size(); ++at) {
            qsizetype blanks = -1;
            for (QLatin1StringView scheme : kSchemes)
                if (holdsWordAt(s, at, scheme)) {
                    blanks = at + scheme.size();
                    break;
                }
            if (blanks < 0) continue;
            const qsizetype value = blanks + runLength(s, blanks, isAsciiBlank);
            if (value == blanks) continue;
            const qsizetype length = runLength(s, value, inValue);
            if (length > 0) return FoundValue{value, length};
        }
        return FoundValue{};
    });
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

SecretMasker::SecretMasker() = default;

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
    text = maskKeyValues(text);
    return maskAuthorizationValues(text);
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
