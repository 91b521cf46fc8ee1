#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

class LanguageStorage;

// The interface language. `languageCode` is what the error texts of the backend, the support
// chat and the sign-in result page are written in; "en" until a language is read or chosen.
class LanguageRepository {
public:
    explicit LanguageRepository(LanguageStorage& storage) : m_storage(storage) {}

    QString languageCode() const { return m_languageCode; }

    // The stored choice (none when the user never chose); `languageCode` follows it, or "en".
    QCoro::Task<std::optional<QString>> getLanguageCode();
    // The write is not awaited.
    QCoro::Task<> saveLanguageCode(QString code);

private:
    LanguageStorage& m_storage;
    QString m_languageCode = QStringLiteral("en");
};
