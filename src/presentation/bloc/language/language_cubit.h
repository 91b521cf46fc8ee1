#pragma once

#include <qcoro/qcorotask.h>

#include <QLocale>
#include <QStringList>
#include <functional>

#include "presentation/bloc/cubit.h"
#include "presentation/bloc/language/language_state.h"

class AppLogger;
class LanguageRepository;

// The interface language. It starts from the platform's language (English unless the platform
// speaks Russian) and then takes the stored choice; the repository follows every change, so
// the backend's error texts come in the same language.
class LanguageCubit : public Cubit<LanguageState> {
    Q_OBJECT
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
    QCoro::Task<> setLanguage(int index);
    // For views: starts setLanguage without waiting.
    Q_INVOKABLE void selectLanguage(int index);

    // "en" or "ru" by the platform's language; English for any other.
    static QString languageOf(const QLocale& locale);

private:
    AppLogger& m_logger;
    LanguageRepository& m_repository;
    QString m_systemLanguage;
};
