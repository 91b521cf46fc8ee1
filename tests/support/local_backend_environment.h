#pragma once

#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"

namespace testsupport {

// The usual ground of a test against the backend: `logger` as the process's shared logger,
// `prefs` as the preference store, the development settings read, and `backend` listening on a
// free port as the API origin. Answers whether the backend listens.
inline bool useLocalBackend(AppLogger& logger, InMemoryPreferenceStore& prefs,
                            devbackend::DevBackend& backend) {
    AppLogger::setCurrent(&logger);
    PreferenceStore::setInstance(&prefs);
    ApiConstant::resetForTesting();
    ApiConstant::initSecretsFromText(ApiConstant::compiledSettingsText());
    backend.setLogEnabled(false);
    const bool listening = backend.listen(0) != 0;
    ApiConstant::setBaseApiUrl(backend.baseUrl());
    return listening;
}

}  // namespace testsupport
