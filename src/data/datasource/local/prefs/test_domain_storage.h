#pragma once

#include <optional>

#include "data/datasource/local/prefs/base_storage.h"

// The developer's override of the API domain.
class TestDomainStorage : public BaseStorage {
public:
    static inline const QString kTestApiDomain = QStringLiteral("test_api_domain");

    QCoro::Task<std::optional<QString>> getTestDomain();
    // No value removes the override.
    QCoro::Task<> saveTestDomain(std::optional<QString> domain);
};
