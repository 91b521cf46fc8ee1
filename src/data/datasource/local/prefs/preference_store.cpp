#include "data/datasource/local/prefs/preference_store.h"

#include <memory>

#include "data/datasource/local/prefs/json_file_preference_store.h"

namespace {
PreferenceStore* g_installed = nullptr;
std::unique_ptr<PreferenceStore> g_default;
}  // namespace

PreferenceStore& PreferenceStore::instance() {
    if (g_installed) return *g_installed;
    if (!g_default)
        g_default =
            std::make_unique<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultFilePath());
    return *g_default;
}

QCoro::Task<PreferenceStore*> PreferenceStore::getInstance() {
    co_return &instance();
}

void PreferenceStore::setInstance(PreferenceStore* store) {
    g_installed = store;
}
