#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <optional>

class AppLaunchStorage;

// Launch bookkeeping: the number of launches and the day of the first one.
class AppLaunchRepository {
public:
    explicit AppLaunchRepository(AppLaunchStorage& storage) : m_storage(storage) {}

    QCoro::Task<std::optional<QDateTime>> getFirstUseDate();
    QCoro::Task<qint64> getLaunchCount();
    // The first counted launch also records the first-use date, unless one is stored already.
    QCoro::Task<> saveLaunchCount(qint64 count);

private:
    AppLaunchStorage& m_storage;
};
