/*
 * Keeps the best configuration as JSON text and the checked count as an integer, under two
 * independent keys. Saving one does not touch the other, so a caller that starts over must reset
 * both.
 */
#include "data/datasource/local/prefs/speedtest_storage.h"

#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/stored_json.h"

QCoro::Task<std::optional<ConfigModel>> SpeedtestStorage::getBestConfig() {
    PreferenceStore* store = co_await prefs();
    const std::optional<QString> text = store->getString(kBestConfig);
    if (!text) co_return std::nullopt;
    // An absent key has already returned no value; a text that is not a JSON object throws
    // TypeError from here.
    co_return ConfigModel::fromJson(storedjson::decodeObject(*text, kBestConfig));
}

QCoro::Task<> SpeedtestStorage::saveBestConfig(std::optional<ConfigModel> config) {
    PreferenceStore* store = co_await prefs();
    // Removing the key, instead of storing an empty text, lets getBestConfig report "none" without
    // trying to decode anything.
    if (config)
        ensureWritten(store->setString(kBestConfig, storedjson::encode(config->toJson())),
                      kBestConfig);
    else
        ensureWritten(store->remove(kBestConfig), kBestConfig);
}

QCoro::Task<qint64> SpeedtestStorage::getCheckedConfigNumber() {
    PreferenceStore* store = co_await prefs();
    co_return store->getInt(kCheckedConfigNumber).value_or(0);
}

QCoro::Task<> SpeedtestStorage::saveCheckedConfigNumber(qint64 number) {
    PreferenceStore* store = co_await prefs();
    ensureWritten(store->setInt(kCheckedConfigNumber, number), kCheckedConfigNumber);
}
