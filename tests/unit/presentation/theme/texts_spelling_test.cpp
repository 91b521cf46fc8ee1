/*
 * Scans the app's own source files as plain text, without running any view. One test searches them
 * for known misspellings, the other looks up certain files and demands that given texts still
 * stand in them. Both are driven by the tables at the top, so a new case is a new row.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include "app_sources.h"

namespace {

struct Misspelling {
    // Lookarounds keep a pattern off longer words: "что то" is caught, but "что тогда" is not,
    // since a letter follows. "QR-к" matches only when the letter comes right after the hyphen, so
    // a word joiner between them passes.
    const char* pattern;  // a regular expression over the source text
    // Used only in the failure message and never searched for, so it may carry a note in brackets.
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
    {"QR-к", "QR-\\u2060код (a word joiner holds it on one line)"},
    {"продлиться через", "продлится через"},
    {"dayly", "daily"},
    {"вступили в силу необходимо", "вступили в силу, необходимо"},
    {"доступные сервера", "доступные серверы"},
    {"расширенном списку", "расширенному списку"},
};

struct WrittenText {
    const char* file;  // below src/
    const char* text;  // as it must stand in that file
};

// Texts whose wording is easy to "correct" by mistake: the banners, offers, quests and the
// support notice speak to the user informally on purpose, and the promo code page says
// "promocode".
const WrittenText kWrittenTexts[] = {
    {"presentation/screens/home/widgets/RecommendBanner.qml", "\"Рекомендуй и\""},
    {"presentation/screens/home/widgets/RecommendBanner.qml", "\"Пользуйся бесплатно\""},
    {"presentation/screens/home/widgets/BuyNowBanner.qml", "\"Успей купить\""},
    {"presentation/screens/home/server_list/ServerExtendedListPopup.qml",
     "\"Смени подписку и получи расширенный список локаций!\""},
    {"presentation/screens/promocode/EnterPromocodeButton.qml", "\"Получи эксклюзивный бонус\""},
    {"presentation/common_widgets/subscription_popup/MaximumProtectionPlanPopup.qml",
     "\"Будь всегда под защитой\""},
    {"presentation/common_widgets/subscription_popup/StopCountingTrafficPopup.qml",
     "\"Оформи подписку для доступа к расширенному списку серверов и безлимитному трафику\""},
    {"presentation/screens/quests/QuestsScreen.qml", "\"Оставь отзыв\""},
    {"presentation/screens/quests/QuestsScreen.qml", "\"Оцени нас в Google Картах\""},
    {"presentation/screens/quests/QuestsScreen.qml", "\"Оцени нас в Яндекс Картах\""},
    {"presentation/screens/quests/QuestsScreen.qml",
     "\"Поделись впечатлением и получи 1\\u00a0день VPN в подарок!\""},
    {"presentation/screens/quests/widgets/QuestsBlogPost.qml", "\"Расскажи о Zodo\""},
    {"presentation/screens/quests/widgets/QuestsBlogPost.qml",
     "\"Просто напиши пост/статью о нас в крупном канале или на своей странице в соцсетях со "
     "ссылкой на нас.\\nПришли ссылку на пост/статью — и мы начислим тебе от 15 до 90\\u00a0дней "
     "VPN "
     "бесплатно! Чем больше охват, тем длиннее подарок!\""},
    {"presentation/screens/quests/widgets/QuestsDaysSeries.qml",
     "\"Крути колесо 7\\u00a0дней подряд без пропусков и получи на 7-й день гарантированный "
     "1\\u00a0день "
     "подписки!\""},
    {"presentation/screens/quests/widgets/QuestsWinPopup.qml", "\"Забери свой приз!\""},
    {"presentation/screens/quests/widgets/QuestsWinPopup.qml",
     "\"Просто отправь ссылку другу — и он твой!\""},
    {"presentation/screens/quests/about_zodo/widgets/SendBlogLinksPopup.qml",
     "\"В течение 24 часов мы проверим и начислим тебе дни!\""},
    {"presentation/common_widgets/feedback/CrashreportSendSuccessPopup.qml",
     "\"Напиши нам в Telegram-бота поддержки, и мы быстрее поможем с твоей проблемой. "
     "Специалисты поддержки онлайн\""},
    {"presentation/theme/app_localizations.cpp", "\"You entered an incorrect promocode\""},
    {"presentation/screens/promocode/PromocodeScreen.qml", "\"Have a promocode?\""},
    {"presentation/screens/promocode/PromocodeTextField.qml", "\"ENTER PROMOCODE\""},
};

}  // namespace

TEST(TextsSpellingTest, NoKnownSlipIsBackInAnyShownText) {
    const auto files = testsupport::appSources(
        {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")});
    // The scan must see the sources: the app has hundreds of them.
    ASSERT_GE(files.size(), 100);
    for (const Misspelling& slip : kMisspellings) {
        // Matching is case-sensitive, so a slip at the start of a sentence needs a pattern of its
        // own.
        const QRegularExpression pattern(QString::fromUtf8(slip.pattern),
                                         QRegularExpression::UseUnicodePropertiesOption);
        // A broken pattern matches nothing and would let its slip pass unnoticed, so it ends the
        // test.
        ASSERT_TRUE(pattern.isValid()) << slip.pattern;
        for (const auto& [path, text] : files) {
            // Finds the first match in a file; a second one shows up once the first is mended.
            const QRegularExpressionMatch found = pattern.match(text);
            if (!found.hasMatch()) continue;
            const auto line = text.left(found.capturedStart()).count(QLatin1Char('\n')) + 1;
            ADD_FAILURE() << path.toStdString() << ":" << line << ": \""
                          << found.captured(0).toStdString() << "\" should read \"" << slip.mended
                          << "\"";
        }
    }
}

TEST(TextsSpellingTest, TextsStandAsWritten) {
    // Headers are not read here, so a row naming a .h file would fail as missing until "*.h" is
    // added.
    const auto files = testsupport::appSources({QStringLiteral("*.qml"), QStringLiteral("*.cpp")});
    // Keyed by the path exactly as the scan reports it, which is the form a row's file must have.
    QHash<QString, QString> byPath;
    for (const auto& [path, text] : files) byPath.insert(path, text);
    for (const WrittenText& written : kWrittenTexts) {
        const QString path = QString::fromUtf8(written.file);
        // Tells a moved or renamed file from a changed text: value() would give an empty string
        // for an unknown path, and the failure would then blame the wording. It ends the test,
        // while a wrong wording below lets the remaining rows run.
        ASSERT_TRUE(byPath.contains(path)) << written.file;
        EXPECT_TRUE(byPath.value(path).contains(QString::fromUtf8(written.text)))
            << written.file << " should show " << written.text;
    }
}
