#pragma once

#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "seam_guard.h"

namespace testsupport {

// The usual ground of a test against the backend: `logger` as the shared logger and `prefs` as
// the preference store (for the life of `seams`), the development settings read, and `backend`
// listening on a free port as the API origin. Answers whether the backend listens.
inline bool useLocalBackend(SeamGuard& seams, AppLogger& logger, InMemoryPreferenceStore& prefs,
                            devbackend::DevBackend& backend) {
    seams.use<AppLogger>(logger).use<PreferenceStore>(prefs);
    ApiConstant::resetForTesting();
    ApiConstant::initSecretsFromText(ApiConstant::compiledSettingsText());
    backend.setLogEnabled(false);
    const bool listening = backend.listen(0) != 0;
    ApiConstant::setBaseApiUrl(backend.baseUrl());
    return listening;
}

}  // namespace testsupport
