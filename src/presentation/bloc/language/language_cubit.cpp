/*
 * Chooses a language code from the platform locale at construction, then lets the stored code
 * replace it in loadLanguage() or the user's pick in setLanguage(). Both publish the code before
 * saving it, so a failed save leaves the new language on screen.
 */
#include "presentation/bloc/language/language_cubit.h"

#include <QPointer>

#include "core/utils/logger/app_logger.h"
#include "data/repositories/language_repository.h"

QStringList LanguageCubit::supportedLanguages() {
    return {QStringLiteral("en"), QStringLiteral("ru")};
}

QString LanguageCubit::languageOf(const QLocale& locale) {
    // Keeps the part before the underscore: "ru_RU" gives "ru", while "de_DE" gives "de", which is
    // not supported and so becomes "en".
    const QString code = locale.name().section(QLatin1Char('_'), 0, 0);
    return supportedLanguages().contains(code) ? code : QStringLiteral("en");
}

// An empty `systemLocale` falls back to the system's own locale. m_systemLanguage is read back
// from state(), which works because the base class is initialised before the members.
LanguageCubit::LanguageCubit(AppLogger& logger, LanguageRepository& repository,
                             std::function<QLocale()> systemLocale, QObject* parent)
    : Cubit(QStringLiteral("LanguageCubit"),
            LanguageState{languageOf(systemLocale ? systemLocale() : QLocale::system())}, parent),
      m_logger(logger),
      m_repository(repository),
      m_systemLanguage(state().languageCode) {}

QCoro::Task<> LanguageCubit::loadLanguage() {
    QPointer<LanguageCubit> self(this);
    std::optional<QString> stored;
    // An unreadable preference keeps the platform's language.
    const QString logText = QStringLiteral("language_cubit _loadLanguage error: ");
    const std::optional<QString> failure = co_await guarded(m_logger, readStored(&stored), logText);
    if (failure || !self || isClosed()) co_return;
    if (stored) {
        emit(LanguageState{*stored});
        co_return;
    }
    emit(LanguageState{m_systemLanguage});
    // This copy lives in the coroutine's frame, so the text being saved does not depend on the
    // cubit staying alive.
    const QString code = m_systemLanguage;
    co_await guarded(m_logger, m_repository.saveLanguageCode(code), logText);
}

QCoro::Task<> LanguageCubit::readStored(std::optional<QString>* stored) {
    *stored = co_await m_repository.getLanguageCode();
}

QCoro::Task<> LanguageCubit::setLanguage(int index) {
    const QString logText = QStringLiteral("language_cubit setLanguage error: ");
    const QStringList languages = supportedLanguages();
    // Index 0 is "en" and 1 is "ru"; -1 or 2 is reported and leaves both state and storage
    // untouched.
    if (index < 0 || index >= languages.size()) {
        reportFailure(m_logger, logText, QStringLiteral("no language at index %1").arg(index));
        co_return;
    }
    const QString code = languages.at(index);
    emit(LanguageState{code});
    co_await guarded(m_logger, m_repository.saveLanguageCode(code), logText);
}

#include "moc_language_cubit.cpp"
