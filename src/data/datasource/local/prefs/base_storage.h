#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <stdexcept>

class PreferenceStore;

// A write the preference store could not keep.
class PreferenceWriteError : public std::runtime_error {
public:
    explicit PreferenceWriteError(const QString& key);
};

// The base of every storage: the only way to the preference store. The store is fetched on the
// first operation and kept.
class BaseStorage {
public:
    BaseStorage() = default;
    virtual ~BaseStorage() = default;
    BaseStorage(const BaseStorage&) = delete;
    BaseStorage& operator=(const BaseStorage&) = delete;

    QCoro::Task<PreferenceStore*> prefs();

protected:
    // Fails the operation when the store did not keep the write.
    static void ensureWritten(bool written, const QString& key);
    // For writes the operation does not wait for: a failure is logged, not thrown.
    static void reportUnawaited(bool written, const QString& key);

private:
    PreferenceStore* m_prefs = nullptr;
};
