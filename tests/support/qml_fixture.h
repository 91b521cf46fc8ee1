#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <memory>

#include "core/config/di/service_locator.h"
#include "pump_until.h"
#include "presentation/theme/tinted_image_provider.h"

namespace testsupport {

// The ground of a view test: a QML engine that imports the app's module "VoveZaz" as the program
// does, over a locator that the test fills (with fakes, storages in memory or clients of the
// local backend). Views reach holders only through their singletons, so what the test registers
// is what the view sees. The locator is emptied when the fixture ends.
//
//     QmlFixture qml;
//     sl.registerSingleton(std::make_unique<KillSwitchCubit>(logger, storage));
//     QObject* view = qml.load("import VoveZaz\nQtObject { property bool on: KillSwitchCubit.state
//     }");
class QmlFixture {
public:
    QmlFixture() {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        installTintedImageProvider(engine);
    }
    ~QmlFixture() {
        m_objects.clear();
        engine.clearSingletons();
        sl.reset();
    }
    QmlFixture(const QmlFixture&) = delete;
    QmlFixture& operator=(const QmlFixture&) = delete;

    // A snippet of QML; null (and a failed expectation naming the errors) when it does not load.
    QObject* load(const QByteArray& qml) {
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/snippet.qml")));
        return create(component);
    }
    // A view file, such as "qrc:/qt/qml/VoveZaz/src/presentation/screens/....qml".
    QObject* loadUrl(const QUrl& url) {
        QQmlComponent component(&engine, url);
        return create(component);
    }

    QQmlEngine engine;

private:
    QObject* create(QQmlComponent& component) {
        QObject* object = component.create();
        EXPECT_NE(object, nullptr) << component.errorString().toStdString();
        if (!object) return nullptr;
        m_objects.emplace_back(object);
        return object;
    }

    std::vector<std::unique_ptr<QObject>> m_objects;
};

}  // namespace testsupport
