#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "app_sources.h"

namespace {

struct Misspelling {
    const char* pattern;  // a regular expression over the source text
    const char* mended;   // what the text says instead
};

// Slips found in the shown texts once, each a pattern that must not come back. The patterns are
// narrow on purpose: "что бы" alone is fine Russian ("что бы ни случилось"), "что бы шифровать"
// is not.
const Misspelling kMisspellings[] = {
    {"что бы шифровать", "чтобы шифровать"},
    {"Лимит обновиться", "Лимит обновится"},
    {"вступили в силу перезапустите", "вступили в силу, перезапустите"},
    {"а так же", "а также"},
    {"(?<![\\p{L}-])что то(?![\\p{L}])", "что-то"},
    {"страны которые", "страны, которые"},
    {"VOveZAZ", "VoveZAZ"},
    {"QR код", "QR-код"},
    {"incorrect promocode", "incorrect promo code (as every other English text spells it)"},
    {"Have a promocode", "Have a promo code"},
    {"\"ENTER PROMOCODE\", \"ВВЕДИТЕ", "ENTER PROMO CODE (the field's hint)"},
    {"Напиши нам", "Напишите нам (the support texts address the user formally)"},
    {"с твоей проблемой", "с вашей проблемой"},
    // Every text addresses the user formally. (A message the user sends to a friend, such as
    // the shared promo code, speaks as the user would and is not matched here.)
    {"(?i)(?<!\\p{L})(ты|тебя|тебе|тобой|тво(?:й|я|ё|е|и|ей|его|ему|их|им|ими|ю))(?!\\p{L})",
     "вы, вас, вам, ваш (the formal address)"},
    {"(?<!\\p{L})(Оформи|Будь|Рекомендуй|Пользуйся|Успей|Оставь|Оцени|Поделись|[Пп]олучи|"
     "[Оо]тправь|Забери|Крути|Расскажи|[Нн]апиши|Пришли|Смени)(?!\\p{L})",
     "the formal imperative: Оформите, Будьте, Получите, Отправьте, Пришлите, ..."},
};

}  // namespace

TEST(TextsSpellingTest, NoKnownSlipIsBackInAnyShownText) {
    const auto files = testsupport::appSources(
        {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")});
    // The scan must see the sources: the app has hundreds of them.
    ASSERT_GE(files.size(), 100);
    for (const Misspelling& slip : kMisspellings) {
        const QRegularExpression pattern(QString::fromUtf8(slip.pattern),
                                         QRegularExpression::UseUnicodePropertiesOption);
        ASSERT_TRUE(pattern.isValid()) << slip.pattern;
        for (const auto& [path, text] : files) {
            const QRegularExpressionMatch found = pattern.match(text);
            if (!found.hasMatch()) continue;
            const auto line = text.left(found.capturedStart()).count(QLatin1Char('\n')) + 1;
            ADD_FAILURE() << path.toStdString() << ":" << line << ": \""
                          << found.captured(0).toStdString() << "\" should read \"" << slip.mended
                          << "\"";
        }
    }
}
