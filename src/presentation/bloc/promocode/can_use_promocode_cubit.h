#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class CanUsePromocodeStorage;

// Whether the promo-code entry is offered; offered until a stored choice says otherwise.
struct CanUsePromocodeState {
    Q_GADGET
    QML_VALUE_TYPE(canUsePromocodeState)
    Q_PROPERTY(bool canUsePromocode MEMBER canUsePromocode)

public:
    bool canUsePromocode = true;

    bool operator==(const CanUsePromocodeState&) const = default;
};

Q_DECLARE_METATYPE(CanUsePromocodeState)

class CanUsePromocodeCubit : public CUBIT_BASE(CanUsePromocodeState),
                             public LocatorSingleton<CanUsePromocodeCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(CanUsePromocodeState state READ state NOTIFY stateChanged)

public:
    CanUsePromocodeCubit(AppLogger& logger, CanUsePromocodeStorage& storage,
                         QObject* parent = nullptr);

    // The stored flag, or true when none is stored. A failed read keeps the current value.
    QCoro::Task<> loadCanUsePromocode();

    Q_INVOKABLE QCoro::QmlTask startLoadCanUsePromocode() {
        return startOperation(loadCanUsePromocode());
    }

private:
    QCoro::Task<> readStored();

    AppLogger& m_logger;
    CanUsePromocodeStorage& m_storage;
};
