/*
 * Reads the launch count once, publishes it as the repository returned it and then saves it in the
 * background.
 */
#include "presentation/bloc/app_launch/app_launch_cubit.h"

#include <QPointer>

#include "core/utils/async/detached.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/app_launch_repository.h"

AppLaunchCubit::AppLaunchCubit(AppLogger& logger, AppLaunchRepository& repository, QObject* parent)
    : Cubit(QStringLiteral("AppLaunchCubit"), AppLaunchState{}, parent),
      m_logger(logger),
      m_repository(repository) {}

QCoro::Task<> AppLaunchCubit::init() {
    if (m_counted) co_return;
    // Set before the first wait, so a second call made during the read returns at once.
    m_counted = true;
    QPointer<AppLaunchCubit> self(this);
    qint64 count = 0;
    // An unreadable count keeps the first-start value.
    const std::optional<QString> failure = co_await guarded(
        m_logger, readCount(&count), QStringLiteral("app_launch_cubit init error: "));
    // Leaving on a failure also skips the save, so the placeholder 0 never overwrites the stored
    // count.
    if (failure || !self || isClosed()) co_return;
    emit(AppLaunchState{count});
    runDetached(m_repository.saveLaunchCount(count),
                QStringLiteral("app_launch_cubit saveLaunchCount"));
}

// The pointer leads to a local of init, which stays alive because init waits for this read.
QCoro::Task<> AppLaunchCubit::readCount(qint64* count) {
    *count = co_await m_repository.getLaunchCount();
}

#include "moc_app_launch_cubit.cpp"
