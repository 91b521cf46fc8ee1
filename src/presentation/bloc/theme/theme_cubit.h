#pragma once

#include <qcoro/qcorotask.h>

#include "core/config/theme/theme_app.h"
#include "presentation/bloc/cubit.h"

class AppLogger;
class ThemeStorage;

// The selected theme: dark until the stored choice is read, then whatever the user picked.
class ThemeCubit : public Cubit<ThemeInfo> {
    Q_OBJECT
    Q_PROPERTY(ThemeInfo state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isDarkTheme READ isDarkTheme NOTIFY stateChanged)

public:
    ThemeCubit(AppLogger& logger, ThemeStorage& storage, QObject* parent = nullptr);

    // Takes the stored theme; none stored (or an index that names no theme) keeps dark.
    QCoro::Task<> loadTheme();
    QCoro::Task<> selectTheme(ThemeInfo theme);
    // For views: starts selectTheme with the theme at `index` of ThemeApp::items.
    Q_INVOKABLE void selectThemeAt(int index);

    bool isDarkTheme() const { return state().name == QStringLiteral("dark"); }

private:
    AppLogger& m_logger;
    ThemeStorage& m_storage;
};
