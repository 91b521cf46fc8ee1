// What the support chat, DNS and FAQ views show, decided in C++: the chat's time line per
// language, shortened file names, link pieces of the user's text, the operator's Markdown and
// which addresses may be opened; the DNS entries' names and the settings row's subtitle.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <QVariantMap>

#include "data/models/dns_models.h"
#include "presentation/screens/dns/dns_entry_texts.h"
#include "presentation/screens/support_chat/chat_message_html.h"
#include "presentation/screens/support_chat/chat_view_texts.h"

namespace {

// A QDateTime built from a bare date and time is in the machine's local zone. The hours and
// minutes expected by the chat time cases therefore hold wherever the tests run, as long as the
// formatter reads local time too.
qint64 local(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)).toMSecsSinceEpoch();
}

// ---------- chat time ----------

TEST(ChatViewTextsTest, TimeReadsNowWithinTheSameMinuteAndTheDatePatternOfTheLanguageOtherwise) {
    // The reference moment sits in the middle of a minute so that cases fall on both sides of it.
    // 14:06:59.999 is 29.999 s later and still reads as now, while 14:05:59.999 is 30.001 s
    // earlier and is dated. The rule compares calendar minutes, not the distance between the two
    // times.
    const qint64 now = local(2025, 3, 7, 14, 6, 30);
    struct Case {
        // Milliseconds since the epoch. The reference time is passed next to it, so the results
        // don't depend on the clock of the machine.
        qint64 time;
        const char* language;
        const char* expected;
    };
    const Case cases[] = {
        {local(2025, 3, 7, 14, 6, 0), "en", "Now"},
        {local(2025, 3, 7, 14, 6, 59, 999), "ru", "Сейчас"},
        // One millisecond into the minute before is no longer "now".
        {local(2025, 3, 7, 14, 5, 59, 999), "en", "2025.03.07, 14:05"},
        {local(2025, 3, 7, 14, 5), "ru", "07.03.2025, 14:05"},
        // A language without a pattern of its own reads like Russian.
        {local(2024, 12, 31, 9, 1), "de", "31.12.2024, 09:01"},
        {local(2024, 12, 31, 23, 59), "en", "2024.12.31, 23:59"},
        // A message from the future (a skewed server clock) is dated too.
        {local(2025, 3, 7, 14, 8), "en", "2025.03.07, 14:08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatViewTexts::formattedTime(c.time, now, QString::fromLatin1(c.language)),
                  QString::fromUtf8(c.expected))
            << c.expected;
}

// ---------- attachments ----------

TEST(ChatViewTextsTest, LongFileNamesKeepTheirFirstAndLastFiveCharacters) {
    // Names are given in UTF-8 because some cases hold Cyrillic letters or characters that need
    // two UTF-16 units.
    struct Case {
        const char* name;
        const char* shown;
    };
    // Up to 15 characters a name stays whole. A longer one becomes its first five characters,
    // three dots and its last five, 13 in all. For "abcdefghijk.docx" the last five are ".docx",
    // whose own dot follows the three, which is why four dots are expected. An empty name stays
    // empty.
    const Case cases[] = {
        {"", ""},
        {"report.pdf", "report.pdf"},
        {"abcdefghij.docx", "abcdefghij.docx"},  // 15: whole
        {"abcdefghijk.docx", "abcde....docx"},   // 16: cut
        {"screenshot_of_error_2025.png", "scree...5.png"},
        // Characters, not UTF-16 units: 15 with a character outside the basic plane is whole,
        // and a cut never splits one.
        {"😀bcdefghij.docx", "😀bcdefghij.docx"},
        {"снимок_экрана_01.png", "снимо...1.png"},
        {"abcdefghijklm😀.png", "abcde...😀.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatViewTexts::shownFileName(QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.shown))
            << c.name;
}

// The names are matched whole and with their case. Another ending after a service file's name, or
// capitals in it, makes the file previewable again, and "notes.txt" shows that the .txt ending
// alone rules nothing out.
TEST(ChatViewTextsTest, OnlyTheAppsOwnServiceFilesAreNeverPreviewed) {
    for (const char* name : {"app_logs.txt", "speedtest_result.txt", "config_check_result.txt"})
        EXPECT_FALSE(ChatViewTexts::canPreviewFile(QString::fromLatin1(name))) << name;
    // The empty name belongs here too: it is not one of the service files, so it counts as
    // previewable.
    for (const char* name : {"photo.png", "app_logs.txt.png", "App_Logs.txt", "notes.txt", ""})
        EXPECT_TRUE(ChatViewTexts::canPreviewFile(QString::fromLatin1(name))) << name;
}

// ---------- user links ----------

QString describe(const QVariantList& pieces) {
    // Flattens the pieces into one string, links in square brackets and a bar between pieces, so
    // that a single comparison checks the text, kind, order and number of the pieces.
    QStringList parts;
    for (const QVariant& value : pieces) {
        const QVariantMap piece = value.toMap();
        // The outer parentheses let arg fill whichever pattern was chosen. Without them it would
        // bind to the second pattern alone, and a link would come out as a bare "[%1]".
        parts << (piece.value("isLink").toBool() ? QStringLiteral("[%1]") : QStringLiteral("%1"))
                     .arg(piece.value("text").toString());
    }
    return parts.join(u'|');
}

TEST(ChatViewTextsTest, UserTextSplitsIntoPlainAndLinkPiecesEndingAtTheFirstBlank) {
    struct Case {
        const char* text;
        const char* pieces;
    };
    const Case cases[] = {
        {"", ""},
        {"no links here", "no links here"},
        {"see https://a.test/x?y=1 please", "see |[https://a.test/x?y=1]| please"},
        {"http://a.test", "[http://a.test]"},
        {"HTTPS://A.TEST/Path, ok", "[HTTPS://A.TEST/Path,]| ok"},
        {"two http://a.test\nhttps://b.test end", "two |[http://a.test]|\n|[https://b.test]| end"},
        // A non-breaking space ends an address like any blank.
        {"x https://a.test\u00a0y", "x |[https://a.test]|\u00a0y"},
        // Nothing after the scheme, or another scheme, is no link.
        {"http:// alone", "http:// alone"},
        {"ftp://a.test mailto:x@y.test", "ftp://a.test mailto:x@y.test"},
        {"wordhttps://a.test", "word|[https://a.test]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(ChatViewTexts::splitLinks(QString::fromUtf8(c.text))),
                  QString::fromUtf8(c.pieces))
            << c.text;
}

// An anchor carries the index of its piece instead of the address. Here piece 0 is the plain text
// up to the blank, piece 1 the address and piece 2 the line break with "bye", so the href is "1".
// The numbering has to stay in step with what splitLinks returns.
TEST(ChatViewTextsTest, UserTextBecomesEscapedRichTextWhoseAnchorsNameTheirPieces) {
    // The "%1" in the message checks that user text is never taken for a format pattern: it must
    // come out unchanged.
    const QString html =
        ChatViewTexts::userMessageHtml(QStringLiteral("<b>%1 & https://a.test/?q=<x>&r=1\nbye"));
    EXPECT_TRUE(
        html.startsWith(QStringLiteral("<span style=\"white-space:pre-wrap\">&lt;b&gt;%1 "
                                       "&amp; <a href=\"1\"")))
        << html.toStdString();
    // The address is escaped where it is shown as well, so its "<x>" and "&" appear as text inside
    // the anchor, and the line break after it becomes a br tag.
    EXPECT_TRUE(html.contains(QStringLiteral(">https://a.test/?q=&lt;x&gt;&amp;r=1</a><br/>bye")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
}

// ---------- operator Markdown ----------

TEST(ChatViewTextsTest, OperatorMarkdownSubsetBecomesStyledRichText) {
    // Each case names a fragment that must occur, not the whole output, so the markup around it
    // may change freely. An input is listed twice where two separate fragments of its output
    // matter.
    struct Case {
        const char* markdown;
        const char* contains;
    };
    // Expected fragments that begin with ">" pin down that the text directly follows a tag, so no
    // marker was dropped or left in front of it. Markers that don't qualify stay as typed:
    // underscores within a word, stars with blanks on both sides, an unclosed "**", and a "#" with
    // no blank after it. List items come out as paragraphs with a written bullet or number, and
    // "2)" is shown as "2.".
    const Case cases[] = {
        {"# One", "<span style=\"font-size:24px; font-weight:600\">One</span></p>"},
        {"## Two ##", "<span style=\"font-size:22px; font-weight:600\">Two</span></p>"},
        {"### Three", "<span style=\"font-size:20px; font-weight:600\">Three</span></p>"},
        {"#### Four", "<span style=\"font-weight:600\">Four</span></p>"},
        {"a **strong** b", "a <span style=\"font-weight:700\">strong</span> b"},
        {"a __strong__ b", "<span style=\"font-weight:700\">strong</span>"},
        {"an *emphasis* and _this_", "an <i>emphasis</i> and <i>this</i>"},
        {"***both***", "<span style=\"font-weight:700\"><i>both</i></span>"},
        {"~~gone~~", "<s>gone</s>"},
        {"run `rm -rf <x>` now", "<code style=\"font-family:monospace\">rm -rf &lt;x&gt;</code>"},
        {"```\nline <1>\n  line 2\n```", "monospace\">line &lt;1&gt;\n  line 2</pre>"},
        {"[guide](https://a.test/help)",
         "<a href=\"https://a.test/help\" style=\"color:#03a9f4; text-decoration:underline\">"
         "guide</a>"},
        {"[**bold** link](http://a.test \"title\")", "<a href=\"http://a.test\""},
        {"[**bold** link](http://a.test \"title\")",
         "<span style=\"font-weight:700\">bold</span> link</a>"},
        {"go to https://a.test/x.", "underline\">https://a.test/x</a>."},
        {"<https://a.test>", "underline\">https://a.test</a>"},
        {"- one\n- two", "\u2022 one</p>"},
        {"- one\n- two", "\u2022 two</p>"},
        {"1. first\n2) second", "2. second</p>"},
        {"> quoted\n> more", "font-style:italic\">quoted more</p>"},
        {"line one\\\nline two", "line one<br/>line two"},
        {"line one  \nline two", "line one<br/>line two"},
        {"soft\nbreak", "soft break"},
        {"para one\n\npara two", "<p style=\"margin-top:8px; margin-bottom:0px\">para two</p>"},
        {"---", "<hr/>"},
        {"snake_case_name stays", ">snake_case_name stays</p>"},
        {"2 * 3 * 4", ">2 * 3 * 4</p>"},
        {"**unclosed", ">**unclosed</p>"},
        {"\\*not emphasis\\*", ">*not emphasis*</p>"},
        {"#hashtag", ">#hashtag</p>"},
        {"100% %1 %2", ">100% %1 %2</p>"},
    };
    for (const Case& c : cases) {
        // The percent signs in the last case must survive, so the reader may not build its output
        // by passing message text through arg as a pattern.
        const QString html = ChatViewTexts::operatorMessageHtml(QString::fromUtf8(c.markdown));
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.contains)))
            << c.markdown << "\n  gave: " << html.toStdString();
    }
}

// A refused link loses its anchor but the message is still shown. A picture is reduced to its
// description even when its address is a web one, so a message cannot make the view load an image.
TEST(ChatViewTextsTest, OperatorMarkdownOffersOnlyWebLinksAndNeverPassesMarkupThrough) {
    const char* refused[] = {
        "[run](file:///C:/Windows/System32/calc.exe)",
        "[x](javascript:alert(1))",
        "[mail](mailto:a@b.test)",
        "[tg](tg://resolve?domain=x)",
        "[rel](/relative/path)",
        "![pic](https://a.test/p.png)",
        "<file:///etc/passwd>",
    };
    for (const char* markdown : refused) {
        const QString html = ChatViewTexts::operatorMessageHtml(QString::fromUtf8(markdown));
        // The blank after "<a" matters: it matches an anchor with attributes, the form in which
        // the reader writes its links.
        EXPECT_FALSE(html.contains(QStringLiteral("<a ")))
            << markdown << ": " << html.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << markdown;
    }
    EXPECT_TRUE(ChatViewTexts::operatorMessageHtml(QStringLiteral("![pic](https://a.test/p.png)"))
                    .contains(QStringLiteral(">pic</p>")));

    // Raw HTML typed into a message, first as an image and then as an anchor with a file address,
    // next to a Markdown link with quotes in its address.
    const QString html = ChatViewTexts::operatorMessageHtml(
        QStringLiteral("<img src=\"file:///etc/passwd\"> <a href=\"file:///x\">x</a> "
                       "[t](https://a.test/\"onclick=\"x)"));
    EXPECT_FALSE(html.contains(QStringLiteral("<img")));
    EXPECT_FALSE(html.contains(QStringLiteral("<a href=\"file")));
    // The tag must still be readable in the message, with its angle brackets and quotes escaped,
    // instead of being silently dropped.
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;img src=&quot;file:///etc/passwd&quot;&gt;")));
    // A quote inside an address cannot leave the attribute.
    EXPECT_FALSE(html.contains(QStringLiteral("\"onclick=\""))) << html.toStdString();
}

TEST(ChatViewTextsTest, OperatorMarkdownNestsLinksAndSpansAndSpansNeverCloseInsideALink) {
    // Eight links, each label emphasised in turn, render whole.
    QString nested = QStringLiteral("x");
    for (int level = 0; level < 8; ++level)
        nested = QStringLiteral("[*%1*](https://a.test/%2)").arg(nested).arg(level);
    const QString html = ChatViewTexts::operatorMessageHtml(nested);
    // One anchor and one italic tag are expected per level. A link within a link is kept here, not
    // flattened.
    EXPECT_EQ(html.count(QStringLiteral("<a href=\"https://a.test/")), 8) << html.toStdString();
    EXPECT_EQ(html.count(QStringLiteral("<i>")), 8) << html.toStdString();

    // The star inside the label must not close the emphasis opened before the link, or the italic
    // tag would end inside the anchor and the two would overlap. It stays as text, and the star
    // after "c" closes the emphasis.
    EXPECT_TRUE(
        ChatViewTexts::operatorMessageHtml(QStringLiteral("*a [b*](https://a.test) c*"))
            .contains(QStringLiteral("<i>a <a href=\"https://a.test\" style=\"color:#03a9f4; "
                                     "text-decoration:underline\">b*</a> c</i>")));
    // A code span ends at a run of as many backticks as opened it, so the single one inside the
    // double pair is content. Reading then carries on, and "c" becomes a code span of its own.
    EXPECT_TRUE(ChatViewTexts::operatorMessageHtml(QStringLiteral("``a ` b`` and `c`"))
                    .contains(QStringLiteral("monospace\">a ` b</code> and <code")));
}

// Operator text comes from outside: any shape of it is read in time linear in its length (these
// take hours or overflow the stack when read by rescanning and unbounded recursion), and
// nesting deeper than any person writes shows the message as plain text.
TEST(ChatViewTextsTest, HostileOperatorMarkdownIsReadInLinearTimeAndDeepNestingShowsAsPlainText) {
    // The opening tag of the plain text form. A result that starts with it is taken as having
    // fallen back to plain text.
    const QString plainStart =
        QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap\">");
    struct Case {
        const char* name;
        QString markdown;
        bool plain;  // shows as plain text
    };
    // Most inputs repeat an opening marker whose end never comes, which tempts a reader to search
    // the rest of the text again from every one. For 100,000 brackets that would be about 5,000
    // million steps. The nested links do close but are 20,000 levels deep, so they test recursion
    // instead.
    const Case cases[] = {
        {"NestedLinks",
         QString("[").repeated(20000) + "x" + QString("](http://a.b)").repeated(20000), true},
        {"NestedLinksAndEmphasis",
         QString("*[").repeated(10000) + "x" + QString("](http://a.b)*").repeated(10000), true},
        {"NestedPictures",
         QString("[![").repeated(10000) + "x" + QString("](p)](http://a.b)").repeated(10000),
         false},
        {"UnclosedBrackets", QString("[").repeated(100000), false},
        {"LinksWithoutTheirEnd", QString("[a](").repeated(25000), false},
        {"UnclosedAngles", QString("<a").repeated(50000) + ">", false},
        {"UnclosedEmphasis", QString("*a _b ").repeated(20000), false},
        {"UnclosedStrong", QString("**a __b ~~c ").repeated(10000), false},
        {"UnclosedCode", "`" + QString("a``").repeated(30000), false},
        {"Backslashes", QString("\\").repeated(100000), false},
        {"BareSchemes", QString("http:// ").repeated(15000), false},
        {"HeadingOfBlanks", "# a" + QString(" ").repeated(100000) + "b #", false},
        {"RuleThatIsNot", QString("- ").repeated(50000) + "x", false},
    };
    for (const Case& c : cases) {
        // Started afresh for each case, so a slow input cannot use up the time of the next and the
        // failure names the right one.
        QElapsedTimer timer;
        timer.start();
        // The reader itself: shown, texts this long are plain text whatever their shape.
        const QString html = ChatMessageHtml::fromMarkdown(c.markdown, ChatViewTexts::kLinkColor);
        // Linear reading takes milliseconds here, under the sanitizers too.
        EXPECT_LT(timer.elapsed(), 5000) << c.name;
        EXPECT_FALSE(html.isEmpty()) << c.name;
        // Comparing the two flags checks both directions: deep links must fall back to plain text,
        // and the other shapes must not, even though they are long or broken.
        EXPECT_EQ(html.startsWith(plainStart), c.plain)
            << c.name << ": " << html.left(200).toStdString();
        if (c.plain) {
            EXPECT_FALSE(html.contains(QStringLiteral("<a "))) << c.name;
        }
    }
    // Plain text keeps the message's line breaks and escapes it.
    const QString deep =
        QString("[").repeated(100) + "<b>\nx" + QString("](http://a.b)").repeated(100);
    // Eight nested links still render in the test above, while these hundred do not. The whole
    // string is compared, so the fallback may neither drop a bracket nor shorten the message.
    EXPECT_EQ(ChatViewTexts::operatorMessageHtml(deep),
              plainStart + QString("[").repeated(100) + "&lt;b&gt;<br/>x" +
                  QString("](http://a.b)").repeated(100) + "</p>");
}

// What one message costs the view is bounded: a message whose rich text would pass the limit
// shows as plain text (60,000 characters of markers once expanded to 392,549 characters of rich
// text, which held the window for 19.5 s).
TEST(ChatViewTextsTest, AMessageWhoseRichTextWouldPassTheLimitShowsAsPlainText) {
    const QString plainStart =
        QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap\">");
    // The limit applies to the rich text produced, not to the message typed, which is why short
    // messages can pass it.
    const qsizetype limit = ChatViewTexts::kMaxMessageHtml;
    struct Case {
        const char* name;
        QString text;
        // Chooses the reader: operator text goes through the Markdown one, user text through the
        // one that only finds links.
        bool fromOperator;
        bool plain;
    };
    // "**a** " is 6 characters, so limit / 8 of them make a message of about three quarters of the
    // limit. Its rich text takes some 39 characters for each, nearly five times the limit. The
    // links work the same way: 17 characters repeated limit / 24 times is about 0.7 of the limit
    // before the anchors are added.
    const Case cases[] = {
        {"markers", QStringLiteral("*_`[").repeated(15000), true, true},
        {"a megabyte of words", QStringLiteral("try again later ").repeated(65536), true, true},
        {"short, but styled past the limit", QStringLiteral("**a** ").repeated(limit / 8), true,
         true},
        {"an ordinary answer", QStringLiteral("**Hello!** See [the guide](https://a.test/g)."),
         true, false},
        {"links past the limit", QStringLiteral("https://a.test/x ").repeated(limit / 24), false,
         true},
        {"a user's question", QStringLiteral("It fails: https://a.test/log"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString html = c.fromOperator ? ChatViewTexts::operatorMessageHtml(c.text)
                                            : ChatViewTexts::userMessageHtml(c.text);
        EXPECT_EQ(html.startsWith(plainStart), c.plain) << html.left(200).toStdString();
        if (c.plain) {
            // No case that falls back has a line break, so escaping the text is enough to build
            // the expected paragraph.
            EXPECT_EQ(html, plainStart + c.text.toHtmlEscaped() + QStringLiteral("</p>"));
        } else {
            // Rich text of exactly the limit is still accepted.
            EXPECT_LE(html.size(), limit);
        }
    }
}

namespace {

// `count` ideographs in a row from `first`, each a different one.
QString ideographs(int count, char32_t first = 0x4E00) {
    QString text;
    for (int k = 0; k < count; ++k) {
        // Going through UCS-4 lets the helper pass U+FFFF. Starting from 0x20000, each character
        // takes two UTF-16 units, so the text is twice as long as the count.
        const char32_t c = first + char32_t(k);
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

}  // namespace

// A long text is cut into pieces that together hold all of it, each at most a piece long and
// holding at most a piece's new characters and marks, cut at a line break or a blank near its
// end when there is one, else before the marks of its last letter, and never inside a surrogate
// pair.
TEST(ChatViewTextsTest, ALongTextComesInPiecesThatTogetherHoldAllOfIt) {
    const qsizetype piece = ChatViewTexts::kPieceLength;
    const QString plainStart =
        QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px; white-space:pre-wrap\">");
    // Turns a piece back into the text it was made from by removing the paragraph and undoing the
    // escapes. The order matters: br tags go first, while a "<br/>" typed by the user is still
    // escaped, and the ampersand goes last, or a typed "&lt;", escaped as "&amp;lt;", would
    // wrongly end up as "<".
    const auto textOf = [&](QString html) {
        EXPECT_TRUE(html.startsWith(plainStart));
        html = html.mid(plainStart.size());
        html.chop(4);  // "</p>"
        return html.replace(QStringLiteral("<br/>"), QStringLiteral("\n"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
    // How many different ideographs one piece may bring. Repeats are free: the same set four times
    // over fits in one piece of 4 * glyphs, and the next unseen ideograph starts another.
    const int glyphs = ChatViewTexts::kPieceGlyphs;
    // How many combining marks one piece may hold. With four to a letter, a piece takes marks / 4
    // letters of 5 units each, and the 10 letters left over make the last 50 units. When a single
    // letter carries more than the limit, the first piece is the letter plus the limit, marks + 1
    // units.
    const int marks = ChatViewTexts::kPieceMarks;
    const QString marks4 = QString::fromUtf8("\xCC\x81\xCC\x82\xCC\x83\xCC\x84");  // U+0301..4
    struct Case {
        const char* name;
        QString text;
        // Counted in UTF-16 units of the original text, not of the escaped HTML, so "<b>&" counts
        // as 4.
        QList<qsizetype> lengths;  // of the pieces, in order
    };
    // A cut falls after the blank or break, which stays in the earlier piece: a blank at index
    // piece - 100 gives a first piece of piece - 99. A line break wins over a later blank: with
    // the break at piece - 300 and the blank at piece - 200 + 1, the first piece is piece - 299
    // and the other 401 units follow. An emoji that would begin on the last unit of a piece moves
    // whole to the next.
    const Case cases[] = {
        {"one word, cut hard", QString(2 * piece + 10, u'x'), {piece, piece, 10}},
        {"a surrogate pair across the cut",
         QString(piece - 1, u'x') + emoji.repeated(3),
         {piece - 1, 6}},
        {"at the last blank of the final fifth",
         QString(piece - 100, u'a') + u' ' + QString(200, u'b'),
         {piece - 99, 200}},
        {"a line break before a blank",
         QString(piece - 300, u'a') + u'\n' + QString(100, u'b') + u' ' + QString(300, u'c'),
         {piece - 299, 401}},
        {"a blank too early is no cut", u' ' + QString(piece + 5, u'x'), {piece, 6}},
        {"markup stays text", QStringLiteral("<b>&").repeated(piece / 2), {piece, piece}},
        {"new ideographs end a piece", ideographs(2 * glyphs + 10), {glyphs, glyphs, 10}},
        {"ideographs met before are not new",
         ideographs(glyphs).repeated(3) + ideographs(glyphs + 1),
         {4 * glyphs, 1}},
        {"ideographs past the basic plane, never split",
         ideographs(glyphs + 1, 0x20000),
         {2 * glyphs, 2}},
        {"marks end a piece before their letter",
         QString(QStringLiteral("a") + marks4).repeated(marks / 4 + 10),
         {5 * (marks / 4), 50}},
        {"one letter under more marks than a piece takes is cut among them",
         u'a' + QString(2 * marks + 5, QChar(0x0301)),
         {marks + 1, marks, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList pieces = ChatViewTexts::plainPieces(c.text);
        QString whole;
        QList<qsizetype> lengths;
        for (const QString& html : pieces) {
            const QString text = textOf(html);
            EXPECT_FALSE(text.isEmpty());
            // A piece ending in a high surrogate would mean that a pair was split, leaving two
            // broken halves.
            EXPECT_FALSE(text.back().isHighSurrogate());
            whole += text;
            lengths << text.size();
        }
        // The pieces joined must equal the text exactly, so blanks and line breaks at the cuts are
        // neither trimmed nor doubled.
        EXPECT_EQ(whole, c.text);
        EXPECT_EQ(lengths, c.lengths);
    }
    // An empty text gives no pieces at all, not one empty paragraph.
    EXPECT_TRUE(ChatViewTexts::plainPieces(QString()).isEmpty());
}

// A text shows whole as rich text only while laying it out costs no more than the pieces shown
// at once may: by its length, its characters new to the window, its marks and its letters of
// scripts shaped as they are laid out.
TEST(ChatViewTextsTest, ATextCostlyToLayOutShowsInPieces) {
    // The allowance for a showing is that of one piece times the number of pieces shown at once,
    // so these cases follow when either constant changes.
    const int glyphs = ChatViewTexts::kPieceGlyphs * ChatViewTexts::kPiecesAtOnce;
    const int marks = ChatViewTexts::kPieceMarks * ChatViewTexts::kPiecesAtOnce;
    const qsizetype length = ChatViewTexts::kMaxMessageHtml;
    struct Case {
        const char* name;
        QString text;
        bool inPieces;
    };
    // The limits are inclusive: cases come in pairs, one exactly at a limit and one a single
    // character over. The Cyrillic sentence is 26 characters long, so length / 26 copies never
    // pass the length. The Hebrew and Devanagari letters are each about half the allowance and
    // exceed it only when added together.
    const Case cases[] = {
        {"a short answer", QStringLiteral("Please restart the app."), false},
        {"Latin up to the length", QString(length, u'x'), false},
        {"Latin past the length", QString(length + 1, u'x'), true},
        {"Cyrillic up to the length",
         QString::fromUtf8("Перезапустите приложение. ").repeated(length / 26), false},
        {"as many different ideographs as a showing takes", ideographs(glyphs), false},
        {"one more", ideographs(glyphs + 1), true},
        {"a few ideographs, many times", ideographs(100).repeated(length / 100), false},
        {"as many marks as a showing takes", u'a' + QString(marks, QChar(0x0301)), false},
        {"one more mark", u'a' + QString(marks + 1, QChar(0x0301)), true},
        {"as much Arabic as rich text takes",
         QString(ChatViewTexts::kMaxShapedRichText, QChar(0x0628)), false},
        {"one Arabic letter more", QString(ChatViewTexts::kMaxShapedRichText + 1, QChar(0x0628)),
         true},
        {"Hebrew and Devanagari count alike",
         QString(ChatViewTexts::kMaxShapedRichText / 2 + 1, QChar(0x05D0)) +
             QString(ChatViewTexts::kMaxShapedRichText / 2, QChar(0x0915)),
         true},
        {"nothing", QString(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChatViewTexts::showsInPieces(c.text), c.inPieces) << c.name;
}

TEST(ChatViewTextsTest, OnlyHttpAndHttpsAddressesWithAHostAreWebLinks) {
    for (const char* address :
         {"https://a.test", "http://a.test/x?y=1#z", "HTTPS://A.TEST", "https://127.0.0.1:8080/"})
        EXPECT_TRUE(ChatViewTexts::isWebLink(QString::fromLatin1(address))) << address;
    for (const char* address :
         {"", "a.test", "mailto:a@b.test", "tg://resolve?domain=x", "file:///etc/passwd",
          "javascript:alert(1)", "https://", "https:///path", "ftp://a.test",
          "ms-settings:", "C:\\Windows\\calc.exe", "https://a b.test"})
        EXPECT_FALSE(ChatViewTexts::isWebLink(QString::fromLatin1(address))) << address;
}

// ---------- DNS entries ----------

DnsInfoModel dns(const char* title, DnsServerType type, QStringList servers,
                 std::optional<qint64> id = std::nullopt) {
    // Designated initialisers must follow the order in which the model declares its fields.
    // Built-in entries in these tests leave the id empty, and the user's own ones pass a number.
    return DnsInfoModel{.id = id,
                        .title = QString::fromUtf8(title),
                        .type = type,
                        .serverList = std::move(servers)};
}

// For built-in entries the title is a key that is looked up, and one that isn't known gives empty
// texts. For custom entries the title is shown as it stands, so the type has to be checked before
// the title.
TEST(DnsEntryTextsTest, EntriesReadByTheirTitleOrAsTheUsersOwn) {
    struct Case {
        DnsInfoModel entry;
        const char* nameEn;
        const char* nameRu;
        const char* descriptionEn;
        const char* descriptionRu;
    };
    const Case cases[] = {
        {dns("base", DnsServerType::base, {"10.0.0.1"}), "Default", "По умолчанию",
         "DNS server from VoveZAZ", "DNS-сервер от VoveZAZ"},
        {dns("google", DnsServerType::popular, {"8.8.8.8"}), "Google DNS", "Google DNS",
         "DNS server from Google", "DNS-сервер от Google"},
        {dns("cloudflare", DnsServerType::popular, {"1.1.1.1"}), "Cloudflare DNS", "Cloudflare DNS",
         "Public DNS from Cloudflare", "Общедоступный DNS от Cloudflare"},
        {dns("cisco", DnsServerType::popular, {"208.67.222.222"}), "OpenDNS", "OpenDNS",
         "Public DNS from Cisco", "Общедоступный DNS от Cisco"},
        {dns("quad9", DnsServerType::popular, {"9.9.9.9"}), "Quad9", "Quad9", "Public DNS server",
         "Общедоступный DNS-сервер"},
        {dns("unknown", DnsServerType::popular, {"1.2.3.4"}), "", "", "", ""},
        // The user's own: its title and first address, even when the title is a built-in one.
        {dns("google", DnsServerType::custom, {"tls://dns.home.test", "1.2.3.4"}, 3), "google",
         "google", "tls://dns.home.test", "tls://dns.home.test"},
        {dns("Home", DnsServerType::custom, {}, 4), "Home", "Home", "", ""},
    };
    for (const Case& c : cases) {
        // The second argument chooses Russian; false gives English.
        EXPECT_EQ(DnsEntryTexts::name(c.entry, false), QString::fromUtf8(c.nameEn)) << c.nameEn;
        EXPECT_EQ(DnsEntryTexts::name(c.entry, true), QString::fromUtf8(c.nameRu)) << c.nameRu;
        EXPECT_EQ(DnsEntryTexts::description(c.entry, false), QString::fromUtf8(c.descriptionEn));
        EXPECT_EQ(DnsEntryTexts::description(c.entry, true), QString::fromUtf8(c.descriptionRu));
    }
}

// With the ad blocker on, the selection is not shown, and there may be none. Otherwise an own
// server appears by its title but a popular one by its description, which is why quad9 reads
// "Public DNS server" and not "Quad9".
TEST(DnsEntryTextsTest, SettingsRowNamesTheAdBlockerFirstThenTheSelectedServer) {
    const DnsInfoModel own = dns("My resolver", DnsServerType::custom, {"192.168.1.53"}, 1);
    const DnsInfoModel quad9 = dns("quad9", DnsServerType::popular, {"9.9.9.9"});
    EXPECT_EQ(DnsEntryTexts::buttonSubtitle(own, true, false), "Ad Blocker");
    EXPECT_EQ(DnsEntryTexts::buttonSubtitle(std::nullopt, true, true), "Блокировка рекламы");
    EXPECT_EQ(DnsEntryTexts::buttonSubtitle(own, false, true), "My resolver");
    EXPECT_EQ(DnsEntryTexts::buttonSubtitle(quad9, false, false), "Public DNS server");
    EXPECT_EQ(DnsEntryTexts::buttonSubtitle(quad9, false, true), "Общедоступный DNS-сервер");
    EXPECT_EQ(DnsEntryTexts::buttonSubtitle(std::nullopt, false, false), "");
}

// Title and id play no part in the match: a and b differ in both and still tick together. The type
// does count, so base and a stay apart although they share 1.2.3.4.
TEST(DnsEntryTextsTest, AnEntryIsTickedWhenTypeAndAddressesEqualTheSelection) {
    const DnsEntryTexts texts;
    // The comparison takes its entries as QVariant, so the models are wrapped first.
    const auto v = [](const DnsInfoModel& m) { return QVariant::fromValue(m); };
    const DnsInfoModel a = dns("A", DnsServerType::custom, {"1.2.3.4"}, 1);
    const DnsInfoModel b = dns("B", DnsServerType::custom, {"1.2.3.4"}, 2);
    const DnsInfoModel base = dns("base", DnsServerType::base, {"1.2.3.4"});
    const DnsInfoModel adFree = dns("base", DnsServerType::adFree, {"10.0.0.9"});
    EXPECT_TRUE(texts.isSelected(v(a), v(b)));  // two own servers with one address tick together
    EXPECT_FALSE(texts.isSelected(v(base), v(a)));
    EXPECT_FALSE(texts.isSelected(v(base), v(adFree)));
    EXPECT_FALSE(texts.isSelected(v(a), QVariant()));
    // Two empty values are equal to each other but still don't count as a selection, so nothing is
    // ticked when there is no entry.
    EXPECT_FALSE(texts.isSelected(QVariant(), QVariant()));
    EXPECT_EQ(texts.nameOf(QVariant(), false), "");
    // A variant holding a null pointer is not an empty variant, yet it contains no entry either
    // and must read as no selection.
    EXPECT_EQ(texts.buttonSubtitleOf(QVariant::fromValue(nullptr), false, false), "");
}

}  // namespace
