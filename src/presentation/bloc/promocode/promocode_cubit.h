#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QVariantMap>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/promocode/promocode_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class PromotionsRepository;

// What code results need of the adaptive layout: a view descriptor (component name and
// arguments) placed into the subscription screen's side pane.
class SubscriptionPaneControl {
public:
    virtual ~SubscriptionPaneControl() = default;
    virtual void setSubscriptionWidget(const QString& component, const QVariantMap& arguments) = 0;
};

// Applies a typed or linked code: ASCII digits only are another account's referral number,
// anything else is a promo code worth free days.
class PromocodeCubit : public CUBIT_BASE(PromocodeState), public LocatorSingleton<PromocodeCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PromocodeState state READ state NOTIFY stateChanged)

public:
    PromocodeCubit(AppLogger& logger, PromotionsRepository& promotions, QObject* parent = nullptr);

    // The side pane that shows results; without one the result is only in the state.
    void setSubscriptionPane(SubscriptionPaneControl* pane) { m_pane = pane; }

    // Never throws: failures end in isError and errorType.
    QCoro::Task<> applyCode(QString code);
    QCoro::Task<> applyReferralCode(qint64 id);
    QCoro::Task<> applyPromoCode(QString code);

    std::optional<PromocodePopupMode> getApplyCodePopupMode() const;
    // Puts the result popup (mode name and days) into the subscription side pane when there is
    // a result to show.
    Q_INVOKABLE void showApplyPromocodePopup();
    // The same for the latest attempt only: its error when it failed, even after an earlier
    // success.
    std::optional<PromocodePopupMode> latestAttemptPopupMode() const;
    void showLatestAttemptPopup();
    Q_INVOKABLE void resetStatuses();

    // A code of ASCII digits only (at least one).
    static bool isReferralNumber(const QString& code);

    Q_INVOKABLE QCoro::QmlTask startApplyCode(QString code) {
        return startOperation(applyCode(std::move(code)));
    }

private:
    // "promocode_cubit <operation> error: ".
    static QString logTextOf(const QString& operation);

    AppLogger& m_logger;
    PromotionsRepository& m_promotions;
    SubscriptionPaneControl* m_pane = nullptr;
};
