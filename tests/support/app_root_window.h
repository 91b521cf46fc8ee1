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

#include <optional>

#include <qcoro/qcorosignal.h>

#include "core/config/di/service_locator.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/api_domain_service.h"
#include "core/utils/time/clock.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "presentation/theme/tinted_image_provider.h"
#include "view_driver.h"

namespace testsupport {

// The real app root in a window, as the program shows it, over the app logic a test started
// (AppHarness): declare it after the harness, so the views go before the holders they read.
// Every QML warning is collected in `warnings`. A test works it through a ViewDriver.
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

    // Loads the app root at `size` and waits until the window is shown. The splash page's start
    // sequence is held (its domain check never answers), so the app stays on "/splash" until the
    // test navigates; `runStart` lets it run as the program does.
    void loadRoot(QSize size = QSize(800, 652), bool runStart = false) {
        if (!runStart) holdSplash();
        resize(size);
        setSource(QUrl(QStringLiteral("qrc:/qt/qml/VoveZaz/zodo_vpn/VoveZaz.qml")));
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }

    // The views go now, with the ones the router dropped and that wait for a deferred delete.
    void closeRoot() {
        setSource(QUrl());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        releaseSplash();
    }

    QStringList warnings;

    ~AppRootWindow() override { releaseSplash(); }

private:
    void holdSplash() {
        ApiDomainService::Options options;
        options.readTestDomain = []() -> QCoro::Task<std::optional<QString>> {
            co_return std::nullopt;
        };
        options.hasNetwork = [gate = &m_gate]() -> QCoro::Task<bool> {
            co_await qCoro(gate, &ClockWake::fired);
            co_return false;
        };
        m_heldDomains.emplace(sl.get<AppLogger>(), sl.get<PreferenceStore>(), options);
        sl.setOverride<ApiDomainService>(&*m_heldDomains);
    }

    // A held check ends now ("no network"); the page it belonged to is gone, so nothing follows.
    void releaseSplash() {
        if (!m_heldDomains) return;
        sl.setOverride<ApiDomainService>(nullptr);
        Q_EMIT m_gate.fired();
    }

    std::optional<ApiDomainService> m_heldDomains;
    // Signals only on release. A plain signal: Qt's own signals carry a private tag that qCoro
    // hands on as a reference to nothing.
    ClockWake m_gate;
};

}  // namespace testsupport
