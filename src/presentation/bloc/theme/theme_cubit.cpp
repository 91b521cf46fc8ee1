#include "presentation/bloc/theme/theme_cubit.h"

#include <QPointer>

#include "core/utils/async/detached.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/theme_storage.h"

ThemeCubit::ThemeCubit(AppLogger& logger, ThemeStorage& storage, QObject* parent)
    : Cubit(QStringLiteral("ThemeCubit"), ThemeApp::items().first(), parent),
      m_logger(logger),
      m_storage(storage) {}

QCoro::Task<> ThemeCubit::loadTheme() {
    QPointer<ThemeCubit> self(this);
    std::optional<qint64> stored;
    try {
        stored = co_await m_storage.getCurrentTheme();
    } catch (...) {
        // An unreadable preference keeps the current theme.
        const QString error = describeCurrentException();
        if (self) {
            m_logger.error(QStringLiteral("theme_cubit _loadTheme error: ") + error);
            addError(error);
        }
        co_return;
    }
    if (!self || isClosed() || !stored) co_return;
    const QList<ThemeInfo> themes = ThemeApp::items();
    if (*stored < 0 || *stored >= themes.size()) {
        m_logger.warning(
            QStringLiteral("theme_cubit _loadTheme unknown theme index %1").arg(*stored));
        co_return;
    }
    emit(themes.at(static_cast<int>(*stored)));
}

QCoro::Task<> ThemeCubit::selectTheme(ThemeInfo theme) {
    QPointer<ThemeCubit> self(this);
    emit(theme);
    try {
        co_await m_storage.saveCurrentTheme(theme.index);
    } catch (...) {
        const QString error = describeCurrentException();
        if (!self) co_return;
        m_logger.error(QStringLiteral("theme_cubit selectTheme error: ") + error);
        addError(error);
    }
}

void ThemeCubit::selectThemeAt(int index) {
    const QList<ThemeInfo> themes = ThemeApp::items();
    if (index < 0 || index >= themes.size()) {
        m_logger.error(
            QStringLiteral("theme_cubit selectTheme error: no theme at index %1").arg(index));
        return;
    }
    runDetached(selectTheme(themes.at(index)), QStringLiteral("theme_cubit selectTheme"));
}
