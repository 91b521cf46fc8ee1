#pragma once

#include "data/datasource/local/prefs/base_storage.h"

// The user's consent to the scan of running applications.
class ExceptionsStorage : public BaseStorage {
public:
    static inline const QString kHaveAppsScanConsent = QStringLiteral("have_apps_scan_consent");

    QCoro::Task<> saveHaveAppScanConsent();
};
