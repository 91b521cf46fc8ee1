/*
 * Builds the HTML page shown in the browser when a Google sign-in ends. The page kind selects a
 * text map, the language code selects an entry in it, and the three texts are put into one fixed
 * template. Both lookups have a fallback, the error texts for the kind and the first entry for the
 * language, so a page always comes out with texts. The maps are constant and shared, and nothing
 * is kept between calls.
 */
#include "presentation/bloc/auth/google_auth_page.h"

#include <QList>
#include <QPair>

namespace {

using TextMap = QList<QPair<QString, GoogleAuthHtmlTextParts>>;

// Each map lists "en" first: it is the entry for a language without texts.
const TextMap& successTexts() {
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const TextMap map{
        {QStringLiteral("en"),
         {QStringLiteral("Vove ZAZ Authorization"),
          QStringLiteral("You have successfully logged in to Vove ZAZ!"),
          QStringLiteral("You can now close this tab and return to the app.")}},
        {QStringLiteral("ru"),
         {QStringLiteral("Авторизация Vove ZAZ"),
          QStringLiteral("Вы успешно авторизовались в Vove ZAZ!"),
          QStringLiteral("Теперь вы можете закрыть эту вкладку и вернуться в приложение.")}},
    };
    return map;
}

const TextMap& cancelledTexts() {
    static const TextMap map{
        {QStringLiteral("en"),
         {QStringLiteral("Vove ZAZ Authorization"), QStringLiteral("Sign-in cancelled"),
          QStringLiteral(
              "You have canceled Google login. You can sign in again through the app.")}},
        {QStringLiteral("ru"),
         {QStringLiteral("Авторизация Vove ZAZ"), QStringLiteral("Вход отменён"),
          QStringLiteral("Вы отменили вход через Google. Вы можете повторно авторизоваться через "
                         "приложение.")}},
    };
    return map;
}

const TextMap& errorTexts() {
    static const TextMap map{
        {QStringLiteral("en"),
         {QStringLiteral("Vove ZAZ Authorization"), QStringLiteral("Sign-in failed"),
          QStringLiteral("Something went wrong during Google sign-in. Close this tab and try "
                         "again in the app.")}},
        {QStringLiteral("ru"),
         {QStringLiteral("Авторизация Vove ZAZ"), QStringLiteral("Не удалось войти"),
          QStringLiteral("При входе через Google произошла ошибка. Закройте эту вкладку и "
                         "попробуйте снова в приложении.")}},
    };
    return map;
}

const TextMap& textsOf(GoogleAuthPage page) {
    // There is no default case, so a compiler that checks enum switches can point out a new page
    // kind not handled here. Until it is handled, it would get the error texts.
    switch (page) {
        case GoogleAuthPage::success:
            return successTexts();
        case GoogleAuthPage::cancelled:
            return cancelledTexts();
        case GoogleAuthPage::error:
            break;
    }
    return errorTexts();
}

}  // namespace

GoogleAuthHtmlTextParts googleAuthTextParts(GoogleAuthPage page, const QString& languageCode) {
    const TextMap& map = textsOf(page);
    // The code must match exactly, case included: "ru" finds the Russian texts, while "ru_RU" or
    // "RU" ends at the first entry, English. This also means no map may be empty, since first()
    // needs an entry.
    for (const auto& [code, parts] : map)
        if (code == languageCode) return parts;
    return map.first().second;
}

QString googleAuthHtml(GoogleAuthPage page, const QString& languageCode) {
    // The three texts go into %1, %2 and %3 in a single arg call, which replaces them in one pass,
    // so a "%2" inside a title would stay as text. The CSS percent signs, as in "100%;", are left
    // alone because no digit follows them. Keep it so when editing the styles: a percent sign
    // directly before a digit would be read as a placeholder.
    const GoogleAuthHtmlTextParts parts = googleAuthTextParts(page, languageCode);
    // The texts are fixed (none comes from the request), so nothing needs escaping.
    return QStringLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"ru\">\n"
               "<head>\n"
               "<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>%1</title>\n"
               "<style>\n"
               "html, body { height: 100%; margin: 0; }\n"
               "body { background: #1E2025; color: #FDFDFD; min-height: 100vh; display: flex;"
               " align-items: center; justify-content: center; font-family: -apple-system,"
               " BlinkMacSystemFont, \"Segoe UI\", Roboto, \"Helvetica Neue\", Arial,"
               " sans-serif; }\n"
               ".card { background: #2E3139; border-radius: 16px; box-shadow: 0 8px 24px"
               " rgba(0, 0, 0, 0.35); max-width: 400px; width: 90%; padding: 32px 24px;"
               " box-sizing: border-box; text-align: center; }\n"
               "h1 { color: #FDFDFD; font-size: 24px; margin: 0 0 16px; }\n"
               "p { margin: 0; line-height: 1.5; }\n"
               "</style>\n"
               "</head>\n"
               "<body>\n"
               "<div class=\"card\">\n"
               "<h1>%2</h1>\n"
               "<p>%3</p>\n"
               "</div>\n"
               "</body>\n"
               "</html>\n")
        .arg(parts.title, parts.heading, parts.paragraph);
}
