/*
 * Turns a locale name, a message key and named arguments into English or Russian text. A locale
 * name is first cut to a bare lowercase language code; a Localization holds that code, and its
 * message method finds the key in that language's table and runs the formatter stored there.
 * Formatters with variable parts use select to pick a case by name and plural to pick a noun form
 * by count. The tables are built once and shared, while AppLocalizations passes on the language
 * cubit's state changes so that bindings read the current language again.
 */
#include "presentation/theme/app_localizations.h"

#include <QHash>
#include <QLoggingCategory>
#include <functional>
#include <stdexcept>

#include "presentation/bloc/language/language_cubit.h"

namespace {

using Args = QVariantMap;
using Formatter = std::function<QString(const Args&)>;
using Table = QHash<QString, Formatter>;

// A missing argument gives an empty string, and a number passed from QML is turned into text, so 0
// and "0" read the same to the formatters.
QString arg(const Args& args, const char* name) {
    return args.value(QString::fromLatin1(name)).toString();
}

// A select message: the case named by `value`, or "other" when none is.
QString select(const QString& value, const QHash<QString, QString>& cases) {
    const auto it = cases.constFind(value);
    // With neither the named case nor "other" present the result is an empty string, so a case
    // table should keep its "other" entry.
    return it != cases.cend() ? *it : cases.value(QStringLiteral("other"));
}

// Works on whole numbers, so it answers "one", "few" or "many" and has no use for "other", which
// Russian keeps for fractions.
QString russianCategory(qint64 n) {
    // The sign is dropped first, because the remainder of a negative number is negative in C++ and
    // would match none of the ranges below: -3 is treated as 3 and gives "few".
    const qint64 i = n < 0 ? -n : n;
    const qint64 mod10 = i % 10;
    const qint64 mod100 = i % 100;
    // The last digit decides, except in the teens: 1, 21 and 101 are "one", but 11 and 111 have
    // mod100 == 11 and fall through to "many".
    if (mod10 == 1 && mod100 != 11) return QStringLiteral("one");
    // 2, 23 and 104 are "few"; 12 to 14 are shut out by mod100, so 112 ends as "many" although its
    // last digit is 2.
    if (mod10 >= 2 && mod10 <= 4 && (mod100 < 12 || mod100 > 14)) return QStringLiteral("few");
    return QStringLiteral("many");
}

// Unlike the Russian rule this one looks at the whole number, sign included: 21, 0 and -1 are all
// "other".
QString englishCategory(qint64 n) {
    return n == 1 ? QStringLiteral("one") : QStringLiteral("other");
}

// A plural message: the form of the count's category, or "other" when the message has none.
QString plural(const QString& localeName, qint64 count, const QHash<QString, QString>& forms) {
    // Expects a bare code: "ru_RU" would be counted by the English rule.
    const QString category =
        localeName == QStringLiteral("ru") ? russianCategory(count) : englishCategory(count);
    return forms.contains(category) ? forms.value(category) : forms.value(QStringLiteral("other"));
}

// The forms of the "days" message; a count is held on one line with its noun by a no-break space.
const QHash<QString, QString> kDaysEn = {{QStringLiteral("one"), QStringLiteral("DAY")},
                                         {QStringLiteral("other"), QStringLiteral("DAYS")}};
// Lowercase, unlike the English forms, so the Russian messages can put them inside a sentence as
// they are.
const QHash<QString, QString> kDaysRu = {{QStringLiteral("one"), QStringLiteral("день")},
                                         {QStringLiteral("few"), QStringLiteral("дня")},
                                         {QStringLiteral("many"), QStringLiteral("дней")},
                                         {QStringLiteral("other"), QStringLiteral("дней")}};
constexpr QChar kNoBreakSpace(0x00A0);

// "youUsedGiftPromocode" has no entry because the title formatter handles it before calling
// select; its text carries a day count. An unknown type gets the empty "other" title.
const QHash<QString, QString> kPromoTitlesEn = {
    {QStringLiteral("friendUsedPromocode"),
     QStringLiteral("Your friend has activated the promo code")},
    {QStringLiteral("friendSubscribed"), QStringLiteral("Your friend has subscribed")},
    {QStringLiteral("youUsedFriendPromocode"),
     QStringLiteral("You have activated a friend's promo code")},
    {QStringLiteral("errorCommon"), QStringLiteral("You entered an incorrect promocode")},
    {QStringLiteral("errorAlreadyAppliedRef"),
     QStringLiteral("You have already applied the referral code")},
    {QStringLiteral("errorAlreadyAppliedPromo"),
     QStringLiteral("You have already applied the promo code")},
    {QStringLiteral("other"), QString()},
};
const QHash<QString, QString> kPromoTitlesRu = {
    {QStringLiteral("friendUsedPromocode"), QStringLiteral("Ваш друг активировал промокод")},
    {QStringLiteral("friendSubscribed"), QStringLiteral("Ваш друг оформил подписку")},
    {QStringLiteral("youUsedFriendPromocode"), QStringLiteral("Вы активировали промокод друга")},
    {QStringLiteral("errorCommon"), QStringLiteral("Вы ввели некорректный промокод")},
    {QStringLiteral("errorAlreadyAppliedRef"), QStringLiteral("Вы уже применяли реферальный код")},
    {QStringLiteral("errorAlreadyAppliedPromo"), QStringLiteral("Вы уже применяли промокод")},
    {QStringLiteral("other"), QString()},
};
// The gift type is listed with an empty text: its title already says everything, and the result is
// the same as for an unknown type.
const QHash<QString, QString> kPromoDescriptionsEn = {
    {QStringLiteral("friendUsedPromocode"),
     QStringLiteral("Now when he subscribes, you both get 14\u00a0days of a free subscription")},
    {QStringLiteral("friendSubscribed"),
     QStringLiteral("You both get 14\u00a0days of a free subscription")},
    {QStringLiteral("youUsedFriendPromocode"),
     QStringLiteral(
         "Now when you subscribe, you and your friend get 14\u00a0days of a free subscription")},
    {QStringLiteral("youUsedGiftPromocode"), QString()},
    {QStringLiteral("errorCommon"),
     QStringLiteral("Please check that the characters you entered are correct and try again. Make "
                    "sure the promo code is active and has not expired.")},
    {QStringLiteral("errorAlreadyAppliedRef"),
     QStringLiteral("Referral code can only be used once!")},
    {QStringLiteral("errorAlreadyAppliedPromo"),
     QStringLiteral("Promo code can only be used once!")},
    {QStringLiteral("other"), QString()},
};
const QHash<QString, QString> kPromoDescriptionsRu = {
    {QStringLiteral("friendUsedPromocode"),
     QStringLiteral(
         "Теперь, когда он оформит подписку, вы оба получите 14\u00a0дней бесплатной подписки")},
    {QStringLiteral("friendSubscribed"),
     QStringLiteral("Вы оба получаете 14\u00a0дней бесплатной подписки")},
    {QStringLiteral("youUsedFriendPromocode"),
     QStringLiteral("Теперь, когда вы оформите подписку, вы с другом получите 14\u00a0дней "
                    "бесплатной подписки")},
    {QStringLiteral("youUsedGiftPromocode"), QString()},
    {QStringLiteral("errorCommon"),
     QStringLiteral("Пожалуйста, проверьте правильность введенных символов и попробуйте еще раз. "
                    "Убедитесь, что промокод активен и не истек.")},
    {QStringLiteral("errorAlreadyAppliedRef"),
     QStringLiteral("Реферальный код можно использовать только один раз!")},
    {QStringLiteral("errorAlreadyAppliedPromo"),
     QStringLiteral("Промокод можно использовать только один раз!")},
    {QStringLiteral("other"), QString()},
};

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Its keys must match those of russianTable: a key found in one table alone would show as
// the bare key in the other language, since message does not fall back across languages.
const Table& englishTable() {
    static const Table table = {
        {QStringLiteral("add"), [](const Args&) { return QStringLiteral("Add"); }},
        {QStringLiteral("used_all_traffic_for_period"),
         [](const Args& a) {
             const QString gb = arg(a, "gb");
             // "0" stands for no particular amount. With gb "0" and period "month" the text is
             // "You've used all available traffic for this month."; with "5" and "week" it is
             // "You've used all 5GB for this week.". Both end in a line break.
             const QString gbPart = gb == QStringLiteral("0") ? QStringLiteral("available traffic")
                                                              : gb + QStringLiteral("GB");
             const QString period =
                 select(arg(a, "period"), {{QStringLiteral("day"), QStringLiteral("day")},
                                           {QStringLiteral("week"), QStringLiteral("week")},
                                           {QStringLiteral("month"), QStringLiteral("month")},
                                           {QStringLiteral("year"), QStringLiteral("year")},
                                           {QStringLiteral("other"), QStringLiteral("period")}});
             return QStringLiteral("You've used all ") + gbPart + QStringLiteral(" for this ") +
                    period + QStringLiteral(".\n");
         }},
        {QStringLiteral("limited_traffic_version_with_gb_available"),
         [](const Args& a) {
             // The same period names as above, but as adjectives: gb "5" and period "day" give
             // "5GB of daily traffic limit".
             const QString period =
                 select(arg(a, "period"), {{QStringLiteral("day"), QStringLiteral("daily")},
                                           {QStringLiteral("week"), QStringLiteral("weekly")},
                                           {QStringLiteral("month"), QStringLiteral("monthly")},
                                           {QStringLiteral("year"), QStringLiteral("yearly")},
                                           {QStringLiteral("other"), QStringLiteral("period")}});
             return QStringLiteral("You have a free version with ") + arg(a, "gb") +
                    QStringLiteral("GB of ") + period + QStringLiteral(" traffic limit.");
         }},
        {QStringLiteral("promocode_apply_title"),
         [](const Args& a) {
             const QString type = arg(a, "type");
             if (type == QStringLiteral("youUsedGiftPromocode")) {
                 // A missing or non-numeric count becomes 0, which reads "0 days".
                 const qint64 days = a.value(QStringLiteral("days")).toLongLong();
                 // The shared forms are in capitals for the "days" message, so they are lowered
                 // here: 1 gives "1 day" and 14 gives "14 days".
                 return QStringLiteral("You have activated a gift promo code for ") +
                        QString::number(days) + kNoBreakSpace +
                        plural(QStringLiteral("en"), days, kDaysEn).toLower();
             }
             return select(type, kPromoTitlesEn);
         }},
        {QStringLiteral("promocode_apply_description"),
         [](const Args& a) { return select(arg(a, "type"), kPromoDescriptionsEn); }},
        {QStringLiteral("days"),
         [](const Args& a) {
             // Returns the noun without its number ("DAY" for 1, "DAYS" for 14); the caller has to
             // draw the count itself.
             return plural(QStringLiteral("en"), a.value(QStringLiteral("count")).toLongLong(),
                           kDaysEn);
         }},
    };
    return table;
}

// Built and kept like the English table and with the same keys. Sentences are put together
// differently, because Russian words change with gender and case.
const Table& russianTable() {
    static const Table table = {
        {QStringLiteral("add"), [](const Args&) { return QStringLiteral("Добавить"); }},
        {QStringLiteral("used_all_traffic_for_period"),
         [](const Args& a) {
             const QString gb = arg(a, "gb");
             // The word for "all" belongs to this part since it must agree with what follows:
             // "весь" goes with "трафик", "все" with an amount such as "5ГБ".
             const QString gbPart = gb == QStringLiteral("0")
                                        ? QStringLiteral("весь доступный трафик")
                                        : QStringLiteral("все ") + gb + QStringLiteral("ГБ");
             // Each case includes its own "this", which changes with the noun's gender: "этот
             // день" but "эту неделю".
             const QString period = select(
                 arg(a, "period"), {{QStringLiteral("day"), QStringLiteral("этот день")},
                                    {QStringLiteral("week"), QStringLiteral("эту неделю")},
                                    {QStringLiteral("month"), QStringLiteral("этот месяц")},
                                    {QStringLiteral("year"), QStringLiteral("этот год")},
                                    {QStringLiteral("other"), QStringLiteral("этот период")}});
             return QStringLiteral("Вы использовали ") + gbPart + QStringLiteral(" за ") + period +
                    QStringLiteral(".\n");
         }},
        {QStringLiteral("limited_traffic_version_with_gb_available"),
         [](const Args& a) {
             // Bare nouns in the case that "в" requires, so gb "5" and period "week" give "5ГБ в
             // неделю".
             const QString period =
                 select(arg(a, "period"), {{QStringLiteral("day"), QStringLiteral("день")},
                                           {QStringLiteral("week"), QStringLiteral("неделю")},
                                           {QStringLiteral("month"), QStringLiteral("месяц")},
                                           {QStringLiteral("year"), QStringLiteral("год")},
                                           {QStringLiteral("other"), QStringLiteral("период")}});
             return QStringLiteral("Вам доступна бесплатная версия с лимитом трафика ") +
                    arg(a, "gb") + QStringLiteral("ГБ в ") + period + QStringLiteral(".");
         }},
        {QStringLiteral("promocode_apply_title"),
         [](const Args& a) {
             const QString type = arg(a, "type");
             if (type == QStringLiteral("youUsedGiftPromocode")) {
                 const qint64 days = a.value(QStringLiteral("days")).toLongLong();
                 // The noun follows russianCategory: 21 gives "21 день", 3 gives "3 дня" and 14
                 // gives "14 дней".
                 return QStringLiteral("Вы активировали подарочный промокод на ") +
                        QString::number(days) + kNoBreakSpace +
                        plural(QStringLiteral("ru"), days, kDaysRu);
             }
             return select(type, kPromoTitlesRu);
         }},
        {QStringLiteral("promocode_apply_description"),
         [](const Args& a) { return select(arg(a, "type"), kPromoDescriptionsRu); }},
        {QStringLiteral("days"),
         [](const Args& a) {
             // The noun alone, as in English: 1 gives "день", 2 gives "дня" and 5 gives "дней".
             return plural(QStringLiteral("ru"), a.value(QStringLiteral("count")).toLongLong(),
                           kDaysRu);
         }},
    };
    return table;
}

// Compares with the exact code "ru"; every other name, a full "ru_RU" included, gets the English
// table, so callers pass the result of languageCodeOf.
const Table& tableOf(const QString& localeName) {
    return localeName == QStringLiteral("ru") ? russianTable() : englishTable();
}

// Language codes that were replaced, as locale names may still carry them.
QString currentLanguageCode(const QString& code) {
    static const QHash<QString, QString> replaced = {
        {QStringLiteral("iw"), QStringLiteral("he")}, {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")}, {QStringLiteral("tl"), QStringLiteral("fil")},
        {QStringLiteral("sh"), QStringLiteral("sr")}, {QStringLiteral("no"), QStringLiteral("nb")},
    };
    // A code that was not replaced comes back unchanged. The lookup is case-sensitive, so the code
    // must already be lowercase.
    return replaced.value(code, code);
}

// The language part of a locale name ("ru" of "ru_RU" or "ru-RU"). Every text binding of every
// view reads the current language, so this stays a plain scan.
QString languageCodeOf(const QString& localeName) {
    // Stops at the first separator or at the end of the name, so end never exceeds the size, as
    // first() requires. A name without a separator is taken whole, and an empty one gives an empty
    // code.
    qsizetype end = 0;
    while (end < localeName.size() && localeName.at(end) != u'_' && localeName.at(end) != u'-')
        ++end;
    // Lowering comes before the replacement because the replaced codes are stored in lowercase:
    // "IW_IL" becomes "iw", then "he".
    return currentLanguageCode(localeName.first(end).toLower());
}

}  // namespace

// Uses localeName as it stands, without cutting off a region; load and current store a bare code
// for this reason.
QString Localization::message(const QString& key, const QVariantMap& args) const {
    const Table& table = tableOf(localeName);
    const auto it = table.constFind(key);
    if (it == table.cend()) {
        qWarning("No message \"%s\"", qPrintable(key));
        return key;
    }
    return (*it)(args);
}

QString Localization::pluralCategory(qint64 count) const {
    return isRussian() ? russianCategory(count) : englishCategory(count);
}

// A code added here also needs its own table in tableOf and a plural rule, or its texts would come
// out in English.
QStringList AppLocalizations::supportedLocales() {
    static const QStringList locales{QStringLiteral("en"), QStringLiteral("ru")};
    return locales;
}

bool AppLocalizations::isSupported(const QString& localeName) {
    return supportedLocales().contains(languageCodeOf(localeName));
}

// The check is made on the cut-down code, but the exception carries the name as it was passed in.
Localization AppLocalizations::load(const QString& localeName) {
    const QString code = languageCodeOf(localeName);
    if (!supportedLocales().contains(code))
        throw std::invalid_argument("unsupported locale: " + localeName.toStdString());
    return Localization{code};
}

// Sorted because a QHash gives its keys in no fixed order. An unsupported locale gives the keys of
// the English table.
QStringList AppLocalizations::messageKeys(const QString& localeName) {
    QStringList keys = tableOf(languageCodeOf(localeName)).keys();
    keys.sort();
    return keys;
}

// Keeps a reference to the language cubit, which must outlive this object. Each state change is
// passed straight on as languageChanged, without checking that the language code differs.
AppLocalizations::AppLocalizations(LanguageCubit& language, QObject* parent)
    : QObject(parent), m_language(language) {
    connect(&m_language, &LanguageCubit::stateChanged, this, &AppLocalizations::languageChanged);
}

Localization AppLocalizations::current() const {
    // The language holder only ever holds a supported code; anything else reads as English.
    const QString code = languageCodeOf(m_language.state().languageCode);
    // Unlike load this does not throw: a default Localization, whose localeName is "en", stands in
    // for an unsupported code.
    return supportedLocales().contains(code) ? Localization{code} : Localization{};
}

#include "moc_app_localizations.cpp"
