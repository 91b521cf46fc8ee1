#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The interface language: a language code alone ("en" or "ru").
struct LanguageState {
    Q_GADGET
    QML_VALUE_TYPE(languageState)
    Q_PROPERTY(QString languageCode MEMBER languageCode)

public:
    QString languageCode = QStringLiteral("en");

    bool operator==(const LanguageState&) const = default;
};

Q_DECLARE_METATYPE(LanguageState)
