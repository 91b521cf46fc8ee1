#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include <QtQml/qqmlregistration.h>

#include "core/config/theme/theme_app.h"
#include "presentation/bloc/cubit.h"
#include "core/utils/qml/qml_singleton.h"

class AppLogger;
class ThemeStorage;

// The selected theme: dark until the stored choice is read, then whatever the user picked.
class ThemeCubit : public CUBIT_BASE(ThemeInfo), public LocatorSingleton<ThemeCubit> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(ThemeInfo state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isDarkTheme READ isDarkTheme NOTIFY stateChanged)

public:
    ThemeCubit(AppLogger& logger, ThemeStorage& storage, QObject* parent = nullptr);

    // Takes the stored theme; none stored (or an index that names no theme) keeps dark.
    QCoro::Task<> loadTheme();
    // Shown at once, then stored.
    QCoro::Task<> selectTheme(ThemeInfo theme);
    // The theme at `index` of ThemeApp::items (the theme list's rows).
    QCoro::Task<> selectThemeAt(int index);

    Q_INVOKABLE QCoro::QmlTask startSelectThemeAt(int index) {
        return startOperation(selectThemeAt(index));
    }

    bool isDarkTheme() const { return state().name == QStringLiteral("dark"); }

private:
    QCoro::Task<> readStored(std::optional<qint64>* stored);

    AppLogger& m_logger;
    ThemeStorage& m_storage;
};
