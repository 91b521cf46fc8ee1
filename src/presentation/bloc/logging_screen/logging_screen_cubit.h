#pragma once

#include <qcoro/qcorotask.h>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

// Whether the hidden log screen and the developer menu are unlocked.
struct LoggingScreenState {
    Q_GADGET
    QML_VALUE_TYPE(loggingScreenState)
    Q_PROPERTY(bool isLogging MEMBER isLogging)

public:
    bool isLogging = false;

    bool operator==(const LoggingScreenState&) const = default;
};

Q_DECLARE_METATYPE(LoggingScreenState)

class AppLogger;
class IsLoggingScreenStorage;

// The unlock flag of the hidden log screen. Every process starts locked; the about block's tap
// sequence flips it.
class LoggingScreenCubit : public CUBIT_BASE(LoggingScreenState),
                           public LocatorSingleton<LoggingScreenCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(LoggingScreenState state READ state NOTIFY stateChanged)

public:
    LoggingScreenCubit(AppLogger& logger, IsLoggingScreenStorage& storage,
                       QObject* parent = nullptr);

    // Stores the flag, then shows it; a failed write changes nothing.
    QCoro::Task<> setIsLogging(bool value);
    Q_INVOKABLE QCoro::QmlTask startSetIsLogging(bool value) {
        return startOperation(setIsLogging(value));
    }

private:
    AppLogger& m_logger;
    IsLoggingScreenStorage& m_storage;
};
