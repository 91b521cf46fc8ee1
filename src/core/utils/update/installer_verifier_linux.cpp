#include "core/utils/update/installer_verifier.h"

// No Authenticode in the system here: osslsigncode does the same check against a CA file (the
// local backend's test CA in development runs).
std::unique_ptr<InstallerVerifier> InstallerVerifier::createForPlatform(QString expectedPublisher) {
    QString caFile = qEnvironmentVariable("VOVE_UPDATE_CA_FILE");
    if (caFile.isEmpty()) caFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    return std::make_unique<OsslsigncodeVerifier>(std::move(expectedPublisher), caFile);
}
