#pragma once

#include <qcoro/qcorotask.h>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"
#include "presentation/bloc/network_error/network_error_state.h"
#include "presentation/bloc/vpn/vpn_engine_notices.h"

class AppLogger;

// Checks the device's network before the engine works, tells the user when there is none and
// remembers that the main data must be reloaded once the network is back.
class NetworkErrorCubit : public CUBIT_BASE(NetworkErrorState),
                          public VpnNetworkNotice,
                          public LocatorSingleton<NetworkErrorCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(NetworkErrorState state READ state NOTIFY stateChanged)

public:
    // Fewest seconds between two popups that were not asked for by a connect attempt.
    static constexpr int kPopupIntervalSeconds = 10;
    static inline const QString kLogText = QStringLiteral("NETWORK ERROR");

    explicit NetworkErrorCubit(AppLogger& logger, QObject* parent = nullptr);

    // True when the device has a network. Otherwise shows the no-network popup (a connect
    // attempt, `forced`, is not rate limited) and answers only once it has closed.
    QCoro::Task<bool> checkHasNetworkAndShowPopup(bool forced = false) override;
    QCoro::Task<> showPopup(bool rateLimited);
    Q_INVOKABLE void setShouldUpdateData();

    // Resolves to whether the device has a network.
    Q_INVOKABLE QCoro::QmlTask startCheckHasNetworkAndShowPopup(bool forced = false) {
        return startOperation(checkHasNetworkAndShowPopup(forced));
    }

private:
    AppLogger& m_logger;
};
