/*
 * Holds the selected theme, fills it from the stored index and writes a new pick back. Since a
 * theme is stored as its position in ThemeApp::items, an index is checked against that list before
 * use. Storage calls run through guarded, so a failed save leaves the picked theme shown.
 */
#include "presentation/bloc/theme/theme_cubit.h"

#include <QPointer>

#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/theme_storage.h"

ThemeCubit::ThemeCubit(AppLogger& logger, ThemeStorage& storage, QObject* parent)
    : Cubit(QStringLiteral("ThemeCubit"), ThemeApp::items().first(), parent),
      m_logger(logger),
      m_storage(storage) {}

QCoro::Task<> ThemeCubit::loadTheme() {
    QPointer<ThemeCubit> self(this);
    std::optional<qint64> stored;
    // An unreadable preference keeps the current theme.
    const std::optional<QString> failure = co_await guarded(
        m_logger, readStored(&stored), QStringLiteral("theme_cubit _loadTheme error: "));
    // The object may be gone after the wait, so self is tested before isClosed is called on it.
    if (failure || !self || isClosed() || !stored) co_return;
    const QList<ThemeInfo> themes = ThemeApp::items();
    if (*stored < 0 || *stored >= themes.size()) {
        m_logger.warning(
            QStringLiteral("theme_cubit _loadTheme unknown theme index %1").arg(*stored));
        co_return;
    }
    emit(themes.at(static_cast<int>(*stored)));
}

// Gives the value back through a pointer, because guarded returns only a failure text. The target
// lives in loadTheme's frame, which waits for this task.
QCoro::Task<> ThemeCubit::readStored(std::optional<qint64>* stored) {
    *stored = co_await m_storage.getCurrentTheme();
}

QCoro::Task<> ThemeCubit::selectTheme(ThemeInfo theme) {
    emit(theme);
    co_await guarded(m_logger, m_storage.saveCurrentTheme(theme.index),
                     QStringLiteral("theme_cubit selectTheme error: "));
}

QCoro::Task<> ThemeCubit::selectThemeAt(int index) {
    const QList<ThemeInfo> themes = ThemeApp::items();
    if (index < 0 || index >= themes.size()) {
        reportFailure(m_logger, QStringLiteral("theme_cubit selectTheme error: "),
                      QStringLiteral("no theme at index %1").arg(index));
        co_return;
    }
    co_await selectTheme(themes.at(index));
}

#include "moc_theme_cubit.cpp"
