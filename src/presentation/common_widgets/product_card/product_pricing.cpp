/*
 * Builds the texts around a price: the digits, the currency with its billing period, and the
 * discount badge. The static functions work on plain numbers and hold the rules, while the members
 * taking a QVariant first convert what QML passes and then call them. Nothing is stored between
 * calls.
 */
#include "presentation/common_widgets/product_card/product_pricing.h"

namespace {

// Keeps "no number" apart from 0: undefined, null and unconvertible values give nullopt, and each
// caller decides what that means.
std::optional<qint64> wholeNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return number;
}

}  // namespace

QString ProductPricing::currency(bool russian) {
    return russian ? QStringLiteral("РУБ") : QStringLiteral("RUB");
}

QString ProductPricing::amountText(qint64 amount) {
    return QString::number(amount);
}

QString ProductPricing::periodSuffix(qint64 periodDays, bool russian) {
    QString word;
    // Only exact day counts have a word: 30 gives "RUB/month", while 31 gives just "RUB".
    switch (periodDays) {
        case 365:
            word = russian ? QStringLiteral("год") : QStringLiteral("year");
            break;
        case 30:
            word = russian ? QStringLiteral("месяц") : QStringLiteral("month");
            break;
        case 7:
            word = russian ? QStringLiteral("неделя") : QStringLiteral("week");
            break;
        default:
            break;
    }
    // A slash with nothing after it reads as a broken price.
    if (word.isEmpty()) return currency(russian);
    return currency(russian) + QLatin1Char('/') + word;
}

QString ProductPricing::priceSuffix(qint64 price, qint64 periodDays, bool russian) {
    // A price of 0 with 365 days gives "RUB", not "RUB/year".
    if (price == 0) return currency(russian);
    return periodSuffix(periodDays, russian);
}

QString ProductPricing::discountText(std::optional<qint64> amount) {
    if (!amount || *amount <= 0) return {};
    return QLatin1Char('-') + QString::number(*amount) + QLatin1Char('%');
}

qint64 ProductPricing::shownPrice(const SubscriptionPlanModel& plan) {
    // The discount amount only selects the price; the discounted one is taken as stored, not
    // computed here.
    return plan.discountAmount > 0 ? plan.discountedPrice : plan.price;
}

QString ProductPricing::amount(const QVariant& value) const {
    const std::optional<qint64> number = wholeNumber(value);
    return number ? amountText(*number) : QString();
}

QString ProductPricing::suffixFor(const QVariant& periodDays, bool russian) const {
    // An absent period becomes 0, which matches no known period, so the currency stands alone.
    return periodSuffix(wholeNumber(periodDays).value_or(0), russian);
}

QString ProductPricing::discount(const QVariant& amount) const {
    return discountText(wholeNumber(amount));
}

#include "moc_product_pricing.cpp"
