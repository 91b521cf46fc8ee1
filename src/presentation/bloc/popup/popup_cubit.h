#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

namespace PopupEnums {
Q_NAMESPACE
// The promotional popups of a start, in this order.
enum class PromoPopupType { auth, countingGigabytes, recommend };
Q_ENUM_NS(PromoPopupType)
}  // namespace PopupEnums

using PromoPopupType = PopupEnums::PromoPopupType;

// The promotional-popup holder keeps nothing: it answers through return values.
struct PopupState {
    Q_GADGET

public:
    bool operator==(const PopupState&) const = default;
};

Q_DECLARE_METATYPE(PopupState)

class AppLogger;
class PopupRepository;
class SubscriptionRepository;

// Chooses the promotional popup of a start (stop counting gigabytes, sign in, recommend us),
// spaced by whole days of server time, and stores when the chosen one was shown.
class PopupCubit : public CUBIT_BASE(PopupState), public LocatorSingleton<PopupCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    PopupCubit(AppLogger& logger, PopupRepository& popups, SubscriptionRepository& subscriptions,
               QObject* parent = nullptr);

    // When each promotional popup was last chosen (server seconds); none when never.
    struct ShownDates {
        std::optional<qint64> auth;
        std::optional<qint64> countingGigabytes;
        std::optional<qint64> recommend;
    };
    // Whole days from `shown` to `serverTime`, truncated toward zero (negative for a date
    // after it).
    static qint64 daysSince(qint64 shown, qint64 serverTime);
    // The choice itself; the caller stores the date of what it answers.
    static std::optional<PromoPopupType> choose(bool isFreePlan, bool isRegisteredUser,
                                                const ShownDates& shown, qint64 serverTime);

    // The popup to show at this start, none when no rule is due; stores the chosen popup's date.
    // A failed read of a stored date is logged and answers none.
    QCoro::Task<std::optional<PromoPopupType>> getPromoPopupTypeToShow(bool isFreePlan,
                                                                       bool isRegisteredUser);

private:
    QCoro::Task<> chooseAndStore(bool isFreePlan, bool isRegisteredUser,
                                 std::optional<PromoPopupType>* chosen);

    AppLogger& m_logger;
    PopupRepository& m_popups;
    SubscriptionRepository& m_subscriptions;
};
