#pragma once

#include <qcoro/qcorotask.h>

#include <QLocale>
#include <QStringList>
#include <functional>
#include <optional>

#include <QtQml/qqmlregistration.h>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/language/language_state.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class LanguageRepository;

// The interface language. It starts from the platform's language (English unless the platform
// speaks Russian) and then takes the stored choice; the repository follows every change, so
// the backend's error texts come in the same language.
class LanguageCubit : public CUBIT_BASE(LanguageState), public LocatorSingleton<LanguageCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(LanguageState state READ state NOTIFY stateChanged)

public:
    // The languages the app speaks; the language list passes an index into it.
    static QStringList supportedLanguages();

    LanguageCubit(
        AppLogger& logger, LanguageRepository& repository,
        std::function<QLocale()> systemLocale = [] { return QLocale::system(); },
        QObject* parent = nullptr);

    // Takes the stored language; with none stored, keeps the platform's and stores it.
    QCoro::Task<> loadLanguage();
    // `index` into supportedLanguages(); shown at once, then stored.
    QCoro::Task<> setLanguage(int index);

    Q_INVOKABLE QCoro::QmlTask startSetLanguage(int index) {
        return startOperation(setLanguage(index));
    }

    // "en" or "ru" by the platform's language; English for any other.
    static QString languageOf(const QLocale& locale);

private:
    QCoro::Task<> readStored(std::optional<QString>* stored);

    AppLogger& m_logger;
    LanguageRepository& m_repository;
    QString m_systemLanguage;
};
