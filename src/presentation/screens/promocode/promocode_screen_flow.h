#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/promocode/promocode_state.h"

class PromocodeCubit;
class SubscriptionInfoCubit;

// The promo-code screen's reaction to the outcome of an attempt. A new outcome (a code or a
// referral number applied, or an error raised) shows its result popup in the side pane, clears
// the entry and resets the error flag; a success also reloads the subscription. Only the
// attempt's own outcome is shown: dropping the error flag afterwards is no result, so it shows
// nothing and reloads nothing (else an earlier success would be shown again over a failure).
class PromocodeScreenFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    // From the locator.
    explicit PromocodeScreenFlow(QObject* parent = nullptr);
    PromocodeScreenFlow(PromocodeCubit& promocode, SubscriptionInfoCubit& subscription,
                        QObject* parent = nullptr);

    enum class Outcome { none, success, failure };
    // What a change of the state brings.
    static Outcome outcomeOf(const PromocodeState& previous, const PromocodeState& now);

Q_SIGNALS:
    // The entry should be emptied: an attempt ended.
    void attemptEnded();

private:
    void onChanged();

    PromocodeCubit& m_promocode;
    SubscriptionInfoCubit& m_subscription;
    PromocodeState m_last;
};
