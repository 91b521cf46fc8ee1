/*
 * Converts between QDateTime and zoneless text, with local time on both sides.
 */
#include "data/datasource/local/prefs/iso_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace IsoDateTime {

QString toLocalText(const QDateTime& time) {
    const QDateTime local = time.toLocalTime();
    // QDateTime stops at milliseconds, so the last three of the six digits are fixed zeros: 250 ms
    // is written as ".250000".
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("000");
}

std::optional<QDateTime> tryParse(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
        R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;

    // A group that did not match is empty and converts to 0, so a date alone means midnight.
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    int millis = 0;
    // Cut or padded to three digits, never rounded: "5" gives 500, "123999" gives 123.
    if (match.hasCaptured(7)) millis = match.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QTime time(number(4), number(5), number(6), millis);
    if (!date.isValid() || !time.isValid()) return std::nullopt;

    if (!match.hasCaptured(8)) return QDateTime(date, time, Qt::LocalTime);
    int offsetSeconds = 0;
    if (match.hasCaptured(9)) {
        // "+05:30" gives 18000 + 1800 = 19800 seconds; "Z" skips this and keeps 0.
        offsetSeconds = number(10) * 3600 + number(11) * 60;
        if (match.captured(9) == QStringLiteral("-")) offsetSeconds = -offsetSeconds;
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

}  // namespace IsoDateTime
