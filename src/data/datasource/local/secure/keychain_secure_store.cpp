/*
 * Runs one qtkeychain job for each read, write or removal and turns its outcome into a value or an
 * exception. Each method sets up a job on its own coroutine frame, awaits run, and only then looks
 * at the job's error.
 */
#include "data/datasource/local/secure/keychain_secure_store.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

bool keyringMissing(QKeychain::Error error) {
    // OtherError is what the Secret Service backend reports when D-Bus has no keyring to offer.
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
           error == QKeychain::OtherError;
}

// The choice of type matters to FallbackSecureStore, which catches only SecureStoreUnavailable;
// other failures become a plain SecureStoreError and reach its caller.
[[noreturn]] void fail(const QKeychain::Job& job, const char* operation) {
    const QString message =
        QStringLiteral("keyring %1 failed: %2").arg(QLatin1String(operation), job.errorString());
    if (keyringMissing(job.error())) throw SecureStoreUnavailable(message.toStdString());
    throw SecureStoreError(message.toStdString());
}

QCoro::Task<> run(QKeychain::Job& job) {
    // Jobs delete themselves after finishing by default; these live in the caller's coroutine
    // frame and are still read afterwards, so that must be off before start.
    job.setAutoDelete(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

}  // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    co_await run(job);
    // Tested before the general check, so a missing entry becomes an empty result, not an error.
    if (job.error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job.error() != QKeychain::NoError) fail(job, "read");
    co_return job.textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    co_await run(job);
    if (job.error() != QKeychain::NoError) fail(job, "write");
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    co_await run(job);
    // Removing an entry that does not exist counts as success, so remove can be repeated.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        fail(job, "remove");
}
