#pragma once

#include <QObject>

#include "presentation/bloc/cubit.h"

using ServerSheetState = bool;

// Kept with the other state holders for the server sheet: a single flag, true from the start,
// with no operations.
class ServerSheetCubit : public Cubit<ServerSheetState> {
    Q_OBJECT
    Q_PROPERTY(bool state READ state NOTIFY stateChanged)

public:
    explicit ServerSheetCubit(QObject* parent = nullptr)
        : Cubit(QStringLiteral("ServerSheetCubit"), true, parent) {}
};
