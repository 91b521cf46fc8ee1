#pragma once

#include <QJsonObject>

#include "data/datasource/local/secure/secure_store.h"

// Secrets in a JSON file that only its owner may read or write (mode 0600), for machines where
// no keyring answers. Written atomically, so a crash never leaves half a file; a file that is not
// a JSON object is kept aside as "<name>.corrupt" and the store starts empty.
class FileSecureStore : public SecureStore {
public:
    explicit FileSecureStore(QString filePath) : m_filePath(std::move(filePath)) {}

    // "secrets.json" in the per-user application data folder.
    static QString defaultFilePath();
    QString filePath() const { return m_filePath; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QJsonObject load() const;
    void save(const QJsonObject& entries) const;

    QString m_filePath;
};
