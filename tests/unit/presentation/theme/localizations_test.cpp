/*
 * Loads the English and the Russian messages and checks what a lookup gives for a key and a map of
 * arguments. One test walks the whole key list in both languages, two pin exact texts where an
 * argument picks the wording or the plural form, and the last covers how a locale name leads to a
 * language. The tests reach the messages through en() and ru() and share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "presentation/theme/app_localizations.h"

namespace {

// Each call loads again and returns by value, so an expectation can call it inline with nothing to
// set up or keep alive.
Localization en() {
    return AppLocalizations::load(QStringLiteral("en"));
}
Localization ru() {
    return AppLocalizations::load(QStringLiteral("ru"));
}

TEST(AppLocalizationsTest, BothLanguagesKnowTheSameMessages) {
    // The lists are compared element by element, order included. The loop below can't stand in for
    // this check: a key missing from one language would come back as its own name, which is
    // neither empty nor equal to the other language's text.
    const QStringList keys = AppLocalizations::messageKeys(QStringLiteral("en"));
    EXPECT_EQ(keys, AppLocalizations::messageKeys(QStringLiteral("ru")));
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        // One map serves all keys, so a new message that needs another argument to produce text
        // needs it added here. The type must name a case that has text: an unknown one can give an
        // empty string, as "somethingNew" does in the next test, and would fail the checks below.
        const QVariantMap args{{QStringLiteral("gb"), QStringLiteral("5")},
                               {QStringLiteral("period"), QStringLiteral("day")},
                               {QStringLiteral("type"), QStringLiteral("friendSubscribed")},
                               {QStringLiteral("count"), 2}};
        EXPECT_FALSE(en().message(key, args).isEmpty());
        EXPECT_FALSE(ru().message(key, args).isEmpty());
        // A message worded the same in both languages fails here, which also catches a text that
        // was copied over but not translated.
        EXPECT_NE(en().message(key, args), ru().message(key, args));
    }
    EXPECT_EQ(en().add(), QStringLiteral("Add"));
    EXPECT_EQ(ru().add(), QStringLiteral("Добавить"));
    // pick chooses between two texts given on the spot, English first and Russian second, with no
    // key involved.
    EXPECT_EQ(ru().pick(QStringLiteral("Add"), QStringLiteral("Добавить")),
              QStringLiteral("Добавить"));
    EXPECT_EQ(en().pick(QStringLiteral("Add"), QStringLiteral("Добавить")), QStringLiteral("Add"));
    // A key that names no message shows itself rather than nothing.
    EXPECT_EQ(en().message(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
}

TEST(AppLocalizationsTest, SelectMessagesGiveTheirTexts) {
    struct Row {
        bool russian;
        const char* key;
        QVariantMap args;
        // Compared whole, trailing newline included. QString() equals an empty string in Qt, so
        // those rows expect no text at all.
        QString text;
    };
    // The amount travels as a string. "0" selects a wording without a number ("all available
    // traffic"), while "15" is put into the text ("all 15GB").
    const auto gbPeriod = [](const char* gb, const char* period) {
        return QVariantMap{{QStringLiteral("gb"), QString::fromLatin1(gb)},
                           {QStringLiteral("period"), QString::fromLatin1(period)}};
    };
    // The days are a number because they also choose the plural form: in Russian 21 gives "день",
    // 3 "дня" and 30 "дней". Rows whose text shows no days leave the default 0.
    const auto type = [](const char* t, int days = 0) {
        return QVariantMap{{QStringLiteral("type"), QString::fromLatin1(t)},
                           {QStringLiteral("days"), days}};
    };
    const Row rows[] = {
        {false, "used_all_traffic_for_period", gbPeriod("0", "month"),
         QStringLiteral("You've used all available traffic for this month.\n")},
        {false, "used_all_traffic_for_period", gbPeriod("15", "fortnight"),
         QStringLiteral("You've used all 15GB for this period.\n")},
        {true, "used_all_traffic_for_period", gbPeriod("0", "week"),
         QStringLiteral("Вы использовали весь доступный трафик за эту неделю.\n")},
        {true, "used_all_traffic_for_period", gbPeriod("10", "year"),
         QStringLiteral("Вы использовали все 10ГБ за этот год.\n")},
        {true, "used_all_traffic_for_period", gbPeriod("10", ""),
         QStringLiteral("Вы использовали все 10ГБ за этот период.\n")},
        {false, "limited_traffic_version_with_gb_available", gbPeriod("5", "day"),
         QStringLiteral("You have a free version with 5GB of daily traffic limit.")},
        {false, "limited_traffic_version_with_gb_available", gbPeriod("5", "x"),
         QStringLiteral("You have a free version with 5GB of period traffic limit.")},
        {true, "limited_traffic_version_with_gb_available", gbPeriod("5", "month"),
         QStringLiteral("Вам доступна бесплатная версия с лимитом трафика 5ГБ в месяц.")},
        {false, "promocode_apply_title", type("youUsedGiftPromocode", 30),
         QStringLiteral("You have activated a gift promo code for 30\u00a0days")},
        {false, "promocode_apply_title", type("youUsedGiftPromocode", 1),
         QStringLiteral("You have activated a gift promo code for 1\u00a0day")},
        {true, "promocode_apply_title", type("youUsedGiftPromocode", 30),
         QStringLiteral("Вы активировали подарочный промокод на 30\u00a0дней")},
        {true, "promocode_apply_title", type("youUsedGiftPromocode", 3),
         QStringLiteral("Вы активировали подарочный промокод на 3\u00a0дня")},
        {true, "promocode_apply_title", type("youUsedGiftPromocode", 21),
         QStringLiteral("Вы активировали подарочный промокод на 21\u00a0день")},
        {true, "promocode_apply_title", type("errorAlreadyAppliedRef"),
         QStringLiteral("Вы уже применяли реферальный код")},
        {false, "promocode_apply_title", type("somethingNew"), QString()},
        {false, "promocode_apply_description", type("errorAlreadyAppliedPromo"),
         QStringLiteral("Promo code can only be used once!")},
        {true, "promocode_apply_description", type("friendUsedPromocode"),
         QStringLiteral(
             "Теперь, когда он оформит подписку, вы оба получите 14\u00a0дней бесплатной "
             "подписки")},
        {true, "promocode_apply_description", type("youUsedGiftPromocode", 30), QString()},
        {true, "promocode_apply_description", type("other"), QString()},
    };
    for (const Row& row : rows) {
        // Several rows share a key and a language, so this trace narrows a failure down to a
        // group; the expected text in the output tells which row it was.
        SCOPED_TRACE(std::string(row.key) + (row.russian ? " ru" : " en"));
        const Localization l10n = row.russian ? ru() : en();
        EXPECT_EQ(l10n.message(QString::fromLatin1(row.key), row.args), row.text);
    }
}

TEST(AppLocalizationsTest, PluralMessagesFollowTheLanguagesRules) {
    struct Row {
        qint64 count;
        const char* english;
        QString russian;
    };
    // English has its singular for 1 alone. Russian goes by the last digit unless the last two are
    // 11 to 14: 21 and 101 take "день" like 1, and 22 takes "дня" like 2, but 11, 12 and 111 take
    // "дней".
    const Row rows[] = {
        {0, "DAYS", QStringLiteral("дней")},   {1, "DAY", QStringLiteral("день")},
        {2, "DAYS", QStringLiteral("дня")},    {4, "DAYS", QStringLiteral("дня")},
        {5, "DAYS", QStringLiteral("дней")},   {11, "DAYS", QStringLiteral("дней")},
        {12, "DAYS", QStringLiteral("дней")},  {21, "DAYS", QStringLiteral("день")},
        {22, "DAYS", QStringLiteral("дня")},   {111, "DAYS", QStringLiteral("дней")},
        {101, "DAYS", QStringLiteral("день")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        const QVariantMap args{{QStringLiteral("count"), row.count}};
        EXPECT_EQ(en().message(QStringLiteral("days"), args), QString::fromLatin1(row.english));
        EXPECT_EQ(ru().message(QStringLiteral("days"), args), row.russian);
    }
    // The category names behind the forms above. 14 ends in 4, which alone would be "few", but the
    // last two digits decide first and make it "many".
    EXPECT_EQ(ru().pluralCategory(21), QStringLiteral("one"));
    EXPECT_EQ(ru().pluralCategory(3), QStringLiteral("few"));
    EXPECT_EQ(ru().pluralCategory(14), QStringLiteral("many"));
    EXPECT_EQ(en().pluralCategory(1), QStringLiteral("one"));
    EXPECT_EQ(en().pluralCategory(21), QStringLiteral("other"));
}

TEST(AppLocalizationsTest, LocalesResolveByLanguage) {
    struct Row {
        const char* locale;
        const char* language;  // null: not supported
    };
    // Only the language part counts: the region is dropped after either separator, and case is
    // ignored, so "EN-us" loads "en". An empty locale is refused like an unknown one; there is no
    // default language.
    const Row rows[] = {{"ru", "ru"},    {"ru_UA", "ru"}, {"ru-KZ", "ru"},
                        {"en", "en"},    {"en_GB", "en"}, {"EN-us", "en"},
                        {"de", nullptr}, {"iw", nullptr}, {"", nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        const QString locale = QString::fromLatin1(row.locale);
        // isSupported and load must agree: what the first accepts the second loads under the bare
        // language name, and what it refuses makes load throw.
        EXPECT_EQ(AppLocalizations::isSupported(locale), row.language != nullptr);
        if (row.language) {
            EXPECT_EQ(AppLocalizations::load(locale).localeName, QString::fromLatin1(row.language));
        } else {
            try {
                AppLocalizations::load(locale);
                // Reached only if load returned. An exception of another type isn't caught here
                // and fails the test through the framework.
                ADD_FAILURE() << "loaded an unsupported locale";
            } catch (const std::invalid_argument& e) {
                EXPECT_NE(std::string(e.what()).find(row.locale), std::string::npos);
            }
        }
    }
}

}  // namespace
