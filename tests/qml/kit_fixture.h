#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QPointF>
#include <QQmlEngine>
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
#include "view_driver.h"

namespace testsupport {

// The ground of a kit component test: the theme and language holders with their singletons,
// and a shown window the component stands in, so that sizes, clicks and keys behave as on
// screen, driven through ViewDriver. QML warnings of the engine are collected in `warnings`.
class KitFixture : public ::testing::Test, protected ViewDriver {
protected:
    KitFixture() {
        seams.use<PreferenceStore>(prefs);
        theme = &sl.registerSingleton(std::make_unique<ThemeCubit>(logger, themeStorage));
        language = &sl.registerSingleton(std::make_unique<LanguageCubit>(
            logger, languageRepository, [] { return QLocale(QLocale::English); }));
        sl.registerSingleton(std::make_unique<TextStyleApp>(*theme));
        sl.registerSingleton(std::make_unique<AppTheme>(*theme));
        sl.registerSingleton(std::make_unique<AppLocalizations>(*language));
        QObject::connect(&qml.engine, &QQmlEngine::warnings,
                         [this](const QList<QQmlError>& errors) {
                             for (const QQmlError& e : errors) warnings << e.toString();
                         });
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
        drive(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        const auto items = window->contentItem()->childItems();
        return items.isEmpty() ? nullptr : items.first();
    }

    // Loads `source` (a whole file, its root an Item) into the app's 800 x 652 window and shows
    // it, `width` wide (a dialog leaves a popup 432); its height is its own unless it has none.
    // Items placed before stay: several can stand side by side. `window` is that window.
    QQuickItem* place(const QByteArray& source, qreal width = 432) {
        auto* item = qobject_cast<QQuickItem*>(qml.load(source));
        if (!item) return nullptr;
        appWindow.resize(800, 652);
        item->setParentItem(appWindow.contentItem());
        item->setWidth(width);
        if (item->height() == 0) item->setHeight(600);
        window = &appWindow;
        drive(window);
        appWindow.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&appWindow));
        return item;
    }

    // Takes a placed item out of the window; the fixture deletes it at the end.
    static void drop(QQuickItem* item) {
        item->setVisible(false);
        item->setParentItem(nullptr);
    }

    // Whether the item is there and drawn (every item above it visible too).
    static bool shown(const QQuickItem* item) {
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    }

    // By object name: items through the item tree, depth first in the order they stand (items
    // a Repeater or Loader makes are only there); other objects (a Timer) among the children.
    template <typename T = QQuickItem>
    static T* find(QObject* root, const char* name) {
        if (!root) return nullptr;
        const QString wanted = QString::fromLatin1(name);
        QQuickItem* item = qobject_cast<QQuickItem*>(root);
        if (auto* window = qobject_cast<QQuickWindow*>(root)) item = window->contentItem();
        if (T* found = findItem<T>(item, wanted)) return found;
        // An item out of the tree (a view that has gone and waits for deletion) is not found.
        for (T* object : root->findChildren<T*>(wanted))
            if (!qobject_cast<QQuickItem*>(object)) return object;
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
    QStringList warnings;
    QQuickWindow appWindow;          // before `qml`: the items placed in it go first
    QmlFixture qml;                  // after the storages: it empties the locator before they go
    QQuickWindow* window = nullptr;  // the window of the last snippet shown or item placed

private:
    template <typename T>
    static T* findItem(QQuickItem* item, const QString& wanted) {
        if (!item) return nullptr;
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == wanted)
                if (T* typed = qobject_cast<T*>(child)) return typed;
            if (T* found = findItem<T>(child, wanted)) return found;
        }
        return nullptr;
    }
};

}  // namespace testsupport
