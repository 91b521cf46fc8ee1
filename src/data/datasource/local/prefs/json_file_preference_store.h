#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QVariant>

#include "data/datasource/local/prefs/preference_store.h"

// The preference store kept in one JSON file. Every value carries its type, so a bool stays a
// bool and a 64-bit integer keeps every digit across restarts. The whole file is rewritten
// atomically on each change: a crash leaves either the old or the new file, never half of one.
//
// A file the system refuses to read (no permission, held by another program) is not an empty
// one: it is left as it is, and for the rest of the run the store holds its values in memory
// only, starting from the defaults. A damaged file is kept aside and the store starts empty. A
// file larger than kMaxFileBytes is kept aside too, and its values are taken over into a new
// file, as long as the file is no larger than kMaxSalvageBytes: the program's own (the keys it
// is given) while the new file stays within kMaxFileBytes, then the others up to
// kMaxValueBytes each, the smallest first, while it stays within kMaxTakenOverBytes.
//
// The program's own values always come first: a change of one that would take the file past
// its bound leaves out values under other keys, the largest first, to make room.
class JsonFilePreferenceStore : public PreferenceStore {
public:
    // `ownKeys`: the keys the program writes; values under any other key give way to them.
    explicit JsonFilePreferenceStore(QString filePath, QSet<QString> ownKeys = {});

    // The largest file the store reads or writes. What the program keeps here is a few
    // kilobytes; every change rewrites the whole file, so a larger one is refused rather than
    // made to cost every start and every change.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    // The largest file whose values are taken over when it is past kMaxFileBytes, read once.
    static constexpr qint64 kMaxSalvageBytes = 64 * 1024 * 1024;
    // The largest value under a key of another taken over from such a file.
    static constexpr qint64 kMaxValueBytes = 64 * 1024;
    // The largest file a take-over writes: the rest of kMaxFileBytes is kept for the program's
    // own values to grow into (a remembered server with its flag is a few hundred kilobytes at
    // most).
    static constexpr qint64 kMaxTakenOverBytes = kMaxFileBytes / 2;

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
    // Leaves values under keys not the program's own out of `values`, the largest first, until
    // `file` (the file of `values`, made again) fits the bound; the names of those left out.
    QStringList makeRoom(QHash<QString, QVariant>& values, QByteArray& file) const;
    bool save(const QHash<QString, QVariant>& values) const;
    // Writes `file` unless it is past the bound.
    bool write(const QByteArray& file) const;
    template <typename T>
    std::optional<T> typed(const QString& key, QMetaType::Type type) const;

    QString m_filePath;
    QSet<QString> m_ownKeys;
    QHash<QString, QVariant> m_values;
    // The file could not be read, or not be kept aside: it is never written this run.
    bool m_heldInMemory = false;
};
