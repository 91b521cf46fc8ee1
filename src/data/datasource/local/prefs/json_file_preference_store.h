#pragma once

#include <QHash>
#include <QJsonObject>
#include <QVariant>

#include "data/datasource/local/prefs/preference_store.h"

// The preference store kept in one JSON file. Every value carries its type, so a bool stays a
// bool and a 64-bit integer keeps every digit across restarts. The whole file is rewritten
// atomically on each change: a crash leaves either the old or the new file, never half of one.
//
// A file the system refuses to read (no permission, held by another program) is not an empty
// one: it is left as it is, and for the rest of the run the store holds its values in memory
// only, starting from the defaults. A damaged file is kept aside and the store starts empty. A
// file larger than kMaxFileBytes is kept aside too, and what the program wrote in it (the
// values up to kMaxValueBytes, the smallest first while the new file stays within the bound)
// is taken over into a new file, as long as the file is no larger than kMaxSalvageBytes.
class JsonFilePreferenceStore : public PreferenceStore {
public:
    explicit JsonFilePreferenceStore(QString filePath);

    // The largest file the store reads or writes. What the program keeps here is a few
    // kilobytes; every change rewrites the whole file, so a larger one is refused rather than
    // made to cost every start and every change.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    // The largest file whose values are taken over when it is past kMaxFileBytes, read once.
    static constexpr qint64 kMaxSalvageBytes = 64 * 1024 * 1024;
    // The largest value taken over from such a file; the program's own are far smaller.
    static constexpr qint64 kMaxValueBytes = 64 * 1024;

    // "preferences.json" in the per-user application data folder.
    static QString defaultFilePath();
    QString filePath() const { return m_filePath; }

    std::optional<bool> getBool(const QString& key) const override;
    std::optional<qint64> getInt(const QString& key) const override;
    std::optional<double> getDouble(const QString& key) const override;
    std::optional<QString> getString(const QString& key) const override;
    std::optional<QStringList> getStringList(const QString& key) const override;
    bool containsKey(const QString& key) const override;

    bool setBool(const QString& key, bool value) override;
    bool setInt(const QString& key, qint64 value) override;
    bool setDouble(const QString& key, double value) override;
    bool setString(const QString& key, const QString& value) override;
    bool setStringList(const QString& key, const QStringList& value) override;
    bool remove(const QString& key) override;

private:
    void load();
    // Moves the file aside under `suffix`; false (and the file held as it is) when it cannot.
    bool setAside(const QString& suffix, const QString& why,
                  const QString& next = QStringLiteral("starting empty"));
    void readValues(const QJsonObject& values);
    void takeOverValues(const QJsonObject& values);
    bool put(const QString& key, const QVariant& value);
    bool save(const QHash<QString, QVariant>& values) const;
    template <typename T>
    std::optional<T> typed(const QString& key, QMetaType::Type type) const;

    QString m_filePath;
    QHash<QString, QVariant> m_values;
    // The file could not be read, or not be kept aside: it is never written this run.
    bool m_heldInMemory = false;
};
