#pragma once

#include <QString>

// Which result page the browser gets at the end of a Google sign-in.
enum class GoogleAuthPage { success, cancelled, error };

// The three texts of a result page.
struct GoogleAuthHtmlTextParts {
    QString title;
    QString heading;
    QString paragraph;
};

// The texts of `page` in `languageCode` ("en" or "ru"); English for any other language.
GoogleAuthHtmlTextParts googleAuthTextParts(GoogleAuthPage page, const QString& languageCode);

// The whole page, an HTML5 document in the app's dark colours.
QString googleAuthHtml(GoogleAuthPage page, const QString& languageCode);
