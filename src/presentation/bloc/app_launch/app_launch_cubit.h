#pragma once

#include <qcoro/qcorotask.h>

#include <QtGlobal>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

// How many times the app has started, this start included.
struct AppLaunchState {
    Q_GADGET
    QML_VALUE_TYPE(appLaunchState)
    Q_PROPERTY(qint64 launchCount MEMBER launchCount)

public:
    qint64 launchCount = 1;

    bool operator==(const AppLaunchState&) const = default;
};

Q_DECLARE_METATYPE(AppLaunchState)

class AppLaunchRepository;
class AppLogger;

// The launch count: 1 marks the first start (the splash then opens sign-in in its onboarding
// mode). Views read it only after the splash screen has run init.
class AppLaunchCubit : public CUBIT_BASE(AppLaunchState), public LocatorSingleton<AppLaunchCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AppLaunchState state READ state NOTIFY stateChanged)

public:
    AppLaunchCubit(AppLogger& logger, AppLaunchRepository& repository, QObject* parent = nullptr);

    // Counts this start and stores the count without waiting for the write. A start counts
    // once: a later call (the splash page shown again) keeps the count.
    QCoro::Task<> init();

private:
    QCoro::Task<> readCount(qint64* count);

    AppLogger& m_logger;
    AppLaunchRepository& m_repository;
    bool m_counted = false;
};
