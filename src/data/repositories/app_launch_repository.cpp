/*
 * Passes launch bookkeeping on to the storage and ties the first-use date to the launch count.
 */
#include "data/repositories/app_launch_repository.h"

#include "data/datasource/local/prefs/app_launch_storage.h"

QCoro::Task<std::optional<QDateTime>> AppLaunchRepository::getFirstUseDate() {
    co_return co_await m_storage.getFirstUseDate();
}

QCoro::Task<qint64> AppLaunchRepository::getLaunchCount() {
    co_return co_await m_storage.getLaunchCount();
}

QCoro::Task<> AppLaunchRepository::saveLaunchCount(qint64 count) {
    co_await m_storage.saveLaunchCount(count);
    // Counts other than 1 never touch the date; the check below keeps an existing date if the
    // count starts again at 1.
    if (count != 1) co_return;
    const std::optional<QDateTime> firstUse = co_await getFirstUseDate();
    if (!firstUse) co_await m_storage.setFirstLaunchDate();
}
