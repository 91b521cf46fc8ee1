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
// ended plans, day counts, charge dates, traffic sentences, the cancellation answer and what a
// refused cancellation or restore says. Views
// pass the language as `isRussian` (AppLocalizations.current.isRussian), so their bindings
// follow a language change.
//     SubscriptionPopupTexts.daysText(2, true)  // "2 дня"
class SubscriptionPopupTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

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

    // What the popup says when the backend refused to cancel or to restore the renewal: the
    // step that failed in the app's words, then the backend's detail when it reads as a
    // sentence for people in the shown language, else a plea to try again.
    //     failureText(FailedStep::cancel, "refused", false)
    //         // "Could not cancel the subscription. Please try again."
    enum class FailedStep { cancel, restore };
    static QString failureText(FailedStep step, const QString& detail, bool isRussian);
    // Whether `detail` is a sentence for people in that language, not a code or a bare word:
    // one line of at most kMaxDetailLength characters, at least three words, starting with a
    // capital letter and ending with ".", "!", "?" or "…", with none of the marks of code or
    // addresses (_ { } [ ] < > = \ | ` and "://"), and in the language's script (Cyrillic in
    // Russian, none in English).
    static constexpr int kMaxDetailLength = 200;
    static bool isSentenceForPeople(const QString& detail, bool isRussian);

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
    Q_INVOKABLE QString cancelFailure(const QString& detail, bool isRussian) const;
    Q_INVOKABLE QString restoreFailure(const QString& detail, bool isRussian) const;

private:
    static std::optional<TrafficInfoModel> trafficOf(const QVariant& value);
};
