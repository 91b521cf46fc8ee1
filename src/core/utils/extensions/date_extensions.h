#pragma once

#include <QDateTime>
#include <QString>

// Seconds since the Unix epoch as the local date "dd.MM.yyyy".
QString toFormattedDate(qint64 secondsSinceEpoch);

// Both values fall on the same year, month and day (each as it is, without conversion).
bool isSameDay(const QDateTime& a, const QDateTime& b);
