#pragma once

#include <qcoro/qcorotask.h>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

// The app holder has nothing to show; it sets process-wide addresses.
struct AppState {
    Q_GADGET

public:
    bool operator==(const AppState&) const = default;
};

Q_DECLARE_METATYPE(AppState)

class AppLogger;
class AppRepository;

// Picks the website address the app links to: the backend's first mirror, else the main site.
class AppCubit : public CUBIT_BASE(AppState), public LocatorSingleton<AppCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    AppCubit(AppLogger& logger, AppRepository& repository, QObject* parent = nullptr);

    // Never throws; the address in use is always set afterwards.
    QCoro::Task<> getWebsiteMirror();

private:
    AppLogger& m_logger;
    AppRepository& m_repository;
};
