/*
 * Formats the plan row's time, day count and traffic, with Russian or English words.
 */
#include "presentation/screens/home/subscription_left_texts.h"

#include <algorithm>

QString SubscriptionLeftTexts::remainingTime(qint64 seconds) {
    const qint64 total = std::max<qint64>(0, seconds);
    const auto two = [](qint64 value) {
        return QStringLiteral("%1").arg(qlonglong(value), 2, 10, QChar(u'0'));
    };
    // Example: 90061 seconds give 25 hours, 1501 % 60 = 1 minute and 1 second, so "25:01:01".
    return two(total / 3600) + u':' + two(total / 60 % 60) + u':' + two(total % 60);
}

QString SubscriptionLeftTexts::daysText(qint64 days, bool russian) {
    QString word;
    if (!russian) {
        word = days == 1 ? QStringLiteral("DAY") : QStringLiteral("DAYS");
    } else {
        // The remainder of a negative number is negative in C++, so the word is chosen from the
        // absolute value.
        const qint64 n = days < 0 ? -days : days;
        // The last digit decides, except for 11 to 14: 21 takes ДЕНЬ and 22 ДНЯ, but 11 and 12
        // take ДНЕЙ.
        if (n % 10 == 1 && n % 100 != 11)
            word = QStringLiteral("ДЕНЬ");
        else if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14))
            word = QStringLiteral("ДНЯ");
        else
            word = QStringLiteral("ДНЕЙ");
    }
    return QString::number(days) + u' ' + word;
}

QString SubscriptionLeftTexts::trafficText(const QString& used, const QString& limit,
                                           bool russian) {
    return used + u'/' + limit + (russian ? QStringLiteral(" ГБ") : QStringLiteral(" GB"));
}

#include "moc_subscription_left_texts.cpp"
