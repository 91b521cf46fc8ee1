#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

using ServerSheetState = bool;

// Kept with the other state holders for the server sheet: a single flag, true from the start,
// with no operations.
class ServerSheetCubit : public CUBIT_BASE(ServerSheetState),
                         public LocatorSingleton<ServerSheetCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool state READ state NOTIFY stateChanged)

public:
    // No default argument: QML would build its own instance (see LocatorSingleton).
    explicit ServerSheetCubit(QObject* parent)
        : Cubit(QStringLiteral("ServerSheetCubit"), true, parent) {}
};
