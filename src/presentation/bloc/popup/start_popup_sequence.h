#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "data/models/notification_model.h"
#include "presentation/bloc/cubit.h"
#include "presentation/bloc/popup/popup_cubit.h"
#include "core/utils/qml/qml_singleton.h"

struct SubscriptionInfoState;
struct UpdateAppState;
class AppLogger;

// What the start popups read and do, answered by the holders that own it.
class StartPopupHolders {
public:
    virtual ~StartPopupHolders() = default;
    virtual qint64 launchCount() = 0;
    virtual SubscriptionInfoState subscription() = 0;
    // Waits while the subscription is being loaded; true when it is loaded, false when the load
    // failed (its fields are then defaults, not the user's subscription).
    virtual QCoro::Task<bool> waitForLoadedSubscription() = 0;
    virtual QCoro::Task<std::optional<PromoPopupType>> promoPopupType(bool isFreePlan,
                                                                      bool isRegisteredUser) = 0;
    // The sign-in screen in its promotion mode.
    virtual void openSignInForPromotion() = 0;
    virtual QCoro::Task<bool> isSubscriptionExpiring() = 0;
    virtual QCoro::Task<> saveExpiringSubscriptionShown() = 0;
    virtual QCoro::Task<bool> isEndSubscriptionPopupShown() = 0;
    virtual QCoro::Task<> saveEndSubscriptionPopupShown() = 0;
    virtual QCoro::Task<QList<NotificationModel>> notifications(qint64 serverTime) = 0;
    virtual UpdateAppState update() = 0;
    // The rating prompt comes through the rating holder's own state.
    virtual QCoro::Task<> checkRating() = 0;
};

// The locator's holders.
class LocatorStartPopupHolders : public StartPopupHolders {
public:
    qint64 launchCount() override;
    SubscriptionInfoState subscription() override;
    QCoro::Task<bool> waitForLoadedSubscription() override;
    QCoro::Task<std::optional<PromoPopupType>> promoPopupType(bool isFreePlan,
                                                              bool isRegisteredUser) override;
    void openSignInForPromotion() override;
    QCoro::Task<bool> isSubscriptionExpiring() override;
    QCoro::Task<> saveExpiringSubscriptionShown() override;
    QCoro::Task<bool> isEndSubscriptionPopupShown() override;
    QCoro::Task<> saveEndSubscriptionPopupShown() override;
    QCoro::Task<QList<NotificationModel>> notifications(qint64 serverTime) override;
    UpdateAppState update() override;
    QCoro::Task<> checkRating() override;
};

// The popups that greet a start of the home screen, one step after another in a fixed order:
// demo start, traffic limit, promotion, expiring subscription, ended subscription, server
// notifications, update, rating. A step that waits for its popup goes on only once the popup is
// closed; the traffic-limit, promotion and update popups stack on what opens next. A failure
// ends the sequence. The steps up to the notifications read the subscription: they wait for it
// to be loaded and are left out when its load failed. Without a popup host (no view tree) nothing
// runs: no popup could show, and the steps would record popups as shown.
class StartPopupSequence : public QObject, public LocatorSingleton<StartPopupSequence> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    StartPopupSequence(AppLogger& logger, StartPopupHolders& holders, QObject* parent = nullptr);

    // Runs the steps; stops after an awaited one when `view` (if given) is gone meanwhile.
    QCoro::Task<> run(QObject* view = nullptr);

private:
    static QCoro::QmlTask startOperation(QCoro::Task<>&& task) {
        return QCoro::QmlTask(std::move(task));
    }
    QCoro::Task<> runSteps(QObject* view);
    QCoro::Task<> remember(QCoro::Task<> save);

    AppLogger& m_logger;
    StartPopupHolders& m_holders;
};
