#include "presentation/bloc/logging_screen/logging_screen_cubit.h"

#include <QPointer>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/is_logging_screen_storage.h"

LoggingScreenCubit::LoggingScreenCubit(AppLogger& logger, IsLoggingScreenStorage& storage,
                                       QObject* parent)
    : Cubit(QStringLiteral("LoggingScreenCubit"), LoggingScreenState{}, parent),
      m_logger(logger),
      m_storage(storage) {}

QCoro::Task<> LoggingScreenCubit::setIsLogging(bool value) {
    QPointer<LoggingScreenCubit> self(this);
    try {
        co_await m_storage.saveIsLogging(value);
    } catch (...) {
        const QString error = describeCurrentException();
        if (!self) co_return;
        m_logger.error(QStringLiteral("logging_screen_cubit setIsLogging error: ") + error);
        addError(error);
        co_return;
    }
    if (!self || isClosed()) co_return;
    emit(LoggingScreenState{value});
}

void LoggingScreenCubit::startSetIsLogging(bool value) {
    runDetached(setIsLogging(value), QStringLiteral("logging_screen_cubit setIsLogging"));
}
