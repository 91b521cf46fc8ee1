#pragma once

#include <QByteArray>

#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "pump_until.h"
#include "seam_guard.h"
#include "temp_app_dir.h"

namespace testsupport {

// The ground of a test against the local backend: `logger` as the process's shared logger,
// `prefs` as the preference store, `appDir` a fresh folder for tables and files, the build-time
// settings read (the development file unless a test passes its own), and `backend` with every
// backend path listening on a free port as the API origin.
//
// Make it the fixture's first base, so it is there before the clients, storages and tables the
// fixture builds on it and goes after them. A fixture whose operations leave requests running
// (detached uploads) calls finishTransfers() in its destructor, before its clients go.
class BackendGround {
public:
    explicit BackendGround(const QByteArray& settings = ApiConstant::compiledSettingsText()) {
        seams.use<AppLogger>(logger).use<PreferenceStore>(prefs);
        ApiConstant::resetForTesting();
        ApiConstant::initSecretsFromText(settings);
        backend.setLogEnabled(false);
        listening = backend.listen(0) != 0;
        ApiConstant::setBaseApiUrl(backend.baseUrl());
    }

    ~BackendGround() {
        DatabaseApp::closeAll();
        ApiConstant::resetForTesting();
    }

    BackendGround(const BackendGround&) = delete;
    BackendGround& operator=(const BackendGround&) = delete;

    // Lets every request still under way end.
    static bool finishTransfers() {
        const bool finished = pumpUntil([] { return HttpClient::activeTransfers() == 0; });
        runUntilIdle();  // the replies' deferred deletes
        return finished;
    }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    InMemoryPreferenceStore prefs;
    TempAppDir appDir;
    devbackend::DevBackend backend;
    // Ends first: the logger and the store are taken out before they go.
    SeamGuard seams;
    bool listening = false;
};

}  // namespace testsupport
