#include "presentation/screens/support_chat/chat_view_texts.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>

#include "core/utils/time/clock.h"
#include "presentation/screens/support_chat/chat_message_html.h"

namespace {

constexpr qint64 kMinuteMs = 60000;
constexpr qsizetype kShortNameLimit = 15;
constexpr qsizetype kShortNameEnds = 5;

const QStringList kServiceFiles{QStringLiteral("app_logs.txt"),
                                QStringLiteral("speedtest_result.txt"),
                                QStringLiteral("config_check_result.txt")};

}  // namespace

QString ChatViewTexts::formattedTime(qint64 timeMs, qint64 nowMs, const QString& languageCode) {
    const bool russian = languageCode == u"ru";
    if (timeMs / kMinuteMs == nowMs / kMinuteMs)
        return russian ? QStringLiteral("Сейчас") : QStringLiteral("Now");
    const bool english = languageCode == u"en";
    const QLocale locale(english ? QLocale::English : QLocale::Russian);
    return locale.toString(
        QDateTime::fromMSecsSinceEpoch(timeMs),
        english ? QStringLiteral("yyyy.MM.dd, HH:mm") : QStringLiteral("dd.MM.yyyy, HH:mm"));
}

QString ChatViewTexts::formattedTime(double timeMs, const QString& languageCode) const {
    return formattedTime(static_cast<qint64>(timeMs), Clock::instance().nowMs(), languageCode);
}

QString ChatViewTexts::shownFileName(const QString& fileName) {
    // Characters, not UTF-16 units: a name is never cut inside a surrogate pair.
    const QList<uint> chars = fileName.toUcs4();
    if (chars.size() <= kShortNameLimit) return fileName;
    const QList<uint> head = chars.first(kShortNameEnds);
    const QList<uint> tail = chars.last(kShortNameEnds);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(head.constData()), head.size()) +
           QStringLiteral("...") +
           QString::fromUcs4(reinterpret_cast<const char32_t*>(tail.constData()), tail.size());
}

bool ChatViewTexts::canPreviewFile(const QString& fileName) {
    return !kServiceFiles.contains(fileName);
}

QVariantList ChatViewTexts::splitLinks(const QString& text) {
    // Unicode-aware: a non-breaking or other Unicode blank ends an address too.
    static const QRegularExpression pattern(
        QStringLiteral("(https?://\\S+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QVariantList pieces;
    const auto piece = [&pieces](const QString& part, bool isLink) {
        pieces.append(
            QVariantMap{{QStringLiteral("text"), part}, {QStringLiteral("isLink"), isLink}});
    };
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() > from)
            piece(text.mid(from, match.capturedStart() - from), false);
        piece(match.captured(0), true);
        from = match.capturedEnd();
    }
    if (from < text.size() || pieces.isEmpty()) piece(text.mid(from), false);
    return pieces;
}

QColor ChatViewTexts::linkColor(bool isDark) {
    // The light blue of the dark theme reads at 1.5:1 on the light theme's grey bubble.
    return isDark ? kLinkColor : QColor(0x0d, 0x47, 0xa1);
}

QString ChatViewTexts::userMessageHtml(const QString& text, const QColor& linkColor) {
    if (text.size() > kMaxMessageHtml) return ChatMessageHtml::plain(text);
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    const QVariantList pieces = splitLinks(text);
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QVariantMap piece = pieces[k].toMap();
        const QString part = piece.value(QStringLiteral("text")).toString();
        QString shown = part.toHtmlEscaped();
        shown.replace(u'\n', QStringLiteral("<br/>"));
        html += piece.value(QStringLiteral("isLink")).toBool()
                    ? ChatMessageHtml::anchor(QString::number(k), shown, linkColor)
                    : shown;
    }
    html += QStringLiteral("</span>");
    return html.size() > kMaxMessageHtml ? ChatMessageHtml::plain(text) : html;
}

QString ChatViewTexts::operatorMessageHtml(const QString& markdown, const QColor& linkColor) {
    // A text past the limit is not read at all: no person writes support answers that long,
    // and plain text shows all of it.
    if (markdown.size() > kMaxMessageHtml) return ChatMessageHtml::plain(markdown);
    const QString html = ChatMessageHtml::fromMarkdown(markdown, linkColor);
    return html.size() > kMaxMessageHtml ? ChatMessageHtml::plain(markdown) : html;
}

namespace {

// Which characters a text has shown so far: one bit for each code point.
class CharSet {
public:
    bool contains(char32_t c) const { return m_bits[c / 64] >> (c % 64) & 1; }
    void insert(char32_t c) { m_bits[c / 64] |= quint64(1) << (c % 64); }
    void remove(char32_t c) { m_bits[c / 64] &= ~(quint64(1) << (c % 64)); }

private:
    std::vector<quint64> m_bits = std::vector<quint64>(0x110000 / 64);
};

// The character at `at` and how many UTF-16 units it takes; a lone surrogate stands for itself.
std::pair<char32_t, qsizetype> charAt(const QString& text, qsizetype at) {
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(at + 1)), 2};
    return {c.unicode(), 1};
}

// Where a piece from `from` has to end at the latest: before `length` units, `glyphs` characters
// that `seen` does not hold (ASCII aside) or `marks` combining marks, whichever comes first;
// never inside a surrogate pair, and never empty. The new characters it meets on the way are
// added to `seen` and listed in `added`.
qsizetype pieceLimit(const QString& text, qsizetype from, CharSet& seen,
                     std::vector<char32_t>& added, qsizetype length, int glyphs, int marks) {
    int markCount = 0;
    qsizetype at = from;
    while (at < text.size()) {
        const auto [c, units] = charAt(text, at);
        if (at + units - from > length) break;
        const bool isNew = c >= 0x80 && !seen.contains(c);
        const bool isMark = QChar::isMark(c);
        if (at > from &&
            ((isNew && qsizetype(added.size()) == glyphs) || (isMark && markCount == marks)))
            break;
        if (isNew) {
            seen.insert(c);
            added.push_back(c);
        }
        markCount += isMark;
        at += units;
    }
    return at;
}

// Whether a character belongs to a script that is shaped as it is laid out: anything but the
// alphabets that map a character to a glyph, and the ideographs and syllables, which the glyph
// count above bounds.
bool isShaped(char32_t c) {
    switch (QChar::script(c)) {
        case QChar::Script_Common:
        case QChar::Script_Inherited:
        case QChar::Script_Unknown:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Armenian:
        case QChar::Script_Georgian:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Hangul:
        case QChar::Script_Bopomofo:
            return false;
        default:
            return true;
    }
}

}  // namespace

bool ChatViewTexts::showsInPieces(const QString& text) {
    constexpr int kGlyphs = kPieceGlyphs * kPiecesAtOnce;
    constexpr int kMarks = kPieceMarks * kPiecesAtOnce;
    if (text.size() > kMaxMessageHtml) return true;
    if (text.size() <= std::min({kGlyphs, kMarks, kMaxShapedRichText})) return false;
    int shaped = 0;
    for (qsizetype at = 0; at < text.size();) {
        const auto [c, units] = charAt(text, at);
        if (c >= 0x80 && isShaped(c) && ++shaped > kMaxShapedRichText) return true;
        at += units;
    }
    CharSet seen;
    std::vector<char32_t> added;
    return pieceLimit(text, 0, seen, added, kMaxMessageHtml, kGlyphs, kMarks) < text.size();
}

QStringList ChatViewTexts::plainPieces(const QString& text) {
    QStringList pieces;
    CharSet seen;  // the characters of the pieces before
    std::vector<char32_t> added;
    qsizetype from = 0;
    while (from < text.size()) {
        added.clear();
        qsizetype end =
            pieceLimit(text, from, seen, added, kPieceLength, kPieceGlyphs, kPieceMarks);
        if (end < text.size()) {
            const qsizetype earliest = end - (end - from) / 5;
            qsizetype cut = end - 1;
            while (cut >= earliest && text.at(cut) != u'\n') --cut;
            if (cut < earliest) {
                cut = end - 1;
                while (cut >= earliest && !text.at(cut).isSpace()) --cut;
            }
            if (cut >= earliest) {
                end = cut + 1;
            } else {
                // Marks stay with the letter they sit on: the next piece starts at a letter
                // when one is near.
                const auto startsChar = [&text](qsizetype at) {
                    return !text.at(at).isLowSurrogate() && !QChar::isMark(charAt(text, at).first);
                };
                qsizetype start = end;
                while (start > earliest && !startsChar(start)) --start;
                if (startsChar(start)) end = start;
            }
        }
        // What the next piece finds new starts at the cut.
        if (end < text.size()) {
            for (const char32_t c : added) seen.remove(c);
            for (qsizetype at = from; at < end;) {
                const auto [c, units] = charAt(text, at);
                seen.insert(c);
                at += units;
            }
        }
        pieces << ChatMessageHtml::plain(text.mid(from, end - from));
        from = end;
    }
    return pieces;
}

bool ChatViewTexts::isWebLink(const QString& address) {
    return ChatMessageHtml::isWebLink(address);
}

#include "moc_chat_view_texts.cpp"
