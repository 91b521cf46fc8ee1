/*
 * Formats epoch seconds as a local date and compares two date-times by calendar day alone.
 */
#include "core/utils/extensions/date_extensions.h"

QString toFormattedDate(qint64 secondsSinceEpoch) {
    return QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime)
        .toString(QStringLiteral("dd.MM.yyyy"));
}

bool isSameDay(const QDateTime& a, const QDateTime& b) {
    return a.date() == b.date();
}
