/*
 * Rewrites markup so that just a fixed set of elements remains, with one checked attribute each on
 * font and a. SafeMarkup::html walks the source once from left to right and appends to a new
 * string; what it does not recognise is either escaped as text or left out. The helpers above it
 * judge single pieces: attributes, colours, links and character references. Tags are handled one
 * at a time and pairs are not matched, so an element left open in the source is still open in the
 * result.
 */
#include "presentation/common_widgets/common/safe_markup.h"

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

// Elements kept as they are, without attributes (but the two below).
const QSet<QString>& keptElements() {
    // Names must be in lower case, as html() lowers a tag's name before the lookup. Adding a name
    // lets through the bare tag; an attribute needs its own branch in html().
    static const QSet<QString> kept{
        QStringLiteral("b"),    QStringLiteral("strong"), QStringLiteral("i"),
        QStringLiteral("em"),   QStringLiteral("u"),      QStringLiteral("s"),
        QStringLiteral("del"),  QStringLiteral("strike"), QStringLiteral("p"),
        QStringLiteral("div"),  QStringLiteral("br"),     QStringLiteral("h1"),
        QStringLiteral("h2"),   QStringLiteral("h3"),     QStringLiteral("h4"),
        QStringLiteral("h5"),   QStringLiteral("h6"),     QStringLiteral("ul"),
        QStringLiteral("ol"),   QStringLiteral("li"),     QStringLiteral("blockquote"),
        QStringLiteral("sub"),  QStringLiteral("sup"),    QStringLiteral("small"),
        QStringLiteral("big"),  QStringLiteral("code"),   QStringLiteral("pre"),
        QStringLiteral("font"), QStringLiteral("a"),
    };
    return kept;
}

// Elements whose content is not text for the reader either.
const QSet<QString>& droppedWithContent() {
    static const QSet<QString> dropped{QStringLiteral("script"), QStringLiteral("style"),
                                       QStringLiteral("head"), QStringLiteral("title"),
                                       QStringLiteral("template")};
    return dropped;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Attribute name -> value of one tag's inside (after its name, before its '>').
QHash<QString, QString> attributes(QStringView inside) {
    // Each round skips spaces and slashes, reads a name and then an optional value: color=red
    // size="3" gives color "red" and size "3". Values are returned as raw source text, so the
    // caller must check or escape them.
    QHash<QString, QString> found;
    qsizetype i = 0;
    const qsizetype n = inside.size();
    while (i < n) {
        while (i < n && (isSpace(inside[i]) || inside[i] == u'/')) ++i;
        const qsizetype nameStart = i;
        while (i < n && !isSpace(inside[i]) && inside[i] != u'=' && inside[i] != u'/') ++i;
        const QString name = inside.mid(nameStart, i - nameStart).toString().toLower();
        while (i < n && isSpace(inside[i])) ++i;
        QString value;
        if (i < n && inside[i] == u'=') {
            ++i;
            while (i < n && isSpace(inside[i])) ++i;
            if (i < n && (inside[i] == u'"' || inside[i] == u'\'')) {
                const QChar quote = inside[i++];
                const qsizetype valueStart = i;
                while (i < n && inside[i] != quote) ++i;
                // A quote that is never closed takes the rest of the tag as its value.
                value = inside.mid(valueStart, i - valueStart).toString();
                if (i < n) ++i;
            } else {
                // An unquoted value ends at a space and not at a slash, so a web address without
                // quotes stays whole.
                const qsizetype valueStart = i;
                while (i < n && !isSpace(inside[i])) ++i;
                value = inside.mid(valueStart, i - valueStart).toString();
            }
        }
        // The first of two attributes with the same name wins; one without a value is stored with
        // an empty text.
        if (!name.isEmpty() && !found.contains(name)) found.insert(name, value);
        if (i == nameStart) ++i;  // a stray character: never stand still
    }
    return found;
}

// A colour by name or in hex; anything else (a "url(...)", an expression) is dropped.
bool isPlainColour(const QString& value) {
    // "red" and "#ff0000" pass, "rgb(1,2,3)" does not. No quote or angle bracket can match, which
    // is why html() writes the colour without escaping it.
    static const QRegularExpression colour(QStringLiteral("^(#[0-9A-Fa-f]{3,8}|[A-Za-z]{1,20})$"));
    return colour.match(value.trimmed()).hasMatch();
}

bool isWebLink(const QString& value) {
    // QUrl gives the scheme in lower case, so "HTTPS" passes too. Relative addresses and other
    // schemes, such as mailto, are refused.
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

// The length of a character reference starting at `at` ("&amp;", "&#39;", "&#x27;"), or 0.
qsizetype entityLength(QStringView text, qsizetype at) {
    qsizetype i = at + 1;
    const qsizetype n = text.size();
    // Bounds the scan, so a long run of letters after "&" is not read to its end.
    const qsizetype limit = std::min(n, at + 12);
    if (i < n && text[i] == u'#') {
        ++i;
        const bool hex = i < n && (text[i] == u'x' || text[i] == u'X');
        if (hex) ++i;
        const qsizetype digitsStart = i;
        while (i < limit &&
               (isAsciiDigit(text[i]) || (hex && ((text[i] >= u'a' && text[i] <= u'f') ||
                                                  (text[i] >= u'A' && text[i] <= u'F')))))
            ++i;
        if (i == digitsStart) return 0;
    } else {
        const qsizetype nameStart = i;
        while (i < limit && isAsciiLetter(text[i])) ++i;
        if (i == nameStart) return 0;
    }
    // The semicolon is required: "&amp;" gives 5, while "&amp" followed by a space gives 0 and its
    // "&" is escaped.
    return i < n && text[i] == u';' ? i + 1 - at : 0;
}

}  // namespace

QString SafeMarkup::html(const QString& source) {
    const QStringView text(source);
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    // Once no '>' follows, no later '<' can open a tag: it is not looked for again.
    bool noTagEndAhead = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'&') {
            const qsizetype length = entityLength(text, i);
            if (length > 0) {
                out += text.mid(i, length);
                i += length;
            } else {
                out += QStringLiteral("&amp;");
                ++i;
            }
            continue;
        }
        if (c == u'>') {
            out += QStringLiteral("&gt;");
            ++i;
            continue;
        }
        if (c != u'<') {
            out += c;
            ++i;
            continue;
        }

        if (text.mid(i, 4) == u"<!--") {
            const qsizetype end = text.indexOf(u"-->", i + 4);
            // A comment that is never closed swallows the rest of the source.
            i = end < 0 ? n : end + 3;
            continue;
        }
        // The tag ends at the first ">", even one inside a quoted value; what follows is read as
        // text.
        const qsizetype tagEnd = noTagEndAhead ? -1 : text.indexOf(u'>', i + 1);
        const bool closing = i + 1 < n && text[i + 1] == u'/';
        const qsizetype nameStart = i + (closing ? 2 : 1);
        const bool declaration = i + 1 < n && (text[i + 1] == u'!' || text[i + 1] == u'?');
        // A "<" that opens no tag stays visible: "a < b" becomes "a &lt; b". Only this one
        // character is consumed, and the scan goes on right after it.
        if (tagEnd < 0 || (!declaration && (nameStart >= n || !isAsciiLetter(text[nameStart])))) {
            // Without the flag, a long source full of "<" and without ">" would be searched to its
            // end again for every "<".
            if (tagEnd < 0) noTagEndAhead = true;
            out += QStringLiteral("&lt;");
            ++i;
            continue;
        }
        if (declaration) {  // a doctype or processing instruction
            i = tagEnd + 1;
            continue;
        }
        qsizetype nameEnd = nameStart;
        // The name stops at the first character that is neither letter nor digit, so "<br/>" is
        // read as "br" and written as "<br>".
        while (nameEnd < tagEnd && (isAsciiLetter(text[nameEnd]) || isAsciiDigit(text[nameEnd])))
            ++nameEnd;
        const QString name = text.mid(nameStart, nameEnd - nameStart).toString().toLower();
        const QStringView inside = text.mid(nameEnd, tagEnd - nameEnd);
        i = tagEnd + 1;

        if (!closing && droppedWithContent().contains(name)) {
            const QString closer = QStringLiteral("</") + name;
            // The search starts behind the opening tag: "<style>p{}</style>Hi" leaves "Hi". If the
            // closing tag is not found, the rest of the source is dropped.
            const qsizetype end = text.indexOf(closer, i, Qt::CaseInsensitive);
            const qsizetype after = end < 0 ? -1 : text.indexOf(u'>', end);
            i = after < 0 ? n : after + 1;
            continue;
        }
        if (name == u"img" && !closing) {
            // The picture is replaced by its alternative text, escaped because it now stands as
            // ordinary text; without an alt nothing is written.
            out += attributes(inside).value(QStringLiteral("alt")).toHtmlEscaped();
            continue;
        }
        // Only the tag goes and its content is still read: "<span>Hi</span>" leaves "Hi".
        if (!keptElements().contains(name)) continue;
        if (closing) {
            out += QStringLiteral("</") + name + QLatin1Char('>');
            continue;
        }
        // The tag is built anew from its name and the source's attributes are not copied: <b
        // class="x"> becomes "<b>". A refused colour or link leaves the tag without that
        // attribute.
        out += QLatin1Char('<') + name;
        if (name == u"font") {
            const QString colour = attributes(inside).value(QStringLiteral("color"));
            if (isPlainColour(colour))
                out += QStringLiteral(" color=\"") + colour.trimmed() + QLatin1Char('"');
        } else if (name == u"a") {
            const QString href = attributes(inside).value(QStringLiteral("href"));
            if (isWebLink(href))
                out +=
                    QStringLiteral(" href=\"") + href.trimmed().toHtmlEscaped() + QLatin1Char('"');
        }
        out += QLatin1Char('>');
    }
    return out;
}

#include "moc_safe_markup.cpp"
