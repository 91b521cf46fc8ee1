/*
 * Gives storages their shared access to the preference store and two ways to treat a failed write:
 * throw or log.
 */
#include "data/datasource/local/prefs/base_storage.h"

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"

PreferenceWriteError::PreferenceWriteError(const QString& key)
    : std::runtime_error(QStringLiteral("preference \"%1\" was not saved").arg(key).toStdString()) {
}

QCoro::Task<PreferenceStore*> BaseStorage::prefs() {
    // Null means not fetched yet; later calls reuse the pointer.
    if (!m_prefs) m_prefs = co_await PreferenceStore::getInstance();
    co_return m_prefs;
}

void BaseStorage::ensureWritten(bool written, const QString& key) {
    if (!written) throw PreferenceWriteError(key);
}

void BaseStorage::reportUnawaited(bool written, const QString& key) {
    if (written) return;
    // With no current logger the failure goes unreported.
    if (auto* logger = AppLogger::current()) logger->error(PreferenceWriteError(key).what());
}
