#pragma once

#include <QColor>
#include <QString>

// Chat messages as rich text for a text item, everything from the message escaped. Most of it
// is the reader of the operators' Markdown, which takes text from outside: it reads in time
// linear in the text's length and to a bounded depth.
namespace ChatMessageHtml {

// `text` as it came: escaped, its line breaks kept, nothing taken as markup.
QString plain(const QString& text);

// An underlined anchor in `color` to `href` around `innerHtml` (already rich text).
QString anchor(const QString& href, const QString& innerHtml, const QColor& color);

// A Markdown subset (headings, paragraphs and line breaks, lists, quotes, rules, code, strong,
// emphasis, strike-through, links) as escaped rich text. Only web links become anchors (in
// `linkColor`); any other target stays plain text. A text nested too deep to be a message a
// person wrote shows as plain().
QString fromMarkdown(const QString& markdown, const QColor& linkColor);

// Only web pages leave the chat: an http or https address with a host.
bool isWebLink(const QString& address);

}  // namespace ChatMessageHtml
