#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <optional>

// The persistent preference store: typed values under text keys. A value written is read back
// at once by the same instance; a read of a key holding another type gives nothing.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual std::optional<qint64> getInt(const QString& key) const = 0;
    virtual std::optional<double> getDouble(const QString& key) const = 0;
    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual std::optional<QStringList> getStringList(const QString& key) const = 0;
    virtual bool containsKey(const QString& key) const = 0;

    // Each answers whether the value reached persistent storage, or, in a store that could not
    // read its file and runs in memory for this run (said once in the log), whether it is held.
    virtual bool setBool(const QString& key, bool value) = 0;
    virtual bool setInt(const QString& key, qint64 value) = 0;
    virtual bool setDouble(const QString& key, double value) = 0;
    virtual bool setString(const QString& key, const QString& value) = 0;
    virtual bool setStringList(const QString& key, const QStringList& value) = 0;
    virtual bool remove(const QString& key) = 0;

    // The locator's store (the preference file in the per-user application data folder, opened
    // on first use).
    static QCoro::Task<PreferenceStore*> getInstance();
};
