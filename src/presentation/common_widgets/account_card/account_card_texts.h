#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/subscription_plan_model.h"
#include "presentation/bloc/subscription/subscription_info_state.h"

// The texts of the account card, its device list and the referral explanation, chosen from the
// subscription state and the language code ("en" or "ru"). Views call the Q_INVOKABLEs:
//     AccountCardTexts.statusValue(SubscriptionInfoCubit.state,
//                                  AppLocalizations.current.localeName)
class AccountCardTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Which of the three kinds of account a card describes.
    enum class AccountKind { free, demo, paid };
    Q_ENUM(AccountKind)

    using QObject::QObject;

    static AccountKind kindOf(const SubscriptionInfoState& state);

    // The value at the end of the status row, upper-cased: the traffic of a limited free plan,
    // the days of a trial, the paid plan's own name; empty when there is nothing to say.
    static QString statusValue(const SubscriptionInfoState& state, const QString& language);
    // "DAY"/"DAYS"; "день", "дня" or "дней" by the Russian plural rules.
    static QString dayWord(qint64 days, const QString& language);
    // The renewal or expiry line, lower-cased as a whole; empty when its date is not known.
    static QString changeDate(const SubscriptionInfoState& state, const QString& language);
    // The subscription button: {text, style} with style a ButtonStyleType value.
    static QVariantMap subscriptionButton(const SubscriptionInfoState& state,
                                          const QString& language);

    // "used/allowed" devices of a registered account ("used" alone while the plan is not
    // known); always "1/1" for an unregistered device.
    static QString deviceCount(bool isRegisteredUser, qsizetype devices,
                               const std::optional<SubscriptionPlanModel>& plan);
    // "3 of 5 devices are connected" / "Подключено устройств 3 из 5". A limit of 0 (no plan
    // known) is left out rather than read as "of 0".
    static QString connectedDevices(qint64 connected, qint64 supported, const QString& language);
    // Whether the account's entry `mac` is this device: the stored id up to its first "_" (the
    // whole id without one). An empty entry or id matches nothing.
    static bool isCurrentDevice(const QString& mac, const QString& deviceId);

    // What sharing the referral code sends, and the mail subject with it.
    static QString referralShareText(const QString& code, const QString& webUrl,
                                     const QString& language);
    static QString referralMailSubject(const QString& language);

    Q_INVOKABLE QString statusValueOf(const SubscriptionInfoState& state,
                                      const QString& language) const {
        return statusValue(state, language);
    }
    Q_INVOKABLE QString changeDateOf(const SubscriptionInfoState& state,
                                     const QString& language) const {
        return changeDate(state, language);
    }
    Q_INVOKABLE QVariantMap subscriptionButtonOf(const SubscriptionInfoState& state,
                                                 const QString& language) const {
        return subscriptionButton(state, language);
    }
    Q_INVOKABLE QString deviceCountOf(const SubscriptionInfoState& state, int devices) const {
        return deviceCount(state.isRegisteredUser, devices, state.plan);
    }
    Q_INVOKABLE QString connectedDevicesOf(int connected, int supported,
                                           const QString& language) const {
        return connectedDevices(connected, supported, language);
    }
    Q_INVOKABLE bool isCurrent(const QString& mac, const QString& deviceId) const {
        return isCurrentDevice(mac, deviceId);
    }
    // The code as decimal text; empty while the account has none.
    Q_INVOKABLE QString referralCode(const SubscriptionInfoState& state) const;
    Q_INVOKABLE QString referralShareTextOf(const QString& code, const QString& webUrl,
                                            const QString& language) const {
        return referralShareText(code, webUrl, language);
    }
    Q_INVOKABLE QString referralMailSubjectOf(const QString& language) const {
        return referralMailSubject(language);
    }
};
