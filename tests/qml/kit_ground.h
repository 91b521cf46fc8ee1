#pragma once

#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <memory>

#include "core/config/di/service_locator.h"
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

namespace kittest {

// The item named `objectName` under `root` in the visual tree (loaded items included), or null.
inline QQuickItem* find(QQuickItem* root, const QString& objectName) {
    if (!root) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == objectName) return child;
        if (QQuickItem* found = find(child, objectName)) return found;
    }
    return nullptr;
}

// Whether the item is there and drawn (every item above it visible too).
inline bool shown(QQuickItem* item) {
    return item && item->isVisible() && item->width() > 0 && item->height() > 0;
}

// The theme, language and text styles every kit component reads, and a shown window the
// component stands in, so that clicks and keys reach it as a user's would.
class KitGround {
public:
    KitGround() {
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

    // Loads `source` (its root an Item) into an 800 x 652 window (the app's) and shows it,
    // `width` wide (a dialog leaves a popup 432); its height is its own unless it has none.
    QQuickItem* show(const QByteArray& source, qreal width = 432) {
        auto* item = qobject_cast<QQuickItem*>(qml.load(source));
        if (!item) return nullptr;
        window.resize(800, 652);
        item->setParentItem(window.contentItem());
        item->setWidth(width);
        if (item->height() == 0) item->setHeight(600);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return item;
    }

    // Takes a shown item out of the window; the fixture deletes it at the end.
    static void drop(QQuickItem* item) {
        item->setVisible(false);
        item->setParentItem(nullptr);
    }

    void click(QQuickItem* item, QPointF at = QPointF(-1, -1)) {
        ASSERT_NE(item, nullptr);
        const QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
        QTest::mouseClick(&window, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
    }

    // Types `text` into whatever has the focus, key by key.
    void type(const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(&window, *c);
    }

    AppLogger logger{AppLogger::Settings{.useConsole = false}};
    InMemoryPreferenceStore prefs;
    testsupport::SeamGuard seams;
    ThemeStorage themeStorage;
    LanguageStorage languageStorage;
    LanguageRepository languageRepository{languageStorage};
    ThemeCubit* theme = nullptr;
    LanguageCubit* language = nullptr;
    QStringList warnings;
    QQuickWindow window;
    testsupport::QmlFixture qml;  // last: its objects and the locator go first
};

}  // namespace kittest
