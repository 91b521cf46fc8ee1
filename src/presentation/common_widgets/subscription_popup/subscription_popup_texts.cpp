/*
 * Builds the subscription popups' sentences in Russian or English from plain values: a plan kind,
 * a day count, a timestamp, traffic data or an error detail. The invokable methods are thin
 * adapters for QML: they turn its loose values (doubles, variants, variant lists) into strict
 * types and pass them to the static methods, which choose the wording. Some texts are written out
 * here and others come from Localization messages. The object holds no state, so each result
 * depends on the arguments, plus the device's time zone for dates.
 */
#include "presentation/common_widgets/subscription_popup/subscription_popup_texts.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>

#include "presentation/common_widgets/product_card/plan_name_table.h"
#include "presentation/theme/app_localizations.h"

namespace {

// Builds the localization from the flag the caller passed, not from the app's current language, so
// message texts and the texts written out here always agree within one sentence.
Localization localizationOf(bool isRussian) {
    return Localization{isRussian ? QStringLiteral("ru") : QStringLiteral("en")};
}

QString pick(bool isRussian, const QString& english, const QString& russian) {
    return isRussian ? russian : english;
}

// Whole numbers only reach the texts; a value that is no number counts as 0.
qint64 wholeOf(double value) {
    // Truncation goes toward zero: 2.9 days becomes 2, and 0.9 becomes 0, which selects the
    // last-day wording. NaN and infinity are caught first because converting them to an integer is
    // undefined.
    return std::isfinite(value) ? static_cast<qint64>(std::trunc(value)) : 0;
}

struct Pair {
    QString english;
    QString russian;
};

// The keys are the reason positions as text, the same numbers reasonsAnswer makes from its index.
// A new reason needs an entry here and a higher kReasonCount.
const QHash<QString, Pair>& reasons() {
    static const QHash<QString, Pair> table = {
        {QStringLiteral("0"),
         {QStringLiteral("Too high price"), QStringLiteral("Слишком высокая цена")}},
        {QStringLiteral("1"),
         {QStringLiteral("Performance issues"), QStringLiteral("Проблемы с производительностью")}},
        {QStringLiteral("2"),
         {QStringLiteral("User interface is not user-friendly"),
          QStringLiteral("Неудобный интерфейс")}},
        {QStringLiteral("3"),
         {QStringLiteral("Lack of features I need"),
          QStringLiteral("Отсутствие нужных мне функций")}},
        {QStringLiteral("4"), {QStringLiteral("Other"), QStringLiteral("Другое")}},
    };
    // The table is static, so separate calls return the same object. reasonText relies on that
    // when it compares an iterator from one call with the end from another.
    return table;
}

}  // namespace

// Fits a plan phrase into a fixed sentence. The Russian phrases must be feminine nominatives,
// because the words around them ("Ваша безлимитная", "закончилась") are fixed in that form.
QString SubscriptionPopupTexts::endedPlanText(PlanCallbackType kind, bool isRussian) {
    Pair phrase;
    // There is no default case: a kind without its own case would leave both phrases empty and the
    // sentence without its noun.
    switch (kind) {
        case PlanCallbackType::demo:
            phrase = {QStringLiteral("trial version"), QStringLiteral("пробная версия")};
            break;
        case PlanCallbackType::simple:
            phrase = {QStringLiteral("simple subscription"), QStringLiteral("обычная подписка")};
            break;
        case PlanCallbackType::premium:
            phrase = {QStringLiteral("premium subscription"), QStringLiteral("премиум подписка")};
            break;
        case PlanCallbackType::legend:
            phrase = {QStringLiteral("legend subscription"), QStringLiteral("подписка легенда")};
            break;
    }
    return isRussian
               ? QStringLiteral("Ваша безлимитная ") + phrase.russian +
                     QStringLiteral(" закончилась.")
               : QStringLiteral("Your unlimited ") + phrase.english + QStringLiteral(" has ended.");
}

// The number is parsed only to choose the sentence. The message receives the limit as it was
// written, so "10.50" is not reformatted.
QString SubscriptionPopupTexts::freeVersionText(const QString& trafficLimit, const QString& period,
                                                bool isRussian) {
    bool isNumber = false;
    const double limit = trafficLimit.trimmed().toDouble(&isNumber);
    if (isNumber && std::isfinite(limit) && limit > 0)
        return localizationOf(isRussian).message(
            QStringLiteral("limited_traffic_version_with_gb_available"),
            {{QStringLiteral("gb"), trafficLimit}, {QStringLiteral("period"), period}});
    return pick(isRussian, QStringLiteral("You have a free version with traffic limit."),
                QStringLiteral("Вам доступна бесплатная версия с лимитом трафика."));
}

// Joins two independent parts, so a known reset time is still shown when the limit is unknown, and
// the other way round. If both are missing the text is empty.
QString SubscriptionPopupTexts::trafficReachedText(const std::optional<TrafficInfoModel>& traffic,
                                                   bool isRussian) {
    if (!traffic) return QString();
    QString text;
    // The model always carries a limit text; an empty one is an unknown limit.
    if (!traffic->trafficLimit.isEmpty())
        text += localizationOf(isRussian).message(QStringLiteral("used_all_traffic_for_period"),
                                                  {{QStringLiteral("gb"), traffic->trafficLimit},
                                                   {QStringLiteral("period"), traffic->period}});
    if (traffic->resetTime)
        text += pick(isRussian, QStringLiteral("The limit will be updated on "),
                     QStringLiteral("Лимит обновится ")) +
                *traffic->resetTime;
    return text;
}

// The noun's form is left to the "days" message, which gets the same count that is printed before
// it.
QString SubscriptionPopupTexts::daysText(qint64 days, bool isRussian) {
    // A no-break space: the count never ends a line without its noun.
    return QString::number(days) + QChar(0x00A0) +
           localizationOf(isRussian).message(QStringLiteral("days"),
                                             {{QStringLiteral("count"), days}});
}

QString SubscriptionPopupTexts::chargeDate(qint64 secondsSinceEpoch, bool isRussian) {
    // Local time decides the calendar day: second 0 is 1970.01.01 in UTC but 1969.12.31 on a
    // device west of it.
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime);
    return moment.toString(isRussian ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("yyyy.MM.dd"));
}

QString SubscriptionPopupTexts::recurringText(qint64 days, qint64 expirationSeconds,
                                              bool isRussian) {
    const QString count = daysText(days, isRussian);
    const QString date = chargeDate(expirationSeconds, isRussian);
    if (isRussian)
        return QStringLiteral("Ваша подписка продлится через ") + count +
               QStringLiteral("! Следующее автоматическое списание состоится ") + date +
               QStringLiteral(".");
    return QStringLiteral("Your subscription will renew in ") + count +
           QStringLiteral("! The next automatic charge will be on ") + date + QStringLiteral(".");
}

// The days 0 and 1 have their own wording without a number; any other count goes through daysText.
// Keep these cases in step with expiringLines, whose text appears in the same popup.
QString SubscriptionPopupTexts::expiringTitle(qint64 days, bool isRussian) {
    if (days == 0)
        return pick(isRussian, QStringLiteral("Today is the last day of your subscription."),
                    QStringLiteral("Сегодня последний день подписки"));
    if (days == 1)
        return pick(isRussian, QStringLiteral("Only one day left on your subscription."),
                    QStringLiteral("Остался всего один день подписки"));
    const QString count = daysText(days, isRussian);
    return isRussian ? QStringLiteral("Через ") + count + QStringLiteral(" закончится подписка")
                     : QStringLiteral("Your subscription will end in ") + count;
}

QStringList SubscriptionPopupTexts::expiringLines(qint64 days, bool isRussian) {
    QString text;
    if (days == 0)
        text = pick(
            isRussian,
            QStringLiteral("This is your last chance to renew your subscription under the "
                           "old terms.\nMaintain stable access to all websites right now."),
            QStringLiteral("Это последний шанс продлить подписку на старых условиях.\nСохраните "
                           "стабильный доступ ко всем сайтам прямо сейчас."));
    else if (days == 1)
        text = pick(isRussian,
                    QStringLiteral("Safe Internet will be shut down soon. Keep your subscription "
                                   "and maximum speed.\nRemaining days won't expire."),
                    QStringLiteral(
                        "Безопасный интернет скоро отключится. Успейте сохранить вашу подписку и "
                        "максимальную скорость.\nОставшиеся дни не сгорят."));
    else
        text =
            pick(isRussian,
                 QStringLiteral("Renew your subscription now to keep access to blocked "
                                "services.\nRemaining days are cumulative!"),
                 QStringLiteral("Продлите тариф сейчас, чтобы не потерять доступ к заблокированным "
                                "сервисам.\nОставшиеся дни суммируются!"));
    // Each text above holds exactly one line break, which is what makes the result two lines.
    // Another break in a text would add a third.
    return text.split(QLatin1Char('\n'));
}

// Unknown keys are looked up without being inserted, so the shared table stays as it was built.
QString SubscriptionPopupTexts::reasonText(const QString& key, bool isRussian) {
    const auto it = reasons().constFind(key);
    if (it == reasons().cend()) return QString();
    return isRussian ? it->russian : it->english;
}

// For example, flags true, false, false, false, true with the description "  slow " give "Too high
// price; Other; slow" in English. With nothing ticked and a blank description the answer is empty.
QString SubscriptionPopupTexts::reasonsAnswer(const QList<bool>& ticked, const QString& description,
                                              bool isRussian) {
    QStringList parts;
    // Flags past kReasonCount have no reason text and would add empty parts; a list that is too
    // short simply ends the loop early.
    for (int i = 0; i < ticked.size() && i < kReasonCount; ++i)
        if (ticked[i]) parts << reasonText(QString::number(i), isRussian);
    const QString trimmed = description.trimmed();
    if (!trimmed.isEmpty()) parts << trimmed;
    return parts.join(QStringLiteral("; "));
}

QString SubscriptionPopupTexts::failureText(FailedStep step, const QString& detail,
                                            bool isRussian) {
    const QString headline =
        step == FailedStep::cancel
            ? pick(isRussian, QStringLiteral("Could not cancel the subscription."),
                   QStringLiteral("Не удалось отменить подписку."))
            : pick(isRussian, QStringLiteral("Could not restore the subscription."),
                   QStringLiteral("Не удалось вернуть подписку."));
    const QString trimmed = detail.trimmed();
    // A detail such as "The card has expired." is appended in English, but with isRussian set it
    // has no Cyrillic letter and the general plea replaces it.
    if (isSentenceForPeople(trimmed, isRussian)) return headline + QLatin1Char(' ') + trimmed;
    return headline + QLatin1Char(' ') +
           pick(isRussian, QStringLiteral("Please try again."),
                QStringLiteral("Попробуйте ещё раз."));
}

// A chain of refusals: the first failed test ends it, and only a text that passes them all is
// shown to the user. The detail is trimmed here too, so direct callers may pass it raw.
bool SubscriptionPopupTexts::isSentenceForPeople(const QString& detail, bool isRussian) {
    const QString text = detail.trimmed();
    // The empty test must come first, since front() and back() below need at least one character.
    if (text.isEmpty() || text.size() > kMaxDetailLength) return false;
    // A leading digit, quote or bracket is refused along with a small letter.
    if (!text.front().isLetter() || !text.front().isUpper()) return false;
    static const QString kEnds = QStringLiteral(".!?\u2026");
    if (!kEnds.contains(text.back())) return false;
    static const QString kCodeMarks = QStringLiteral("_{}[]<>=\\|`");
    bool cyrillic = false;
    for (const QChar c : text) {
        // Line feeds, carriage returns and tabs are control characters. The Unicode line and
        // paragraph separators belong to other categories, so they are named separately to keep
        // the text on one line.
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator || kCodeMarks.contains(c))
            return false;
        // One Cyrillic letter is enough to set the flag. A Russian sentence may therefore contain
        // Latin names, while an English one with a single Cyrillic letter is refused.
        if (c.isLetter() && c.script() == QChar::Script_Cyrillic) cyrillic = true;
    }
    // Colons and slashes are allowed on their own in ordinary sentences, so only the sequence
    // found in addresses is refused.
    if (text.contains(QStringLiteral("://"))) return false;
    if (cyrillic != isRussian) return false;
    // Words are whatever whitespace separates: "Payment refused." has two and fails, while "Error
    // code 42." has three and passes.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size() >= 3;
}

std::optional<TrafficInfoModel> SubscriptionPopupTexts::trafficOf(const QVariant& value) {
    // An undefined or null value from QML, or one of an unrelated type, becomes "no traffic
    // information" instead of a default-built model that would look like real data.
    if (!value.canConvert<TrafficInfoModel>() || value.isNull()) return std::nullopt;
    return value.value<TrafficInfoModel>();
}

// A number that typeFrom maps to no plan kind gives an empty text.
QString SubscriptionPopupTexts::endedPlan(int kind, bool isRussian) const {
    const std::optional<PlanCallbackType> parsed = PlanNameTable::typeFrom(kind);
    return parsed ? endedPlanText(*parsed, isRussian) : QString();
}

// Without traffic information the empty limit fails the number test in freeVersionText, which
// leads to the plain sentence.
QString SubscriptionPopupTexts::freeVersion(const QVariant& trafficInfo, bool isRussian) const {
    const std::optional<TrafficInfoModel> traffic = trafficOf(trafficInfo);
    return freeVersionText(traffic ? traffic->trafficLimit : QString(),
                           traffic ? traffic->period : QString(), isRussian);
}

QString SubscriptionPopupTexts::trafficReached(const QVariant& trafficInfo, bool isRussian) const {
    return trafficReachedText(trafficOf(trafficInfo), isRussian);
}

// JavaScript numbers are doubles, so this and the other day-count adapters take a double and
// reduce it with wholeOf.
QString SubscriptionPopupTexts::days(double days, bool isRussian) const {
    return daysText(wholeOf(days), isRussian);
}

QString SubscriptionPopupTexts::recurring(double days, double expirationSeconds,
                                          bool isRussian) const {
    // A timestamp that is not finite becomes 0 here, and the sentence then shows the date of the
    // epoch.
    return recurringText(wholeOf(days), wholeOf(expirationSeconds), isRussian);
}

QString SubscriptionPopupTexts::expiringTitleOf(double days, bool isRussian) const {
    return expiringTitle(wholeOf(days), isRussian);
}

QStringList SubscriptionPopupTexts::expiringLinesOf(double days, bool isRussian) const {
    return expiringLines(wholeOf(days), isRussian);
}

QString SubscriptionPopupTexts::reason(const QString& key, bool isRussian) const {
    return reasonText(key, isRussian);
}

QString SubscriptionPopupTexts::answer(const QVariantList& ticked, const QString& description,
                                       bool isRussian) const {
    QList<bool> flags;
    // Position carries the meaning: flag 0 stands for reason "0", so the list from QML must keep
    // the order of the reason keys.
    for (const QVariant& value : ticked) flags << value.toBool();
    return reasonsAnswer(flags, description, isRussian);
}

QString SubscriptionPopupTexts::cancelFailure(const QString& detail, bool isRussian) const {
    return failureText(FailedStep::cancel, detail, isRussian);
}

QString SubscriptionPopupTexts::restoreFailure(const QString& detail, bool isRussian) const {
    return failureText(FailedStep::restore, detail, isRussian);
}

#include "moc_subscription_popup_texts.cpp"
