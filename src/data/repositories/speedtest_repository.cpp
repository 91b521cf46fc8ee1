/*
 * Stores and reads back the result of the configuration check, with nothing cached here.
 */
#include "data/repositories/speedtest_repository.h"

#include "core/utils/async/detached.h"
#include "data/datasource/local/prefs/speedtest_storage.h"

QCoro::Task<> SpeedtestRepository::saveConfigResults(std::optional<ConfigModel> bestConfig,
                                                     qint64 checkedNumber) {
    // The two writes are started separately, so a reader may see one new value beside the old
    // other one. An empty bestConfig is passed on as well.
    runDetached(m_storage.saveBestConfig(std::move(bestConfig)),
                QStringLiteral("speedtest_repository saveBestConfig"));
    runDetached(m_storage.saveCheckedConfigNumber(checkedNumber),
                QStringLiteral("speedtest_repository saveCheckedConfigNumber"));
    co_return;
}

QCoro::Task<std::optional<ConfigModel>> SpeedtestRepository::getBestConfig() {
    co_return co_await m_storage.getBestConfig();
}

QCoro::Task<qint64> SpeedtestRepository::getCheckedConfigNumber() {
    co_return co_await m_storage.getCheckedConfigNumber();
}
