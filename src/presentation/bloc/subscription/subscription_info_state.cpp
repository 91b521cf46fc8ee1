/*
 * Builds new account states from partial changes and turns optional fields into values QML can
 * read. A change set goes through copyWith, which lays the filled-in changes over a copy, so the
 * original state stays as it was. The QVariant getters serve the header's read-only properties,
 * and the QR link is worked out from the account id and device name on each read rather than
 * stored.
 */
#include "presentation/bloc/subscription/subscription_info_state.h"

#include <QUrl>

#include "core/utils/constant/outside_services.h"

namespace {
// Serves plain fields such as bool or QString: a present false, 0 or empty string still counts as
// a change and overwrites the field.
template <typename T>
void take(T& field, const std::optional<T>& change) {
    if (change) field = *change;
}
// Serves fields that are optional themselves. For an optional<QString> field the overload above
// would need T to be both optional<QString> and QString, so deduction fails there and this one is
// picked.
template <typename T>
void take(std::optional<T>& field, const std::optional<T>& change) {
    if (change) field = change;
}
// An absent field becomes an invalid QVariant, which QML sees as undefined, so a real 0 or empty
// string stays distinct from no value.
template <typename T>
QVariant valueOf(const std::optional<T>& field) {
    return field ? QVariant::fromValue(*field) : QVariant();
}
}  // namespace

// Each member of the change struct needs its own line here; one added to the struct alone would
// compile and be silently ignored.
SubscriptionInfoState SubscriptionInfoState::copyWith(const SubscriptionInfoStateChanges& c) const {
    SubscriptionInfoState next = *this;
    take(next.status, c.status);
    take(next.isStatusActive, c.isStatusActive);
    take(next.acceptedTos, c.acceptedTos);
    take(next.isVerified, c.isVerified);
    take(next.accountId, c.accountId);
    take(next.deviceName, c.deviceName);
    take(next.isRegisteredUser, c.isRegisteredUser);
    take(next.referralId, c.referralId);
    take(next.plan, c.plan);
    take(next.periodDays, c.periodDays);
    take(next.daysRemaining, c.daysRemaining);
    take(next.expirationDate, c.expirationDate);
    take(next.expirationDateSec, c.expirationDateSec);
    take(next.timerTime, c.timerTime);
    // A message stays through later copies until another replaces it; passing an empty string
    // blanks it.
    take(next.errorMessage, c.errorMessage);
    take(next.appliedPromocode, c.appliedPromocode);
    take(next.emailAddress, c.emailAddress);
    take(next.isRecurring, c.isRecurring);
    take(next.isDemo, c.isDemo);
    take(next.isFreePlan, c.isFreePlan);
    take(next.serverTime, c.serverTime);
    take(next.haveDiscount, c.haveDiscount);
    take(next.questsInfo, c.questsInfo);
    take(next.isFirstDemoDay, c.isFirstDemoDay);
    take(next.trafficInfo, c.trafficInfo);
    take(next.whiteListTrafficInfo, c.whiteListTrafficInfo);
    take(next.shouldShowNoSubscriptionPopup, c.shouldShowNoSubscriptionPopup);
    take(next.isLoadOverdue, c.isLoadOverdue);
    take(next.isDiskFull, c.isDiskFull);
    return next;
}

std::optional<QString> SubscriptionInfoState::qrAuthLink(const QString& shortLinkBase,
                                                         const QString& accountId,
                                                         const std::optional<QString>& deviceName) {
    // A present but empty device name passes this check and gives a link ending in "&".
    if (shortLinkBase.isEmpty() || accountId.isEmpty() || !deviceName) return std::nullopt;
    // Percent-encoded: a name with "&", "/" or "?" would otherwise split into other parameters.
    const auto encoded = [](const QString& value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    // The "&" between the parts stays raw as the separator: id 42 and name a&b end the link with
    // "?42&a%26b".
    return shortLinkBase + QStringLiteral("/2MSU/qgv0o829?") + encoded(accountId) +
           QLatin1Char('&') + encoded(*deviceName);
}

std::optional<QString> SubscriptionInfoState::qrAuthLink() const {
    return qrAuthLink(OutsideServices::shortLinkOrigin(), accountId, deviceName);
}

QVariant SubscriptionInfoState::deviceNameValue() const {
    return valueOf(deviceName);
}
QVariant SubscriptionInfoState::referralIdValue() const {
    return valueOf(referralId);
}
QVariant SubscriptionInfoState::planValue() const {
    return valueOf(plan);
}
QVariant SubscriptionInfoState::periodDaysValue() const {
    return valueOf(periodDays);
}
QVariant SubscriptionInfoState::expirationDateValue() const {
    return valueOf(expirationDate);
}
QVariant SubscriptionInfoState::errorMessageValue() const {
    return valueOf(errorMessage);
}
QVariant SubscriptionInfoState::emailAddressValue() const {
    return valueOf(emailAddress);
}
QVariant SubscriptionInfoState::questsInfoValue() const {
    return valueOf(questsInfo);
}
QVariant SubscriptionInfoState::trafficInfoValue() const {
    return valueOf(trafficInfo);
}
QVariant SubscriptionInfoState::whiteListTrafficInfoValue() const {
    return valueOf(whiteListTrafficInfo);
}
QVariant SubscriptionInfoState::qrAuthLinkValue() const {
    return valueOf(qrAuthLink());
}

#include "moc_subscription_info_state.cpp"
