/*
 * Turns the backend's byte counts for a traffic allowance into ready texts, a fraction and flags.
 * All the arithmetic is done in fromJson on whole bytes, and bytesToGbString rounds just for
 * display, so the flags and the fraction do not suffer from the rounding.
 */
#include "data/models/traffic_info_model.h"

#include <QDateTime>
#include <QRegularExpression>

#include "core/utils/json/json_reader.h"
#include "data/models/model_text.h"

namespace {
// Seconds since the epoch as the local date.
QString formattedDate(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy"));
}
}  // namespace

QString TrafficInfoModel::bytesToGbString(qint64 bytes, bool trimmed) {
    // Dividing as double keeps the part below one GiB: 1610612736 bytes give 1.5, shown as "1.5"
    // when trimmed and rounded to "2" when not.
    const double gib = static_cast<double>(bytes) / 1024 / 1024 / 1024;
    if (!trimmed) return QString::number(gib, 'f', 0);
    // "1.50" -> "1.5", "2.00" -> "2": the pattern can only reach into the decimals.
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    QString text = QString::number(gib, 'f', 2);
    const QRegularExpressionMatch match = trailingZeros.match(text);
    if (match.hasMatch()) text.remove(match.capturedStart(), match.capturedLength());
    return text;
}

TrafficInfoModel TrafficInfoModel::fromJson(const QJsonObject& object) {
    const JsonReader json(object, "TrafficInfoModel");
    const qint64 limit = json.requireInt(QStringLiteral("traffic_limit"));
    const qint64 used = json.requireInt(QStringLiteral("used_traffic"));
    const QString strategy = json.requireString(QStringLiteral("data_strategy"));
    const std::optional<qint64> resetSeconds = json.maybeInt(QStringLiteral("reset_time"));

    // Compared before subtracting, so overuse gives 0 and not a negative amount. A limit of 10 GiB
    // with 4 GiB used leaves 6 GiB: the text is "6" and the fraction 0.6.
    const qint64 remaining = used > limit ? 0 : limit - used;
    TrafficInfoModel traffic;
    traffic.trafficLimit = bytesToGbString(limit, false);
    traffic.usedTraffic = bytesToGbString(remaining, true);
    traffic.availableFraction = (remaining == 0 || limit == 0)
                                    ? 0.0
                                    : static_cast<double>(remaining) / static_cast<double>(limit);
    traffic.period = strategy;
    if (resetSeconds) traffic.resetTime = formattedDate(*resetSeconds);
    // A positive limit that never resets does not count as limited here, yet it can still be
    // exceeded, as the next flag ignores the strategy.
    traffic.isLimited = strategy != QStringLiteral("no_reset") && limit > 0;
    // Using up exactly the limit is not exceeding it, although nothing remains then. A limit of 0
    // is never exceeded.
    traffic.isLimitExceeded = limit >= 1 && used > limit;
    return traffic;
}

QString TrafficInfoModel::toString() const {
    using namespace modeltext;
    return QStringLiteral("UsedTrafficInfo(usedTraffic: ") + usedTraffic +
           QStringLiteral(", trafficLimit: ") + trafficLimit + QStringLiteral(", period: ") +
           period + QStringLiteral(", resetTime: ") + nullableText(resetTime) +
           QStringLiteral(", isLimited: ") + boolText(isLimited) +
           QStringLiteral(", isLimitExceeded: ") + boolText(isLimitExceeded) + QLatin1Char(')');
}

QVariant TrafficInfoModel::resetTimeValue() const {
    return modeltext::variant(resetTime);
}

#include "moc_traffic_info_model.cpp"
