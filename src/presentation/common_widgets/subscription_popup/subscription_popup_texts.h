#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "data/models/model_enums.h"
#include "data/models/traffic_info_model.h"

// The texts the offer, cancellation and subscription-state popups choose by the account's data:
// plan kinds, day counts, charge dates, traffic sentences and the cancellation answer. Views
// pass the language as `isRussian` (AppLocalizations.current.isRussian), so their bindings
// follow a language change.
//     SubscriptionPopupTexts.daysText(2, true)  // "2 дня"
class SubscriptionPopupTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Plan kinds as QML holds them (the enum's value) and as the name table keys them.
    static QString kindKey(PlanCallbackType kind) { return enumName(kind); }

    // "Your unlimited premium subscription has ended."
    static QString endedPlanText(PlanCallbackType kind, bool isRussian);
    // The free allowance now in force; the plain sentence unless the limit reads as a number
    // above 0.
    static QString freeVersionText(const QString& trafficLimit, const QString& period,
                                   bool isRussian);
    // The used-up sentence (ending with a line break) and the renewal run, each only when its
    // value is known; empty without traffic information.
    static QString trafficReachedText(const std::optional<TrafficInfoModel>& traffic,
                                      bool isRussian);

    // The count and its word: "1 DAY", "22 дня".
    static QString daysText(qint64 days, bool isRussian);
    // The expiry moment in this device's local time: "yyyy.MM.dd" in English, "dd.MM.yyyy" in
    // Russian.
    static QString chargeDate(qint64 secondsSinceEpoch, bool isRussian);
    static QString recurringText(qint64 days, qint64 expirationSeconds, bool isRussian);
    static QString expiringTitle(qint64 days, bool isRussian);
    // The two lines of the expiring popup's text.
    static QStringList expiringLines(qint64 days, bool isRussian);

    static constexpr int kReasonCount = 5;
    // Reason `key` ("0" to "4"); any other key gives the empty text.
    static QString reasonText(const QString& key, bool isRussian);
    // What the cancellation sends to support: the ticked reasons in order, then the trimmed
    // description when not blank, joined with "; ".
    static QString reasonsAnswer(const QList<bool>& ticked, const QString& description,
                                 bool isRussian);

    // The plan-kind names ("legend", "premium", "simple", "demo", "free"); other keys give "".
    static QString planName(const QString& key, bool isRussian);
    // The kind's icon ("" for kinds without one).
    static QString planIcon(const QString& key);
    // The device row of the advantage list, by kind.
    static QString advantageDevicesText(const QString& key, bool isRussian);
    // "RUB/year"; a period other than 365, 30 or 7 days leaves the word out ("RUB/").
    static QString periodSuffix(qint64 periodDays, bool isRussian);

    Q_INVOKABLE QString endedPlan(int kind, bool isRussian) const;
    Q_INVOKABLE QString freeVersion(const QVariant& trafficInfo, bool isRussian) const;
    Q_INVOKABLE QString trafficReached(const QVariant& trafficInfo, bool isRussian) const;
    Q_INVOKABLE QString days(double days, bool isRussian) const;
    Q_INVOKABLE QString recurring(double days, double expirationSeconds, bool isRussian) const;
    Q_INVOKABLE QString expiringTitleOf(double days, bool isRussian) const;
    Q_INVOKABLE QStringList expiringLinesOf(double days, bool isRussian) const;
    Q_INVOKABLE QString reason(const QString& key, bool isRussian) const;
    Q_INVOKABLE QString answer(const QVariantList& ticked, const QString& description,
                               bool isRussian) const;
    // `kind` is the plan's type (an enum value) or undefined for none.
    Q_INVOKABLE QString kindName(const QVariant& kind, bool isRussian) const;
    Q_INVOKABLE QString kindIcon(const QVariant& kind) const;
    Q_INVOKABLE QString advantageDevices(const QVariant& kind, bool isRussian) const;
    Q_INVOKABLE QString suffix(double periodDays, bool isRussian) const;

private:
    static std::optional<PlanCallbackType> kindOf(const QVariant& kind);
    static std::optional<TrafficInfoModel> trafficOf(const QVariant& value);
};
