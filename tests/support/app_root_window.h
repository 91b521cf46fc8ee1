#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QtQuickTest/quicktest.h>

#include "presentation/theme/tinted_image_provider.h"

namespace testsupport {

// The first visible item named `name` under `root` (depth first), or null.
inline QQuickItem* findVisible(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) return child;
        if (QQuickItem* found = findVisible(child, name)) return found;
    }
    return nullptr;
}

// Every visible item named `name` under `root`, depth first.
inline QList<QQuickItem*> findAllVisible(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (!root) return found;
    for (QQuickItem* child : root->childItems()) {
        if (!child->isVisible()) continue;
        if (child->objectName() == name) found << child;
        found << findAllVisible(child, name);
    }
    return found;
}

// The real app root in a window, as the program shows it, over the app logic a test started
// (AppHarness): declare it after the harness, so the views go before the holders they read.
// Every QML warning is collected in `warnings`.
class AppRootWindow : public QQuickView {
public:
    AppRootWindow() {
        engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installTintedImageProvider(*engine());
        QObject::connect(engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
            for (const QQmlError& e : errors) warnings << e.toString();
        });
        setResizeMode(QQuickView::SizeRootObjectToView);
    }

    // Loads the app root at `size` and waits until the window is shown.
    void loadRoot(QSize size = QSize(800, 652)) {
        resize(size);
        setSource(QUrl(QStringLiteral("qrc:/qt/qml/VoveZaz/zodo_vpn/VoveZaz.qml")));
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }

    // The views go now, with the ones the router dropped and that wait for a deferred delete.
    void closeRoot() {
        setSource(QUrl());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A left click in the middle of `item`, once the window has laid itself out.
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(QQuickTest::qWaitForPolish(this));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(this, Qt::LeftButton, {}, centre.toPoint());
    }

    QStringList warnings;
};

}  // namespace testsupport
