/*
 * Keeps preferences as QVariants in one hash, so a test can seed or inspect `values` directly
 * while other code uses the typed getters and setters. Setters go through put(), which obeys
 * `failWrites`; the typed getters go through typed(), which answers only when the stored type is
 * exactly the requested one. Reads ignore `failWrites`.
 */
#pragma once

#include <QHash>
#include <QVariant>

#include "data/datasource/local/prefs/preference_store.h"

// A preference store that lives in memory, for tests. `failWrites` makes every write fail.
class InMemoryPreferenceStore : public PreferenceStore {
public:
    std::optional<bool> getBool(const QString& key) const override {
        return typed<bool>(key, QMetaType::Bool);
    }
    std::optional<qint64> getInt(const QString& key) const override {
        return typed<qint64>(key, QMetaType::LongLong);
    }
    std::optional<double> getDouble(const QString& key) const override {
        return typed<double>(key, QMetaType::Double);
    }
    std::optional<QString> getString(const QString& key) const override {
        return typed<QString>(key, QMetaType::QString);
    }
    std::optional<QStringList> getStringList(const QString& key) const override {
        return typed<QStringList>(key, QMetaType::QStringList);
    }
    bool containsKey(const QString& key) const override { return values.contains(key); }

    bool setBool(const QString& key, bool value) override { return put(key, value); }
    bool setInt(const QString& key, qint64 value) override {
        // The value has to land as LongLong, the one type getInt() accepts; a plain int seeded
        // into `values` reads back as nullopt.
        return put(key, QVariant::fromValue(value));
    }
    bool setDouble(const QString& key, double value) override { return put(key, value); }
    bool setString(const QString& key, const QString& value) override { return put(key, value); }
    bool setStringList(const QString& key, const QStringList& value) override {
        return put(key, value);
    }
    bool remove(const QString& key) override {
        if (failWrites) return false;
        // Removing an absent key still answers true.
        values.remove(key);
        return true;
    }

    QHash<QString, QVariant> values;
    bool failWrites = false;

private:
    template <typename T>
    std::optional<T> typed(const QString& key, QMetaType::Type type) const {
        auto it = values.constFind(key);
        // No conversion is tried: a stored QString "1" gives nullopt from getInt() and getBool(),
        // the same answer as a missing key.
        if (it == values.constEnd() || it->metaType().id() != type) return std::nullopt;
        return it->value<T>();
    }
    bool put(const QString& key, const QVariant& value) {
        // Refused before the map is touched, so the old value stays readable.
        if (failWrites) return false;
        values.insert(key, value);
        return true;
    }
};
