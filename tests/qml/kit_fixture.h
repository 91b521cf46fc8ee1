#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "await_task.h"
#include "core/utils/logger/app_logger.h"
#include "data/datasource/local/prefs/language_storage.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/local/prefs/theme_storage.h"
#include "data/repositories/language_repository.h"
#include "in_memory_preference_store.h"
#include "presentation/bloc/language/language_cubit.h"
#include "presentation/bloc/theme/theme_cubit.h"
#include "presentation/theme/app_localizations.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/text_style_app.h"
#include "qml_fixture.h"
#include "seam_guard.h"

namespace testsupport {

// The ground of a kit component test: the theme and language holders with their singletons,
// and a window that shows a snippet so sizes, clicks and keys behave as on screen.
class KitFixture : public ::testing::Test {
protected:
    KitFixture() {
        seams.use<PreferenceStore>(prefs);
        theme = &sl.registerSingleton(std::make_unique<ThemeCubit>(logger, themeStorage));
        language = &sl.registerSingleton(std::make_unique<LanguageCubit>(
            logger, languageRepository, [] { return QLocale(QLocale::English); }));
        sl.registerSingleton(std::make_unique<TextStyleApp>(*theme));
        sl.registerSingleton(std::make_unique<AppTheme>(*theme));
        sl.registerSingleton(std::make_unique<AppLocalizations>(*language));
    }

    // `body` inside a shown window with the given imports; the window's first child is the
    // component. Null (and a failed expectation) when it does not load.
    QQuickItem* show(const QByteArray& body, int width = 480, int height = 320) {
        const QByteArray source =
            "import QtQuick\nimport QtQuick.Window\nimport VoveZaz\n"
            "Window {\n width: " +
            QByteArray::number(width) + "; height: " + QByteArray::number(height) +
            "; visible: true\n" + body + "\n}\n";
        window = qobject_cast<QQuickWindow*>(qml.load(source));
        if (!window) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        const auto items = window->contentItem()->childItems();
        return items.isEmpty() ? nullptr : items.first();
    }

    // By object name, through object children and the item tree alike (items a Repeater or
    // Loader makes are only in the latter).
    template <typename T = QQuickItem>
    static T* find(QObject* root, const char* name) {
        if (!root) return nullptr;
        const QString wanted = QString::fromLatin1(name);
        if (T* found = root->findChild<T*>(wanted)) return found;
        QQuickItem* item = qobject_cast<QQuickItem*>(root);
        if (auto* window = qobject_cast<QQuickWindow*>(root)) item = window->contentItem();
        if (!item) return nullptr;
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == wanted)
                if (T* typed = qobject_cast<T*>(child)) return typed;
            if (T* found = find<T>(child, name)) return found;
        }
        return nullptr;
    }

    // Lets positioners and layouts place their children (they do it before the next frame).
    void settle() { window->grabWindow(); }

    static QColor colorOf(QObject* item, const char* property) {
        return item->property(property).value<QColor>();
    }

    void useLightTheme() { awaitTask(theme->selectThemeAt(1)); }
    void useRussian() { awaitTask(language->setLanguage(1)); }

    InMemoryPreferenceStore prefs;
    SeamGuard seams;
    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    ThemeStorage themeStorage;
    LanguageStorage languageStorage;
    LanguageRepository languageRepository{languageStorage};
    ThemeCubit* theme = nullptr;
    LanguageCubit* language = nullptr;
    QmlFixture qml;  // after the storages: it empties the locator before they go
    QQuickWindow* window = nullptr;
};

}  // namespace testsupport
