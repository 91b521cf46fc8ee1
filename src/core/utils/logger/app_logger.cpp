#include "core/utils/logger/app_logger.h"

#include <QHash>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <bitset>
#include <cstdio>
#include <list>
#include <vector>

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

// A piece of a text to mask: [start, end).
struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
};

// Adds `span` to `spans` (disjoint, in order, and no span ends after `span`), joined with the
// spans it overlaps: a value found inside or across another is masked with it, as one piece.
void addSpan(std::vector<Span>& spans, Span span) {
    while (!spans.empty() && spans.back().end > span.start) {
        span.start = std::min(span.start, spans.back().start);
        span.end = std::max(span.end, spans.back().end);
        spans.pop_back();
    }
    spans.push_back(span);
}

// An identifier written in hexadecimal (a uuid, a hash): the same value in either case, as the
// core and the backend write it in upper or lower case.
bool isCaseFreeIdentifier(const QString& value) {
    bool hasLetter = false;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        const bool letter = (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
        if (!letter && !(u >= u'0' && u <= u'9') && u != u'-') return false;
        hasLetter = hasLetter || letter;
    }
    return hasLetter;
}

char16_t foldAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Every occurrence of a set of texts, found in one pass over a text (an Aho-Corasick automaton):
// the work per character does not depend on how many texts the set holds.
class TextSetAutomaton {
public:
    explicit TextSetAutomaton(const std::vector<QString>& texts) {
        m_nodes.push_back({});
        std::vector<std::vector<std::pair<char16_t, qint32>>> children(1);
        for (const QString& text : texts) {
            qint32 state = 0;
            for (QChar c : text) {
                const char16_t u = c.unicode();
                const auto found = m_next.constFind(edge(state, u));
                if (found != m_next.cend()) {
                    state = *found;
                    continue;
                }
                const auto child = qint32(m_nodes.size());
                m_nodes.push_back({0, 0, m_nodes[size_t(state)].depth + 1, -1});
                children.emplace_back();
                children[size_t(state)].push_back({u, child});
                m_next.insert(edge(state, u), child);
                m_used.set(u);
                state = child;
            }
            if (state != 0 && m_nodes[size_t(state)].text < 0) {
                m_nodes[size_t(state)].text = qint32(m_texts.size());
                m_nodes[size_t(state)].output = state;
                m_texts.push_back(text);
            }
        }
        // Breadth first, so a node's fall-back is complete before its children need it.
        std::vector<qint32> queue;
        for (const auto& [u, child] : children[0]) queue.push_back(child);
        for (size_t i = 0; i < queue.size(); ++i) {
            const qint32 node = queue[i];
            for (const auto& [u, child] : children[size_t(node)]) {
                qint32 fallback = m_nodes[size_t(node)].fail;
                qint32 target = 0;
                for (;;) {
                    const auto found = m_next.constFind(edge(fallback, u));
                    if (found != m_next.cend()) {
                        target = *found;
                        break;
                    }
                    if (fallback == 0) break;
                    fallback = m_nodes[size_t(fallback)].fail;
                }
                Node& made = m_nodes[size_t(child)];
                made.fail = target;
                if (made.output == 0) made.output = m_nodes[size_t(target)].output;
                queue.push_back(child);
            }
        }
    }

    bool isEmpty() const { return m_nodes.size() == 1; }

    // Adds to `spans` the longest text of the set that ends at each place where one ends and
    // that `kept` answers true for; the shorter ones ending there lie inside it. `fold` maps the
    // text's characters first.
    template <typename Fold, typename Kept>
    void find(const QString& text, Fold fold, Kept kept, std::vector<Span>& spans) const {
        qint32 state = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = fold(text[i].unicode());
            if (!m_used.test(u)) {
                state = 0;
                continue;
            }
            for (;;) {
                const auto found = m_next.constFind(edge(state, u));
                if (found != m_next.cend()) {
                    state = *found;
                    break;
                }
                if (state == 0) break;
                state = m_nodes[size_t(state)].fail;
            }
            // The texts ending here, the longest first.
            for (qint32 out = m_nodes[size_t(state)].output; out != 0;
                 out = m_nodes[size_t(m_nodes[size_t(out)].fail)].output) {
                const Node& found = m_nodes[size_t(out)];
                if (!kept(m_texts[size_t(found.text)])) continue;
                addSpan(spans, Span{i + 1 - found.depth, i + 1});
                break;
            }
        }
    }

private:
    struct Node {
        qint32 fail = 0;
        qint32 output = 0;  // the node of the longest text of the set ending here; 0 for none
        qint32 depth = 0;
        qint32 text = -1;  // the text ending at this node; -1 for none
    };
    static quint64 edge(qint32 node, char16_t c) { return (quint64(node) << 16) | c; }

    std::vector<Node> m_nodes;
    std::vector<QString> m_texts;
    QHash<quint64, qint32> m_next;
    std::bitset<65536> m_used;  // characters of any text of the set
};

// The separators of a text's "name: value" and "name=value".
bool isNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_' || u == u'-';
}

// Characters that would go on a value, so a known value followed by one is another value.
bool continuesValue(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'+' || c == u'/' || c == u'=';
}

// A member name as it is compared: lower case, without "_" and "-" ("shortId", "short_id").
QString credentialName(QStringView name) {
    QString made;
    made.reserve(name.size());
    for (QChar c : name)
        if (c != u'_' && c != u'-') made += QChar(foldAscii(c.unicode()));
    return made;
}

// The other names the core and share links give a credential member ("sid=" in a link, "id"
// for the user id in the core's own log).
QStringList credentialNames(const QString& name) {
    if (name == u"shortid") return {name, QStringLiteral("sid")};
    if (name == u"uuid") return {name, QStringLiteral("id")};
    return {name};
}

constexpr qsizetype kLongestCredentialName = 32;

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

// The finder of a set of values: exact, and the identifiers in any case. Immutable once made,
// so it may be made on another thread.
class SecretMatcher {
public:
    SecretMatcher(const std::vector<QString>& exact, const std::vector<QString>& anyCase)
        : m_exact(exact), m_anyCase(anyCase) {}

    bool isEmpty() const { return m_exact.isEmpty() && m_anyCase.isEmpty(); }

    // Adds the values found in `text` for which `kept` answers true to `spans`, in no order.
    template <typename Kept>
    void find(const QString& text, Kept kept, std::vector<Span>& spans) const {
        std::vector<Span> found;
        m_exact.find(
            text, [](char16_t c) { return c; }, kept, found);
        spans.insert(spans.end(), found.begin(), found.end());
        if (m_anyCase.isEmpty()) return;
        found.clear();
        m_anyCase.find(text, foldAscii, kept, found);
        spans.insert(spans.end(), found.begin(), found.end());
    }

private:
    TextSetAutomaton m_exact;
    TextSetAutomaton m_anyCase;
};

// A matcher of every value kept at `seq`, made on the thread pool.
struct SecretMasker::MatcherBuild {
    quint64 seq = 0;
    std::shared_ptr<const SecretMatcher> matcher;  // written before `done`
    std::atomic<bool> done = false;
};

// Values kept in the order they were last added, the oldest dropped past a count or a size.
class SecretMasker::RecentValues {
public:
    struct Kept {
        QString value;
        quint64 seq;  // when it was last added
    };

    RecentValues(qsizetype maxCount, qsizetype maxCharacters)
        : m_maxCount(maxCount), m_maxCharacters(maxCharacters) {}

    // Answers whether the set of values changed (not for a value kept already); `dropped` is
    // called with each value that went.
    template <typename Dropped>
    bool add(const QString& value, quint64 seq, Dropped dropped) {
        if (const auto found = m_index.constFind(value); found != m_index.cend()) {
            (*found)->seq = seq;
            m_order.splice(m_order.end(), m_order, *found);
            return false;
        }
        m_order.push_back({value, seq});
        m_index.insert(value, std::prev(m_order.end()));
        m_characters += value.size();
        while (qsizetype(m_order.size()) > m_maxCount || m_characters > m_maxCharacters) {
            m_characters -= m_order.front().value.size();
            m_index.remove(m_order.front().value);
            dropped(m_order.front().value);
            m_order.pop_front();
        }
        return true;
    }

    // Oldest first, so also in the order of `seq`.
    const std::list<Kept>& values() const { return m_order; }
    qsizetype size() const { return qsizetype(m_order.size()); }

private:
    qsizetype m_maxCount;
    qsizetype m_maxCharacters;
    qsizetype m_characters = 0;
    std::list<Kept> m_order;  // oldest first
    QHash<QString, std::list<Kept>::iterator> m_index;
};

namespace {

// The text a value is found by: an identifier in lower case, as it is matched in any case.
QString matchedText(const QString& value) {
    return isCaseFreeIdentifier(value) ? value.toLower() : value;
}

}  // namespace

SecretMasker::SecretMasker()
    : m_pinned(std::make_unique<RecentValues>(kMaxPinnedSecrets, kMaxCharacters)),
      m_own(std::make_unique<RecentValues>(kMaxOwnSecrets, kMaxCharacters)),
      m_learned(std::make_unique<RecentValues>(kMaxLearnedSecrets, kMaxCharacters)) {}

SecretMasker::~SecretMasker() = default;

void SecretMasker::keep(RecentValues& kind, const QString& value) {
    if (value.size() < kMinSecretLength || value.size() > kMaxSecretLength) return;
    const auto dropped = [this](const QString& gone) {
        const auto found = m_matched.find(matchedText(gone));
        if (found != m_matched.end() && --*found == 0) m_matched.erase(found);
    };
    if (!kind.add(value, ++m_seq, dropped)) return;
    ++m_matched[matchedText(value)];
    m_recentStale = true;
}

void SecretMasker::addSecret(const QString& value) {
    keep(*m_own, value);
}

void SecretMasker::pinSecret(const QString& value) {
    keep(*m_pinned, value);
}

void SecretMasker::learnSecret(const QString& value) {
    keep(*m_learned, value);
}

void SecretMasker::addCredential(const QString& key, const QString& value) {
    if (value.isEmpty() || value.size() > kMaxSecretLength) return;
    addSecret(value);
    const QString name = credentialName(key);
    if (name.isEmpty() || name.size() > kLongestCredentialName) return;
    m_credentials.removeIf(
        [&](const Credential& kept) { return kept.names.first() == name && kept.value == value; });
    m_credentials.append({credentialNames(name), value});
    while (m_credentials.size() > kMaxCredentials) m_credentials.removeFirst();
}

qsizetype SecretMasker::pinnedCount() const {
    return m_pinned->size();
}

qsizetype SecretMasker::ownCount() const {
    return m_own->size();
}

qsizetype SecretMasker::learnedCount() const {
    return m_learned->size();
}

void SecretMasker::updateMatchers() const {
    if (m_build && m_build->done.load(std::memory_order_acquire)) {
        m_matcher = std::move(m_build->matcher);
        m_matcherSeq = m_build->seq;
        m_build.reset();
        m_recentStale = true;
    }
    if (!m_recentStale) return;
    m_recentStale = false;
    // The values kept since the full matcher's were: few, unless a reply taught many at once.
    std::vector<QString> exact;
    std::vector<QString> anyCase;
    for (const RecentValues* kind : {m_pinned.get(), m_own.get(), m_learned.get()}) {
        for (auto it = kind->values().rbegin();
             it != kind->values().rend() && it->seq > m_matcherSeq; ++it) {
            (isCaseFreeIdentifier(it->value) ? anyCase : exact).push_back(matchedText(it->value));
        }
    }
    m_recent = exact.empty() && anyCase.empty() ? nullptr
                                                : std::make_unique<SecretMatcher>(exact, anyCase);
    if (m_build || !m_recent) return;
    // The full matcher is made again on the pool, off the thread that writes the log; until
    // it is done, this one and the small one find every value kept.
    exact.clear();
    anyCase.clear();
    for (auto it = m_matched.cbegin(); it != m_matched.cend(); ++it)
        (isCaseFreeIdentifier(it.key()) ? anyCase : exact).push_back(it.key());
    auto build = std::make_shared<MatcherBuild>();
    build->seq = m_seq;
    m_build = build;
    QThreadPool::globalInstance()->start(
        [build, exact = std::move(exact), anyCase = std::move(anyCase)] {
            build->matcher = std::make_shared<SecretMatcher>(exact, anyCase);
            build->done.store(true, std::memory_order_release);
        });
}

QString SecretMasker::maskKeptValues(const QString& text) const {
    updateMatchers();
    if (m_matched.isEmpty()) return text;
    std::vector<Span> found;
    if (m_recent)
        m_recent->find(
            text, [](const QString&) { return true; }, found);
    // The full matcher may hold values dropped since it was made: those are not masked.
    if (m_matcher)
        m_matcher->find(
            text, [this](const QString& value) { return m_matched.contains(value); }, found);
    if (found.empty()) return text;
    std::sort(found.begin(), found.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    std::vector<Span> spans;
    for (const Span& span : found) {
        if (!spans.empty() && span.start < spans.back().end)
            spans.back().end = std::max(spans.back().end, span.end);
        else
            spans.push_back(span);
    }
    QString masked;
    qsizetype copied = 0;
    for (const Span& span : spans) {
        masked += QStringView(text).sliced(copied, span.start - copied);
        masked += kMask;
        copied = span.end;
    }
    masked += QStringView(text).sliced(copied);
    return masked;
}

QString SecretMasker::maskCredentialsAfterKeys(const QString& text) const {
    if (m_credentials.isEmpty()) return text;
    return maskEachValue(text, [this](const QString& s, qsizetype from) {
        const qsizetype n = s.size();
        for (qsizetype at = from; at < n; ++at) {
            if (s[at] != u'=' && s[at] != u':') continue;
            // The name before the separator: blanks and a closing quote may stand between.
            qsizetype end = at;
            while (end > 0 && (s[end - 1] == u' ' || s[end - 1] == u'\t')) --end;
            if (end > 0 && (s[end - 1] == u'"' || s[end - 1] == u'\'')) --end;
            qsizetype start = end;
            while (start > 0 && end - start <= kLongestCredentialName &&
                   isNameCharacter(s[start - 1]))
                --start;
            if (start == end || end - start > kLongestCredentialName) continue;
            const QString name = credentialName(QStringView(s).sliced(start, end - start));
            qsizetype value = at + 1;
            while (value < n && (s[value] == u' ' || s[value] == u'\t')) ++value;
            if (value < n && (s[value] == u'"' || s[value] == u'\'')) ++value;
            qsizetype longest = 0;
            for (const Credential& credential : m_credentials) {
                if (!credential.names.contains(name)) continue;
                const qsizetype length = credential.value.size();
                if (length <= longest || value + length > n) continue;
                const Qt::CaseSensitivity sensitivity = isCaseFreeIdentifier(credential.value)
                                                            ? Qt::CaseInsensitive
                                                            : Qt::CaseSensitive;
                if (QStringView(s).sliced(value, length).compare(credential.value, sensitivity))
                    continue;
                if (value + length < n && continuesValue(s[value + length])) continue;
                longest = length;
            }
            if (longest > 0) return FoundValue{value, longest};
        }
        return FoundValue{};
    });
}

QString SecretMasker::mask(QString text) const {
    text = maskKeptValues(text);
    text = maskCredentialsAfterKeys(text);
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
