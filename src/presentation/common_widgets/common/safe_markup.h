#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// HTML from outside the app (backend messages) reduced to the text styling a view may show:
// bold, italic, underline, strike-through, paragraphs and line breaks, headings, lists, quotes,
// font colours and web links. Every other element is dropped with its attributes, keeping its
// text (pictures show their alt text; scripts, style sheets and heads show nothing), so nothing
// in the result names a resource the text engine could fetch. One pass, linear in the input.
//     SafeMarkup.html("<p>Hi <img src='http://x/p.png' alt='pic'></p>")   // "<p>Hi pic</p>"
class SafeMarkup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString html(const QString& text);
};
