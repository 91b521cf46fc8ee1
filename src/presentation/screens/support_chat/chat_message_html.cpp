#include "presentation/screens/support_chat/chat_message_html.h"

#include <array>
#include <optional>
#include <vector>

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// Appends `text` escaped for rich text, with no copy of its own.
void appendEscaped(QString& html, QStringView text) {
    for (const QChar c : text) {
        if (c == u'<')
            html += QLatin1String("&lt;");
        else if (c == u'>')
            html += QLatin1String("&gt;");
        else if (c == u'&')
            html += QLatin1String("&amp;");
        else if (c == u'"')
            html += QLatin1String("&quot;");
        else
            html += c;
    }
}

QString escaped(QStringView text) {
    QString html;
    appendEscaped(html, text);
    return html;
}

// ---------- operator Markdown, inline ----------
//
// Operator text comes from outside, so its Markdown is read in time linear in its length and to a
// bounded depth: each nesting level (a link's label, an emphasised span) reads its own stretch in
// two passes, and a message nested deeper than kMaxInlineDepth shows as plain text instead.

constexpr int kMaxInlineDepth = 16;

bool isPunctuation(QChar c) {
    return c.isPunct() || c.isSymbol();
}

bool isDelimiter(QChar c) {
    return c == u'*' || c == u'_' || c == u'~';
}

// Where a span closed by `count` characters `c` may close: one list per delimiter and count.
int closerKind(QChar c, qsizetype count) {
    const int base = c == u'*' ? 0 : (c == u'_' ? 2 : 4);
    return base + int(count) - 1;
}

// A construct one nesting level takes whole: an escaped character, a code span (or a run of
// backticks that opens none), a link or picture, an address in angle brackets or a bare address.
struct Atom {
    qsizetype start = 0;
    qsizetype end = 0;  // one past its last character
    QString html;       // what it shows, unless it is a link
    // A link's label, read as Markdown of its own, and its target.
    qsizetype labelBegin = -1;
    qsizetype labelEnd = -1;
    QString target;
};

class InlineReader {
public:
    InlineReader(QStringView text, const QColor& linkColor) : m_text(text), m_linkColor(linkColor) {
        const qsizetype n = text.size();
        // The "]" that closes each "[" (a backslash hides the character after it), and the next
        // ")", ">" and "<" from each position: a search that fails is never repeated.
        m_closingBracket.assign(size_t(n), -1);
        std::vector<qsizetype> open;
        for (qsizetype j = 0; j < n; ++j) {
            if (text[j] == u'\\') {
                ++j;
            } else if (text[j] == u'[') {
                open.push_back(j);
            } else if (text[j] == u']' && !open.empty()) {
                m_closingBracket[size_t(open.back())] = j;
                open.pop_back();
            }
        }
        m_nextParen.assign(size_t(n) + 1, n);
        m_nextGreater.assign(size_t(n) + 1, n);
        m_nextLess.assign(size_t(n) + 1, n);
        for (qsizetype j = n - 1; j >= 0; --j) {
            const size_t k = size_t(j);
            m_nextParen[k] = text[j] == u')' ? j : m_nextParen[k + 1];
            m_nextGreater[k] = text[j] == u'>' ? j : m_nextGreater[k + 1];
            m_nextLess[k] = text[j] == u'<' ? j : m_nextLess[k + 1];
        }
    }

    // The whole text as rich text; empty when it nests too deep (tooDeep()).
    QString html() { return read(0, m_text.size(), 0); }
    bool tooDeep() const { return m_tooDeep; }

private:
    QString read(qsizetype begin, qsizetype end, int depth);
    std::optional<Atom> atomAt(qsizetype i, qsizetype begin, qsizetype end) const;
    std::optional<Atom> linkAt(qsizetype at, qsizetype end, bool isImage) const;
    qsizetype bareLinkLength(qsizetype at, qsizetype end) const;
    bool closesAt(qsizetype j, QChar c, qsizetype count, qsizetype end) const;

    QStringView m_text;
    QColor m_linkColor;
    std::vector<qsizetype> m_closingBracket;
    std::vector<qsizetype> m_nextParen;
    std::vector<qsizetype> m_nextGreater;
    std::vector<qsizetype> m_nextLess;
    bool m_tooDeep = false;
};

// `[label](target)` starting at `at`, within the stretch ending at `end`.
std::optional<Atom> InlineReader::linkAt(qsizetype at, qsizetype end, bool isImage) const {
    const qsizetype open = at + (isImage ? 1 : 0);
    if (open >= end || m_text[open] != u'[') return std::nullopt;
    const qsizetype close = m_closingBracket[size_t(open)];
    if (close < 0 || close + 1 >= end || m_text[close + 1] != u'(') return std::nullopt;
    const qsizetype paren = m_nextParen[size_t(close + 2)];
    if (paren >= end) return std::nullopt;
    QString target = m_text.sliced(close + 2, paren - close - 2).trimmed().toString();
    // A title after the address is not shown.
    const qsizetype blank = target.indexOf(u' ');
    if (blank > 0) target.truncate(blank);
    if (target.startsWith(u'<') && target.endsWith(u'>')) target = target.mid(1, target.size() - 2);
    Atom atom{at, paren + 1};
    if (isImage) {
        // Pictures are never fetched from a message: their label shows.
        atom.html = escaped(m_text.sliced(open + 1, close - open - 1));
    } else {
        atom.labelBegin = open + 1;
        atom.labelEnd = close;
        atom.target = target;
    }
    return atom;
}

// The length of the address ("http://..." up to a blank, without sentence punctuation after
// it) starting at `at`, or 0.
qsizetype InlineReader::bareLinkLength(qsizetype at, qsizetype end) const {
    const QStringView rest = m_text.sliced(at, end - at);
    qsizetype k = 0;
    if (rest.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        k = 7;
    else if (rest.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        k = 8;
    else
        return 0;
    qsizetype length = k;
    while (length < rest.size() && !rest[length].isSpace()) ++length;
    if (length == k) return 0;
    while (length > 0 && QStringLiteral(".,;:!?)'\"*_").contains(rest[length - 1])) --length;
    return length;
}

std::optional<Atom> InlineReader::atomAt(qsizetype i, qsizetype begin, qsizetype end) const {
    const QChar c = m_text[i];
    if (c == u'\\' && i + 1 < end && isPunctuation(m_text[i + 1]))
        return Atom{i, i + 2, escaped(m_text.sliced(i + 1, 1))};
    if (c == u'!' || c == u'[') {
        if (std::optional<Atom> link = linkAt(i, end, c == u'!')) return link;
    }
    if (c == u'<') {
        const qsizetype close = m_nextGreater[size_t(i)];
        // An address holds no "<": each ">" ends at most one candidate, read once.
        if (close < end && m_nextLess[size_t(i + 1)] > close) {
            const QString target = m_text.sliced(i + 1, close - i - 1).toString();
            if (!target.contains(u' ') && ChatMessageHtml::isWebLink(target))
                return Atom{i, close + 1,
                            ChatMessageHtml::anchor(target, escaped(target), m_linkColor)};
        }
    }
    if ((c == u'h' || c == u'H') && (i == begin || !m_text[i - 1].isLetterOrNumber())) {
        if (const qsizetype length = bareLinkLength(i, end)) {
            const QString target = m_text.sliced(i, length).toString();
            return Atom{i, i + length,
                        ChatMessageHtml::anchor(target, escaped(target), m_linkColor)};
        }
    }
    return std::nullopt;
}

// Whether `count` characters `c` at `j` may close a span: the run must follow a non-blank
// character, a single delimiter does not close on a double one, nor a double on a longer run.
bool InlineReader::closesAt(qsizetype j, QChar c, qsizetype count, qsizetype end) const {
    if (j + count > end) return false;
    for (qsizetype k = 0; k < count; ++k)
        if (m_text[j + k] != c) return false;
    const bool longer = j + count < end && m_text[j + count] == c;
    if (count == 1 && (longer || m_text[j - 1] == c)) return false;
    if (count == 2 && longer) return false;
    if (m_text[j - 1].isSpace()) return false;
    // Underscores inside a word are letters, not emphasis.
    if (c == u'_' && j + count < end && m_text[j + count].isLetterOrNumber()) return false;
    return true;
}

QString InlineReader::read(qsizetype begin, qsizetype end, int depth) {
    if (depth > kMaxInlineDepth) {
        m_tooDeep = true;
        return {};
    }
    // First pass: the constructs taken whole, and the delimiters outside them that may close a
    // span. A code span closes on the next run of as many backticks.
    QHash<qsizetype, std::vector<qsizetype>> backtickRuns;  // run length -> starts, in order
    for (qsizetype k = begin; k < end;) {
        if (m_text[k] != u'`') {
            ++k;
            continue;
        }
        const qsizetype start = k;
        while (k < end && m_text[k] == u'`') ++k;
        backtickRuns[k - start].push_back(start);
    }
    QHash<qsizetype, size_t> backtickCursor;
    std::vector<Atom> atoms;
    std::array<std::vector<qsizetype>, 6> closers;
    for (qsizetype i = begin; i < end;) {
        const QChar c = m_text[i];
        if (c == u'`') {
            qsizetype run = 0;
            while (i + run < end && m_text[i + run] == u'`') ++run;
            const std::vector<qsizetype>& starts = backtickRuns[run];
            size_t& cursor = backtickCursor[run];
            while (cursor < starts.size() && starts[cursor] <= i) ++cursor;
            if (cursor < starts.size()) {
                const qsizetype close = starts[cursor];
                atoms.push_back(
                    Atom{i, close + run,
                         QStringLiteral("<code style=\"font-family:monospace\">") +
                             escaped(m_text.sliced(i + run, close - i - run).trimmed()) +
                             QStringLiteral("</code>")});
            } else {
                atoms.push_back(Atom{i, i + run, escaped(m_text.sliced(i, run))});
            }
            i = atoms.back().end;
            continue;
        }
        if (std::optional<Atom> atom = atomAt(i, begin, end)) {
            i = atom->end;
            atoms.push_back(std::move(*atom));
            continue;
        }
        if (isDelimiter(c)) {
            const qsizetype start = i;
            while (i < end && m_text[i] == c) ++i;
            for (qsizetype j = qMax(start, begin + 1); j < i; ++j)
                for (qsizetype count = 1; count <= 2; ++count)
                    if (closesAt(j, c, count, end))
                        closers[size_t(closerKind(c, count))].push_back(j);
            continue;
        }
        ++i;
    }

    // Second pass: the text as rich text, spans read one level deeper.
    QString html;
    size_t nextAtom = 0;
    std::array<size_t, 6> closerCursor{};
    qsizetype i = begin;
    while (i < end) {
        while (nextAtom < atoms.size() && atoms[nextAtom].start < i) ++nextAtom;
        if (nextAtom < atoms.size() && atoms[nextAtom].start == i) {
            const Atom& atom = atoms[nextAtom];
            if (atom.labelBegin >= 0) {
                const QString inner = read(atom.labelBegin, atom.labelEnd, depth + 1);
                if (m_tooDeep) return {};
                // Only web links are offered.
                html += ChatMessageHtml::isWebLink(atom.target)
                            ? ChatMessageHtml::anchor(atom.target, inner, m_linkColor)
                            : inner;
            } else {
                html += atom.html;
            }
            i = atom.end;
            continue;
        }
        const QChar c = m_text[i];
        if (c == u'\n') {
            html += QStringLiteral("<br/>");
            ++i;
            continue;
        }
        if (isDelimiter(c)) {
            qsizetype run = 0;
            while (i + run < end && m_text[i + run] == c) ++run;
            const bool opens = i + run < end && !m_text[i + run].isSpace() &&
                               !(c == u'_' && i > begin && m_text[i - 1].isLetterOrNumber());
            const qsizetype count = c == u'~' ? 2 : qMin<qsizetype>(run, 2);
            if (opens && (c != u'~' || run == 2)) {
                const size_t kind = size_t(closerKind(c, count));
                const std::vector<qsizetype>& list = closers[kind];
                size_t& cursor = closerCursor[kind];
                while (cursor < list.size() && list[cursor] < i + count) ++cursor;
                if (cursor < list.size() && list[cursor] > i + count) {
                    const qsizetype close = list[cursor];
                    const QString inner = read(i + count, close, depth + 1);
                    if (m_tooDeep) return {};
                    if (c == u'~')
                        html += QStringLiteral("<s>") + inner + QStringLiteral("</s>");
                    else if (count == 2)
                        html += QStringLiteral("<span style=\"font-weight:700\">") + inner +
                                QStringLiteral("</span>");
                    else
                        html += QStringLiteral("<i>") + inner + QStringLiteral("</i>");
                    i = close + count;
                    continue;
                }
            }
            appendEscaped(html, m_text.sliced(i, run));
            i += run;
            continue;
        }
        appendEscaped(html, m_text.sliced(i, 1));
        ++i;
    }
    return html;
}

// ---------- operator Markdown, blocks ----------

struct Block {
    enum Kind { Paragraph, Heading, Bullet, Numbered, Quote, Rule, Code };
    Kind kind = Paragraph;
    int level = 0;      // heading level
    QString marker;     // a numbered item's number
    QStringList lines;  // the block's source lines
};

// Lines of one paragraph: soft breaks read as blanks, a line ending in two blanks or a
// backslash breaks the line.
QString joinedLines(const QStringList& lines) {
    QString joined;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        QString line = lines[k];
        const bool last = k + 1 == lines.size();
        bool hard = false;
        if (line.endsWith(QStringLiteral("  "))) {
            hard = true;
        } else if (line.endsWith(u'\\') && !line.endsWith(QStringLiteral("\\\\"))) {
            hard = true;
            line.chop(1);
        }
        joined += line.trimmed();
        if (!last) joined += hard ? u'\n' : u' ';
    }
    return joined;
}

// A heading's text without trailing blanks and without closing hashes that follow a blank.
QString headingTitle(QString title) {
    qsizetype end = title.size();
    while (end > 0 && title[end - 1].isSpace()) --end;
    qsizetype hashes = end;
    while (hashes > 0 && title[hashes - 1] == u'#') --hashes;
    qsizetype text = hashes;
    while (text > 0 && title[text - 1].isSpace()) --text;
    if (hashes < end && text < hashes) end = text;
    title.truncate(end);
    return title;
}

QList<Block> blocksOf(const QString& markdown) {
    // Greedy to the end of the line: trailing blanks are cut afterwards, so a long line of blanks
    // costs no backtracking.
    static const QRegularExpression heading(QStringLiteral("^ {0,3}(#{1,6})(?:\\s+(.*))?$"));
    static const QRegularExpression bullet(QStringLiteral("^ {0,3}[-*+]\\s+(.*)$"));
    static const QRegularExpression numbered(QStringLiteral("^ {0,3}(\\d{1,9})[.)]\\s+(.*)$"));
    static const QRegularExpression rule(QStringLiteral("^ {0,3}([-*_])(?:\\s*\\1){2,}\\s*$"));
    static const QRegularExpression quote(QStringLiteral("^ {0,3}>\\s?(.*)$"));
    static const QRegularExpression fence(QStringLiteral("^ {0,3}(```|~~~)"));

    QList<Block> blocks;
    const QStringList lines =
        QString(markdown).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    bool paragraphOpen = false;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines[k];
        QRegularExpressionMatch m;
        if ((m = fence.match(line)).hasMatch()) {
            Block code{Block::Code};
            const QString closing = m.captured(1);
            for (++k; k < lines.size() && !lines[k].trimmed().startsWith(closing); ++k)
                code.lines << lines[k];
            blocks << code;
            paragraphOpen = false;
        } else if (line.trimmed().isEmpty()) {
            paragraphOpen = false;
        } else if ((m = heading.match(line)).hasMatch()) {
            const QString title = headingTitle(m.captured(2));
            blocks << Block{Block::Heading, int(m.captured(1).size()), {}, {title}};
            paragraphOpen = false;
        } else if (rule.match(line).hasMatch()) {
            blocks << Block{Block::Rule};
            paragraphOpen = false;
        } else if ((m = bullet.match(line)).hasMatch()) {
            blocks << Block{Block::Bullet, 0, {}, {m.captured(1)}};
            paragraphOpen = true;
        } else if ((m = numbered.match(line)).hasMatch()) {
            blocks << Block{Block::Numbered, 0, m.captured(1), {m.captured(2)}};
            paragraphOpen = true;
        } else if ((m = quote.match(line)).hasMatch()) {
            if (paragraphOpen && blocks.last().kind == Block::Quote)
                blocks.last().lines << m.captured(1);
            else
                blocks << Block{Block::Quote, 0, {}, {m.captured(1)}};
            paragraphOpen = true;
        } else if (paragraphOpen) {
            // A following line continues the paragraph, list item or quote it belongs to.
            blocks.last().lines << line;
        } else {
            blocks << Block{Block::Paragraph, 0, {}, {line}};
            paragraphOpen = true;
        }
    }
    return blocks;
}

QString headingStyle(int level) {
    // Levels 1 to 3 have sizes of their own; deeper ones keep the text's size.
    static const int sizes[] = {24, 22, 20};
    const QString size =
        level <= 3 ? QStringLiteral("font-size:%1px; ").arg(sizes[level - 1]) : QString();
    return size + QStringLiteral("font-weight:600");
}

}  // namespace

QString ChatMessageHtml::plain(const QString& text) {
    QString shown =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toHtmlEscaped();
    shown.replace(u'\n', QStringLiteral("<br/>"));
    return QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap\">") +
           shown + QStringLiteral("</p>");
}

QString ChatMessageHtml::anchor(const QString& href, const QString& innerHtml,
                                const QColor& color) {
    return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
        .arg(href.toHtmlEscaped(), color.name(), innerHtml);
}

QString ChatMessageHtml::fromMarkdown(const QString& markdown, const QColor& linkColor) {
    bool tooDeep = false;
    const auto inlineHtml = [&tooDeep, &linkColor](const QString& text) {
        InlineReader reader(text, linkColor);
        QString html = reader.html();
        tooDeep = tooDeep || reader.tooDeep();
        return html;
    };
    QString html;
    bool first = true;
    for (const Block& block : blocksOf(markdown)) {
        // Blocks stand 8 apart, with no space above the first.
        const QString margins =
            QStringLiteral("margin-top:%1px; margin-bottom:0px").arg(first ? 0 : 8);
        first = false;
        switch (block.kind) {
            case Block::Heading:
                // The size goes on the text itself: a paragraph's size does not reach it.
                html +=
                    QStringLiteral("<p style=\"%1\"><span style=\"%2\">%3</span></p>")
                        .arg(margins, headingStyle(block.level), inlineHtml(block.lines.value(0)));
                break;
            case Block::Rule:
                html += QStringLiteral("<hr/>");
                break;
            case Block::Code:
                html += QStringLiteral("<pre style=\"%1; font-family:monospace\">%2</pre>")
                            .arg(margins, block.lines.join(u'\n').toHtmlEscaped());
                break;
            case Block::Bullet:
                html += QStringLiteral("<p style=\"%1; margin-left:16px\">\u2022 %2</p>")
                            .arg(margins, inlineHtml(joinedLines(block.lines)));
                break;
            case Block::Numbered:
                html += QStringLiteral("<p style=\"%1; margin-left:16px\">%2. %3</p>")
                            .arg(margins, block.marker, inlineHtml(joinedLines(block.lines)));
                break;
            case Block::Quote:
                html +=
                    QStringLiteral("<p style=\"%1; margin-left:16px; font-style:italic\">%2</p>")
                        .arg(margins, inlineHtml(joinedLines(block.lines)));
                break;
            case Block::Paragraph:
                html += QStringLiteral("<p style=\"%1\">%2</p>")
                            .arg(margins, inlineHtml(joinedLines(block.lines)));
                break;
        }
        // Nesting this deep is no message a person wrote: it shows as it came.
        if (tooDeep) return plain(markdown);
    }
    return html;
}

bool ChatMessageHtml::isWebLink(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}
