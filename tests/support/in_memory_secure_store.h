#pragma once

#include <QHash>

#include "data/datasource/local/secure/secure_store.h"

// A secure store that lives in memory, for tests. `unavailable` makes it behave like a machine
// without a keyring; `failWrites` makes writes and removals fail.
class InMemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++calls;
        if (unavailable) throw SecureStoreUnavailable("no keyring");
        auto it = values.constFind(key);
        if (it == values.constEnd()) co_return std::nullopt;
        co_return *it;
    }
    QCoro::Task<> write(QString key, QString value) override {
        ++calls;
        if (unavailable) throw SecureStoreUnavailable("no keyring");
        if (failWrites) throw SecureStoreError("write refused");
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<> remove(QString key) override {
        ++calls;
        if (unavailable) throw SecureStoreUnavailable("no keyring");
        if (failWrites) throw SecureStoreError("remove refused");
        values.remove(key);
        co_return;
    }

    QHash<QString, QString> values;
    bool unavailable = false;
    bool failWrites = false;
    int calls = 0;
};
