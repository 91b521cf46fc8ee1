#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

#include "data/models/quests_models.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"

namespace SubscriptionInfoStatusEnum {
Q_NAMESPACE
QML_ELEMENT
enum class SubscriptionInfoStatus { initial, loading, loaded, error };
Q_ENUM_NS(SubscriptionInfoStatus)
}  // namespace SubscriptionInfoStatusEnum

using SubscriptionInfoStatus = SubscriptionInfoStatusEnum::SubscriptionInfoStatus;

// The fields a copy may replace; an empty field keeps the current value (no field goes back to
// absent).
struct SubscriptionInfoStateChanges {
    std::optional<SubscriptionInfoStatus> status;
    std::optional<bool> isStatusActive;
    std::optional<bool> acceptedTos;
    std::optional<bool> isVerified;
    std::optional<QString> accountId;
    std::optional<QString> deviceName;
    std::optional<bool> isRegisteredUser;
    std::optional<qint64> referralId;
    std::optional<SubscriptionPlanModel> plan;
    std::optional<qint64> periodDays;
    std::optional<qint64> daysRemaining;
    std::optional<QString> expirationDate;
    std::optional<qint64> expirationDateSec;
    std::optional<std::chrono::seconds> timerTime;
    std::optional<QString> errorMessage;
    std::optional<bool> appliedPromocode;
    std::optional<QString> emailAddress;
    std::optional<bool> isRecurring;
    std::optional<bool> isDemo;
    std::optional<bool> isFreePlan;
    std::optional<qint64> serverTime;
    std::optional<bool> haveDiscount;
    std::optional<QuestsInfoModel> questsInfo;
    std::optional<bool> isFirstDemoDay;
    std::optional<TrafficInfoModel> trafficInfo;
    std::optional<TrafficInfoModel> whiteListTrafficInfo;
    std::optional<bool> shouldShowNoSubscriptionPopup;
    std::optional<bool> isLoadOverdue;
    std::optional<bool> isDiskFull;
};

// The app's one picture of the account: subscription, plan, days left, server clock, traffic,
// quest flags, terms and membership.
struct SubscriptionInfoState {
    Q_GADGET
    QML_VALUE_TYPE(subscriptionInfoState)
    Q_PROPERTY(SubscriptionInfoStatusEnum::SubscriptionInfoStatus status MEMBER status)
    Q_PROPERTY(bool isStatusActive MEMBER isStatusActive)
    Q_PROPERTY(bool acceptedTos MEMBER acceptedTos)
    Q_PROPERTY(bool isVerified MEMBER isVerified)
    Q_PROPERTY(QString accountId MEMBER accountId)
    Q_PROPERTY(QVariant deviceName READ deviceNameValue)
    Q_PROPERTY(bool isRegisteredUser MEMBER isRegisteredUser)
    Q_PROPERTY(QVariant referralId READ referralIdValue)
    Q_PROPERTY(QVariant plan READ planValue)
    Q_PROPERTY(QVariant periodDays READ periodDaysValue)
    Q_PROPERTY(qint64 daysRemaining MEMBER daysRemaining)
    Q_PROPERTY(QVariant expirationDate READ expirationDateValue)
    Q_PROPERTY(qint64 expirationDateSec MEMBER expirationDateSec)
    Q_PROPERTY(qint64 timerTimeSeconds READ timerTimeSeconds)
    Q_PROPERTY(QVariant errorMessage READ errorMessageValue)
    Q_PROPERTY(bool appliedPromocode MEMBER appliedPromocode)
    Q_PROPERTY(QVariant emailAddress READ emailAddressValue)
    Q_PROPERTY(bool isRecurring MEMBER isRecurring)
    Q_PROPERTY(bool isDemo MEMBER isDemo)
    Q_PROPERTY(bool isFreePlan MEMBER isFreePlan)
    Q_PROPERTY(qint64 serverTime MEMBER serverTime)
    Q_PROPERTY(bool haveDiscount MEMBER haveDiscount)
    Q_PROPERTY(QVariant questsInfo READ questsInfoValue)
    Q_PROPERTY(bool isFirstDemoDay MEMBER isFirstDemoDay)
    Q_PROPERTY(QVariant trafficInfo READ trafficInfoValue)
    Q_PROPERTY(QVariant whiteListTrafficInfo READ whiteListTrafficInfoValue)
    Q_PROPERTY(bool shouldShowNoSubscriptionPopup MEMBER shouldShowNoSubscriptionPopup)
    Q_PROPERTY(QVariant qrAuthLink READ qrAuthLinkValue)
    Q_PROPERTY(bool isLoadOverdue MEMBER isLoadOverdue)
    Q_PROPERTY(bool isDiskFull MEMBER isDiskFull)

public:
    SubscriptionInfoStatus status = SubscriptionInfoStatus::initial;
    bool isStatusActive = false;
    bool acceptedTos = false;
    bool isVerified = false;
    // The user id of backend calls: the account id when signed in, else the device id.
    QString accountId;
    // This device's name with blanks as "_".
    std::optional<QString> deviceName;
    bool isRegisteredUser = false;
    // The account number, shown and shared as the referral code.
    std::optional<qint64> referralId;
    std::optional<SubscriptionPlanModel> plan;
    std::optional<qint64> periodDays;
    qint64 daysRemaining = 0;
    std::optional<QString> expirationDate;  // local "dd.MM.yyyy"
    qint64 expirationDateSec = 0;
    // Time since the latest discount-starting event (expiry or prize draw) within a day.
    std::chrono::seconds timerTime{0};
    std::optional<QString> errorMessage;
    bool appliedPromocode = false;
    std::optional<QString> emailAddress;
    bool isRecurring = false;
    bool isDemo = true;
    bool isFreePlan = true;
    qint64 serverTime = 0;  // seconds since the epoch
    bool haveDiscount = false;
    std::optional<QuestsInfoModel> questsInfo;
    bool isFirstDemoDay = false;
    std::optional<TrafficInfoModel> trafficInfo;
    std::optional<TrafficInfoModel> whiteListTrafficInfo;
    bool shouldShowNoSubscriptionPopup = false;
    // A load has run past the time one request may take without an answer (the client may
    // still be trying other ways), or follows one that failed or ran past it; cleared when a
    // load ends.
    bool isLoadOverdue = false;
    // The last load failed because the disk had no room for what it keeps (status error):
    // another try cannot succeed until space is freed.
    bool isDiskFull = false;

    SubscriptionInfoState copyWith(const SubscriptionInfoStateChanges& changes) const;

    // The link an unsigned device shows as a QR code so that a signed-in device adds it:
    // <short-link base>/2MSU/qgv0o829?<accountId>&<deviceName>, percent-encoded. None without a
    // user id, a device name or a configured base.
    std::optional<QString> qrAuthLink() const;
    static std::optional<QString> qrAuthLink(const QString& shortLinkBase, const QString& accountId,
                                             const std::optional<QString>& deviceName);

    QVariant deviceNameValue() const;
    QVariant referralIdValue() const;
    QVariant planValue() const;
    QVariant periodDaysValue() const;
    qint64 timerTimeSeconds() const { return timerTime.count(); }
    QVariant expirationDateValue() const;
    QVariant errorMessageValue() const;
    QVariant emailAddressValue() const;
    QVariant questsInfoValue() const;
    QVariant trafficInfoValue() const;
    QVariant whiteListTrafficInfoValue() const;
    QVariant qrAuthLinkValue() const;

    bool operator==(const SubscriptionInfoState&) const = default;
};

Q_DECLARE_METATYPE(SubscriptionInfoState)
