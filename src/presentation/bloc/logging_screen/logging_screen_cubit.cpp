/*
 * Saves the log screen's flag and publishes it only after the write has succeeded, so the shown
 * state does not run ahead of the storage.
 */
#include "presentation/bloc/logging_screen/logging_screen_cubit.h"

#include <QPointer>

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"

LoggingScreenCubit::LoggingScreenCubit(AppLogger& logger, IsLoggingScreenStorage& storage,
                                       QObject* parent)
    : Cubit(QStringLiteral("LoggingScreenCubit"), LoggingScreenState{}, parent),
      m_logger(logger),
      m_storage(storage) {}

QCoro::Task<> LoggingScreenCubit::setIsLogging(bool value) {
    QPointer<LoggingScreenCubit> self(this);
    const std::optional<QString> failure =
        co_await guarded(m_logger, m_storage.saveIsLogging(value),
                         QStringLiteral("logging_screen_cubit setIsLogging error: "));
    // `self` comes before isClosed() because the cubit may have been destroyed while the write was
    // suspended.
    if (failure || !self || isClosed()) co_return;
    emit(LoggingScreenState{value});
}

#include "moc_logging_screen_cubit.cpp"
