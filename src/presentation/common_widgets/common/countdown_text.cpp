/*
 * Splits a number of seconds into two-digit clock parts, for C++ as one string and for views as a
 * map. Both ways go through partsOf, so the map's text agrees with its single parts.
 */
#include "presentation/common_widgets/common/countdown_text.h"

#include <algorithm>
#include <cmath>

namespace {

struct Parts {
    QString hours;
    QString minutes;
    QString seconds;
};

QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

Parts partsOf(qint64 totalSeconds) {
    // Cutting at zero first keeps the remainders below from turning negative. For 3725: 3725 /
    // 3600 is 1, 3725 / 60 is 62 and leaves 2, and 5 seconds remain, so "01:02:05".
    const qint64 s = qMax<qint64>(0, totalSeconds);
    return {twoDigits(s / 3600 % 24), twoDigits(s / 60 % 60), twoDigits(s % 60)};
}

}  // namespace

QString CountdownText::text(qint64 totalSeconds) {
    const Parts p = partsOf(totalSeconds);
    return p.hours + QLatin1Char(':') + p.minutes + QLatin1Char(':') + p.seconds;
}

QVariantMap CountdownText::parts(double totalSeconds) const {
    // Whole seconds only; a value that is no number counts as nothing left.
    const qint64 whole =
        std::isfinite(totalSeconds)
            ? static_cast<qint64>(std::clamp(std::floor(totalSeconds), -1.0, 9.0e15))
            : 0;
    const Parts p = partsOf(whole);
    return {{QStringLiteral("hours"), p.hours},
            {QStringLiteral("minutes"), p.minutes},
            {QStringLiteral("seconds"), p.seconds},
            {QStringLiteral("text"), text(whole)}};
}

#include "moc_countdown_text.cpp"
