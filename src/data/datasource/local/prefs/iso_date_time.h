#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Dates kept as text in the preferences: ISO-8601 local date and time with microseconds and
// no zone ("2024-05-01T09:30:00.250000").
namespace IsoDateTime {

QString toLocalText(const QDateTime& time);

// Accepts the usual ISO-8601 forms (date only, blank or "T" separator, basic or extended form,
// any number of fraction digits, "Z" or an offset, which is converted to local time). Malformed
// text or an impossible date gives no value.
std::optional<QDateTime> tryParse(const QString& text);

}  // namespace IsoDateTime
