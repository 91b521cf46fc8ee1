#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

#include "core/utils/qml/qml_singleton.h"

class LanguageCubit;

// The texts of one language. Views read it through `AppLocalizations.current`, so a binding
// re-evaluates when the language changes:
//     text: AppLocalizations.current.pick("Add", "Добавить")
//     text: AppLocalizations.current.message("used_all_traffic_for_period",
//                                           {gb: "0", period: "month"})
struct Localization {
    Q_GADGET
    QML_VALUE_TYPE(localization)
    Q_PROPERTY(QString localeName MEMBER localeName)
    Q_PROPERTY(bool isRussian READ isRussian)
    Q_PROPERTY(QString add READ add)

public:
    QString localeName = QStringLiteral("en");

    bool isRussian() const { return localeName == QStringLiteral("ru"); }
    QString add() const { return message(QStringLiteral("add")); }

    // The Russian text in the Russian localisation, the English one otherwise.
    Q_INVOKABLE QString pick(const QString& english, const QString& russian) const {
        return isRussian() ? russian : english;
    }
    // The message under `key` with its named arguments; the key itself (and a warning) for a
    // key that names no message.
    Q_INVOKABLE QString message(const QString& key, const QVariantMap& args = {}) const;
    // The CLDR plural category of `count` in this language: "one", "few", "many" or "other".
    Q_INVOKABLE QString pluralCategory(qint64 count) const;

    bool operator==(const Localization&) const = default;
};

Q_DECLARE_METATYPE(Localization)

class AppLocalizations : public QObject, public LocatorSingleton<AppLocalizations> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Localization current READ current NOTIFY languageChanged)

public:
    static QStringList supportedLocales();
    // "en" or "ru" for a locale name such as "ru_UA" or "en-GB" (deprecated language codes are
    // read as their current ones); throws std::invalid_argument naming any other locale.
    static Localization load(const QString& localeName);
    static bool isSupported(const QString& localeName);
    // The message keys each language knows.
    static QStringList messageKeys(const QString& localeName);

    AppLocalizations(LanguageCubit& language, QObject* parent = nullptr);

    Localization current() const;

Q_SIGNALS:
    void languageChanged();

private:
    LanguageCubit& m_language;
};
