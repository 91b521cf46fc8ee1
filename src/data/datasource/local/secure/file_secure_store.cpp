/*
 * Keeps all secrets as string members of one JSON object in one file. Each operation loads the
 * whole file anew, and a change edits the object and saves it whole, so nothing is cached in
 * memory. The bodies contain no co_await, so a load and its save run without another coroutine on
 * the same thread coming between them.
 */
#include "data/datasource/local/secure/file_secure_store.h"

#include "core/utils/files/atomic_file.h"
#include "core/utils/json/json_guard.h"
#include "core/utils/logger/app_logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

QString FileSecureStore::defaultFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("secrets.json"));
}

// Although const, this can change the disk, since a damaged file is renamed here.
QJsonObject FileSecureStore::load() const {
    QFile file(m_filePath);
    // A missing file is an empty store, but one that cannot be opened throws; treating it as empty
    // would let the next write replace every secret in it.
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly))
        throw SecureStoreError(
            QStringLiteral("cannot read %1: %2").arg(m_filePath, file.errorString()).toStdString());
    QJsonParseError error{};
    const QJsonDocument document = jsonguard::parseDocument(file.readAll(), &error);
    // Closed before the rename below, because Windows does not rename a file that is still open.
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // A damaged file would fail every read and write for good (the support chat could never
        // start again). It is kept aside, not overwritten, and the store starts empty.
        const QString aside = m_filePath + QStringLiteral(".corrupt");
        // QFile::rename does not overwrite, so an earlier ".corrupt" file has to go first; only
        // the latest damaged file is kept.
        QFile::remove(aside);
        if (!QFile::rename(m_filePath, aside))
            throw SecureStoreError(QStringLiteral("%1 is not readable and cannot be moved aside")
                                       .arg(m_filePath)
                                       .toStdString());
        if (auto* logger = AppLogger::current())
            logger->warning(QStringLiteral("secure store: %1 is not readable, kept as %2; "
                                           "starting empty")
                                .arg(m_filePath, aside));
        return {};
    }
    return document.object();
}

void FileSecureStore::save(const QJsonObject& entries) const {
    // The data folder may not exist on first use, and the write needs it.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // Owner-only before the first byte is written, whatever the umask or an older file says.
    QString error;
    if (!writeFileAtomically(m_filePath, QJsonDocument(entries).toJson(QJsonDocument::Compact),
                             {.permissions = kOwnerOnly}, &error))
        throw SecureStoreError(error.toStdString());
}

QCoro::Task<std::optional<QString>> FileSecureStore::read(QString key) {
    const QJsonValue value = load().value(key);
    // A missing key yields an undefined value, which is not a string, so it and a member of
    // another type both read as nothing.
    if (!value.isString()) co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> FileSecureStore::write(QString key, QString value) {
    QJsonObject entries = load();
    entries.insert(key, value);
    save(entries);
    co_return;
}

QCoro::Task<> FileSecureStore::remove(QString key) {
    QJsonObject entries = load();
    // An absent key returns before save, so removing nothing neither rewrites the file nor creates
    // it.
    if (!entries.contains(key)) co_return;
    entries.remove(key);
    save(entries);
}
