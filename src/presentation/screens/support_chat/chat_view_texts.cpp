#include "presentation/screens/support_chat/chat_view_texts.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include "core/utils/time/clock.h"

namespace {

constexpr qint64 kMinuteMs = 60000;
constexpr qsizetype kShortNameLimit = 15;
constexpr qsizetype kShortNameEnds = 5;

const QStringList kServiceFiles{QStringLiteral("app_logs.txt"),
                                QStringLiteral("speedtest_result.txt"),
                                QStringLiteral("config_check_result.txt")};

QString escaped(QStringView text) {
    return text.toString().toHtmlEscaped();
}

QString anchor(const QString& href, const QString& innerHtml) {
    return QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
        .arg(href.toHtmlEscaped(), ChatViewTexts::kLinkColor, innerHtml);
}

// ---------- operator Markdown, inline ----------

bool isPunctuation(QChar c) {
    return c.isPunct() || c.isSymbol();
}

// The index of the `count` delimiter characters `c` that close a span opened just before
// `from`, or -1: the closing run must follow a non-blank character.
qsizetype findClosing(QStringView text, qsizetype from, QChar c, qsizetype count) {
    for (qsizetype j = from + 1; j + count <= text.size(); ++j) {
        if (text[j] == u'\\') {
            ++j;
            continue;
        }
        if (text[j] == u'`') {
            // Code spans hide their delimiters.
            qsizetype run = 0;
            while (j + run < text.size() && text[j + run] == u'`') ++run;
            const qsizetype end = text.indexOf(QString(run, u'`'), j + run);
            if (end > 0) j = end + run - 1;
            continue;
        }
        bool match = true;
        for (qsizetype k = 0; k < count; ++k)
            if (text[j + k] != c) match = false;
        if (!match) continue;
        // A single delimiter does not close on a double one, nor a double on a longer run.
        const bool longer = j + count < text.size() && text[j + count] == c;
        if (count == 1 && (longer || text[j - 1] == c)) {
            while (j + 1 < text.size() && text[j + 1] == c) ++j;
            continue;
        }
        if (count == 2 && longer) continue;
        if (text[j - 1].isSpace()) continue;
        // Underscores inside a word are letters, not emphasis.
        if (c == u'_' && j + count < text.size() && text[j + count].isLetterOrNumber()) continue;
        return j;
    }
    return -1;
}

const QRegularExpression& bareLinkPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^https?://\\S+"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

QString inlineHtml(QStringView text);

// `[label](target)` starting at `at`; the length it takes, or 0 when it is none.
qsizetype linkAt(QStringView text, qsizetype at, bool isImage, QString* html) {
    const qsizetype open = at + (isImage ? 1 : 0);
    if (open >= text.size() || text[open] != u'[') return 0;
    int depth = 0;
    qsizetype close = -1;
    for (qsizetype j = open; j < text.size(); ++j) {
        if (text[j] == u'\\') {
            ++j;
        } else if (text[j] == u'[') {
            ++depth;
        } else if (text[j] == u']' && --depth == 0) {
            close = j;
            break;
        }
    }
    if (close < 0 || close + 1 >= text.size() || text[close + 1] != u'(') return 0;
    const qsizetype end = text.indexOf(u')', close + 2);
    if (end < 0) return 0;
    const QStringView label = text.sliced(open + 1, close - open - 1);
    QString target = text.sliced(close + 2, end - close - 2).trimmed().toString();
    // A title after the address is not shown.
    const qsizetype blank = target.indexOf(u' ');
    if (blank > 0) target.truncate(blank);
    if (target.startsWith(u'<') && target.endsWith(u'>')) target = target.mid(1, target.size() - 2);
    const QString inner = isImage ? escaped(label) : inlineHtml(label);
    // Pictures are never fetched from a message, and only web links are offered.
    *html = !isImage && ChatViewTexts::isWebLink(target) ? anchor(target, inner) : inner;
    return end + 1 - at;
}

QString inlineHtml(QStringView text) {
    QString html;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\n') {
            html += QStringLiteral("<br/>");
            ++i;
            continue;
        }
        if (c == u'\\' && i + 1 < text.size() && isPunctuation(text[i + 1])) {
            html += escaped(text.sliced(i + 1, 1));
            i += 2;
            continue;
        }
        if (c == u'`') {
            qsizetype run = 0;
            while (i + run < text.size() && text[i + run] == u'`') ++run;
            const qsizetype end = text.indexOf(QString(run, u'`'), i + run);
            if (end > 0) {
                html += QStringLiteral("<code style=\"font-family:monospace\">") +
                        escaped(text.sliced(i + run, end - i - run).trimmed()) +
                        QStringLiteral("</code>");
                i = end + run;
                continue;
            }
            html += escaped(text.sliced(i, run));
            i += run;
            continue;
        }
        if (c == u'!' || c == u'[') {
            QString link;
            if (const qsizetype taken = linkAt(text, i, c == u'!', &link)) {
                html += link;
                i += taken;
                continue;
            }
        }
        if (c == u'<') {
            const qsizetype end = text.indexOf(u'>', i);
            if (end > i) {
                const QString target = text.sliced(i + 1, end - i - 1).toString();
                if (ChatViewTexts::isWebLink(target) && !target.contains(u' ')) {
                    html += anchor(target, escaped(target));
                    i = end + 1;
                    continue;
                }
            }
        }
        if ((c == u'h' || c == u'H') && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            const QRegularExpressionMatch match =
                bareLinkPattern().match(text.sliced(i), 0, QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption);
            if (match.hasMatch()) {
                QString target = match.captured(0);
                // Sentence punctuation after an address is not part of it.
                while (!target.isEmpty() && QStringLiteral(".,;:!?)'\"*_").contains(target.back()))
                    target.chop(1);
                html += anchor(target, escaped(target));
                i += target.size();
                continue;
            }
        }
        if (c == u'*' || c == u'_' || c == u'~') {
            qsizetype run = 0;
            while (i + run < text.size() && text[i + run] == c) ++run;
            const bool opens = i + run < text.size() && !text[i + run].isSpace() &&
                               !(c == u'_' && i > 0 && text[i - 1].isLetterOrNumber());
            const qsizetype count = c == u'~' ? 2 : qMin<qsizetype>(run, 2);
            if (opens && (c != u'~' || run == 2)) {
                const qsizetype close = findClosing(text, i + count - 1, c, count);
                if (close > i + count) {
                    const QString inner = inlineHtml(text.sliced(i + count, close - i - count));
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
            html += escaped(text.sliced(i, run));
            i += run;
            continue;
        }
        html += escaped(text.sliced(i, 1));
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

QList<Block> blocksOf(const QString& markdown) {
    static const QRegularExpression heading(QStringLiteral("^ {0,3}(#{1,6})(?:\\s+(.*?))?\\s*$"));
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
            QString title = m.captured(2);
            static const QRegularExpression closingHashes(QStringLiteral("\\s+#+$"));
            title.remove(closingHashes);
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

QString ChatViewTexts::userMessageHtml(const QString& text) {
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    const QVariantList pieces = splitLinks(text);
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const QVariantMap piece = pieces[k].toMap();
        const QString part = piece.value(QStringLiteral("text")).toString();
        QString shown = part.toHtmlEscaped();
        shown.replace(u'\n', QStringLiteral("<br/>"));
        html += piece.value(QStringLiteral("isLink")).toBool() ? anchor(QString::number(k), shown)
                                                               : shown;
    }
    return html + QStringLiteral("</span>");
}

QString ChatViewTexts::operatorMessageHtml(const QString& markdown) {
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
    }
    return html;
}

bool ChatViewTexts::isWebLink(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}
