#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QtQml/qqmlregistration.h>

// What the support chat's views show of a message: the time line, the shortened attachment
// name, the user's text cut into plain and link pieces, the operator's Markdown as rich text
// (read by ChatMessageHtml) within a size limit, and which addresses a tap may open.
//     ChatViewTexts.formattedTime(message.timeMs, "en")   // "Now" or "2025.03.07, 14:05"
//     ChatViewTexts.shownFileName("screenshot_01.png")    // "scree...1.png"
class ChatViewTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int piecesAtOnce READ piecesAtOnce CONSTANT)

public:
    // The links' colour when a view gives none (the dark theme's).
    static inline const QColor kLinkColor = QColor(0x03, 0xa9, 0xf4);

    // The links' colour in the dark or the light theme: readable on the page and on the user's
    // bubble (the focus colour) alike.
    Q_INVOKABLE static QColor linkColor(bool isDark);

    using QObject::QObject;

    // "Now" / "Сейчас" within the minute of `nowMs`; otherwise the local date and time in the
    // pattern of `languageCode` ("en" year first, "ru" and every other code day first).
    static QString formattedTime(qint64 timeMs, qint64 nowMs, const QString& languageCode);
    // The same against the app's clock.
    Q_INVOKABLE QString formattedTime(double timeMs, const QString& languageCode) const;

    // Up to 15 characters whole; a longer name as its first 5, "..." and its last 5.
    Q_INVOKABLE static QString shownFileName(const QString& fileName);
    // Files the app sends itself (logs and check results) are never previewed as pictures.
    Q_INVOKABLE static bool canPreviewFile(const QString& fileName);

    // The text in pieces, in order: {text, isLink}; each "http(s)://" run up to the next
    // whitespace is a link piece, the rest plain. A text without a link is one plain piece.
    Q_INVOKABLE static QVariantList splitLinks(const QString& text);
    // The pieces as rich text, links in `linkColor`; a link's anchor is its piece's index in
    // splitLinks(). A text whose rich text would pass kMaxMessageHtml shows as plain text,
    // without links.
    Q_INVOKABLE static QString userMessageHtml(const QString& text,
                                               const QColor& linkColor = kLinkColor);

    // The most rich text one message may expand to. The view lays a message out at once when it
    // is created, and styled text costs far more to lay out than its length says (60,000
    // characters of markers held the window for many seconds); a message past it shows as
    // plain text. Support messages are a few hundred characters.
    static constexpr qsizetype kMaxMessageHtml = 20000;

    // Operator text: its Markdown read by ChatMessageHtml::fromMarkdown, links in `linkColor`. A
    // text longer than kMaxMessageHtml, or whose rich text would be, shows as plain text.
    Q_INVOKABLE static QString operatorMessageHtml(const QString& markdown,
                                                   const QColor& linkColor = kLinkColor);

    // A text longer than kMaxMessageHtml shows as plain text in pieces of at most kPieceLength
    // characters, kPiecesAtOnce at a time: laying out one long run costs the window far more
    // than its length says (a megabyte held it for over a minute), a piece a bounded share.
    static constexpr qsizetype kPieceLength = 5000;
    static constexpr int kPiecesAtOnce = 4;
    // Length is not the whole cost. The first time the window draws a character it renders its
    // glyph, which for an ideograph costs as much as laying out a hundred Latin letters (5,000
    // ideographs never drawn before held it for seconds); and marks stacked on a letter cost
    // several times a letter each. A piece therefore also ends once it holds kPieceGlyphs
    // characters that earlier pieces of the text do not (letters, digits and signs of ASCII
    // aside: the window has drawn them already), or kPieceMarks combining marks.
    static constexpr int kPieceGlyphs = 150;
    static constexpr int kPieceMarks = 1000;
    // Scripts whose letters are joined or reordered as they are laid out (Arabic, Hebrew, the
    // Indic and South-East Asian scripts) cost several times a Latin letter as rich text: 20,000
    // Arabic characters held the window for half a second. A text holding more than
    // kMaxShapedRichText of them shows in pieces.
    static constexpr int kMaxShapedRichText = 4000;
    int piecesAtOnce() const { return kPiecesAtOnce; }
    // Whether the text shows in pieces rather than whole as rich text: it is longer than
    // kMaxMessageHtml, holds more new characters or marks than kPiecesAtOnce pieces may, or
    // more than kMaxShapedRichText characters of scripts that are shaped as they are laid out.
    Q_INVOKABLE static bool showsInPieces(const QString& text);
    // The pieces of such a text, each as escaped rich text with its line breaks. A piece ends at
    // the last line break, else the last blank, of its final fifth when there is one, else
    // before the marks that close it; never inside a surrogate pair; together they hold the
    // whole text.
    Q_INVOKABLE static QStringList plainPieces(const QString& text);

    // Only web pages leave the chat: an http or https address with a host.
    Q_INVOKABLE static bool isWebLink(const QString& address);
};
