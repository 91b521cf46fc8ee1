#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class PromocodeCubit;
class SubaccountCubit;
struct DeeplinkApp;

// What links need of the router: the page stack and a push. Without a view tree there is no
// stack and nothing is pushed.
class DeeplinkNavigator {
public:
    virtual ~DeeplinkNavigator() = default;
    // Bottom page first; none while no view tree exists.
    virtual std::optional<QStringList> routerPathList() const = 0;
    // False when there is no navigator to push on.
    virtual bool push(const QString& route) = 0;
};

// The app's router as installed through PlatformService.
class PlatformDeeplinkNavigator : public DeeplinkNavigator {
public:
    std::optional<QStringList> routerPathList() const override;
    bool push(const QString& route) override;
};

// The promo code of a link that still waits to be applied; empty when none.
struct DeeplinkState {
    Q_GADGET
    QML_VALUE_TYPE(deeplinkState)
    Q_PROPERTY(QString promocode MEMBER promocode)

public:
    QString promocode;

    bool operator==(const DeeplinkState&) const = default;
};

Q_DECLARE_METATYPE(DeeplinkState)

// Carries out deep links from the command line or a scanned QR code: apply a promo code (now, or
// once the home screen is up), add another device to this account after the user confirmed it,
// open one of the pages a link may open.
class DeeplinkCubit : public CUBIT_BASE(DeeplinkState), public LocatorSingleton<DeeplinkCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(DeeplinkState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool hasPromocodeDeeplink READ hasPromocodeDeeplink NOTIFY stateChanged)

public:
    DeeplinkCubit(AppLogger& logger, PromocodeCubit& promocodes, SubaccountCubit& subaccounts,
                  DeeplinkNavigator& navigator, QObject* parent = nullptr);

    // Parses `link` (a scanned text) or, without one, the command-line arguments and carries the
    // action out. Failures of adding a device and of opening a page are logged and raised.
    // Answers false when the user declined what the link asked for (adding a device).
    QCoro::Task<bool> handleDeeplink(std::optional<QString> link, QStringList appArgs = {});
    // The command-line path: every failure ends in the log.
    QCoro::Task<> handleDeeplinkSafely(QStringList appArgs);
    // Applies the waiting promo code and shows its result full-window unless `view` was given and
    // is gone by then. The code stops waiting either way.
    QCoro::Task<> applyPromocode(QObject* view = nullptr);
    bool hasPromocodeDeeplink() const { return !state().promocode.isEmpty(); }

    // The pages a link may open.
    static bool isAllowedRoute(const QString& route);

    // A scanned link from a view: its failures end in the log as "deeplink_cubit handleDeeplink
    // error: ..." and never reach the view.
    Q_INVOKABLE QCoro::QmlTask startHandleDeeplink(QString link) {
        return startOperation(handleScannedDeeplink(std::move(link)));
    }

private:
    // handleDeeplink for callers that need no answer.
    QCoro::Task<> carryOut(std::optional<QString> link, QStringList appArgs);
    QCoro::Task<> handleScannedDeeplink(QString link);
    void handlePromocodeDeeplink();
    // False when the user did not confirm the device.
    QCoro::Task<bool> handleAddSubaccount(QStringList params);
    void handleRedirect(const QStringList& params);

    AppLogger& m_logger;
    PromocodeCubit& m_promocodes;
    SubaccountCubit& m_subaccounts;
    DeeplinkNavigator& m_navigator;
    bool m_applyingPromocode = false;
};
