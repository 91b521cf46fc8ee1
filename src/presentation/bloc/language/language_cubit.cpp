#include "presentation/bloc/language/language_cubit.h"

#include <QPointer>
#include <exception>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/repositories/language_repository.h"

QStringList LanguageCubit::supportedLanguages() {
    return {QStringLiteral("en"), QStringLiteral("ru")};
}

QString LanguageCubit::languageOf(const QLocale& locale) {
    const QString code = locale.name().section(QLatin1Char('_'), 0, 0);
    return supportedLanguages().contains(code) ? code : QStringLiteral("en");
}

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
    try {
        stored = co_await m_repository.getLanguageCode();
    } catch (...) {
        // An unreadable preference keeps the platform's language.
        const QString error = describeCurrentException();
        if (self) {
            m_logger.error(QStringLiteral("language_cubit _loadLanguage error: ") + error);
            addError(error);
        }
        co_return;
    }
    if (!self || isClosed()) co_return;
    if (stored) {
        emit(LanguageState{*stored});
        co_return;
    }
    emit(LanguageState{m_systemLanguage});
    const QString code = m_systemLanguage;
    co_await m_repository.saveLanguageCode(code);
}

QCoro::Task<> LanguageCubit::setLanguage(int index) {
    const QStringList languages = supportedLanguages();
    if (index < 0 || index >= languages.size()) {
        const QString error = QStringLiteral("no language at index %1").arg(index);
        m_logger.error(QStringLiteral("language_cubit setLanguage error: ") + error);
        addError(error);
        co_return;
    }
    const QString code = languages.at(index);
    emit(LanguageState{code});
    co_await m_repository.saveLanguageCode(code);
}

void LanguageCubit::selectLanguage(int index) {
    runDetached(setLanguage(index), QStringLiteral("language_cubit setLanguage"));
}
