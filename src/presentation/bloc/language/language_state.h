#pragma once

#include <QObject>
#include <QString>

// The interface language: a language code alone ("en" or "ru").
struct LanguageState {
    Q_GADGET
    Q_PROPERTY(QString languageCode MEMBER languageCode)

public:
    QString languageCode = QStringLiteral("en");

    bool operator==(const LanguageState&) const = default;
};

Q_DECLARE_METATYPE(LanguageState)
