#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "core/utils/services/image_helper.h"
#include "data/models/subscription_plan_model.h"
#include "core/utils/qml/qml_singleton.h"

// What views use of the platform services (links, the share popup, the executable's folder,
// window sizes, server icons, the subscription pages), as a QML singleton of the same name. The
// services stay static classes for C++; this object only forwards to them, so a view and a
// holder always do the same thing. Nothing here throws into a view: failures are logged.
class Platform : public QObject, public LocatorSingleton<Platform> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double textScaleFactor READ textScaleFactor CONSTANT)
    Q_PROPERTY(QString globeIcon READ globeIcon CONSTANT)

public:
    // No default argument: QML would build its own instance (see LocatorSingleton).
    explicit Platform(QObject* parent);

    // Resolves to whether the system took the link (web, mail and messenger links only).
    Q_INVOKABLE QCoro::QmlTask startOpenLink(QString url);
    // The share popup with `customText`, or the recommendation in the current language when it
    // is empty. Resolves to whether a share target was opened; null when it was dismissed.
    Q_INVOKABLE QCoro::QmlTask startShare(QString customText = QString(),
                                          QString mailSubject = QString());
    Q_INVOKABLE QString defaultShareText() const;
    // Shows the popup view named `component` with `arguments` in the standard dialog frame;
    // resolves to its result once it has closed.
    Q_INVOKABLE QCoro::QmlTask startOpenPopup(QString component,
                                              QVariantMap arguments = QVariantMap());

    // The folder of the running executable, and `name` inside it.
    Q_INVOKABLE QString appDirectory() const;
    Q_INVOKABLE QString fileSavingPath(const QString& name) const;

    Q_INVOKABLE bool isLargeDesktop() const;
    double textScaleFactor() const;
    // The row unit of the desktop server list for a window of that height.
    Q_INVOKABLE double dynamicHeight(double windowHeight) const;

    // What a server's icon text is drawn from (source, fallback, accent tint).
    Q_INVOKABLE IconImage buildIcon(const QString& text) const;
    QString globeIcon() const;

    // Opens the subscription pages; answers the route (empty when the holders are missing).
    Q_INVOKABLE QString goToSubscription(bool isRedirectToPlans = false);
    Q_INVOKABLE QString goToSubscriptionWithPlan(bool isRedirectToPlans,
                                                 SubscriptionPlanModel planToSelect);
    // After a device joined this account; skips the popup when `view` is gone by then.
    Q_INVOKABLE QCoro::QmlTask startShowDeviceAddedPopup(QObject* view = nullptr);

private:
    static QCoro::Task<bool> openLink(QString url);
    static QCoro::Task<QVariant> share(QString customText, QString mailSubject);
    static QCoro::Task<QVariant> openPopup(QString component, QVariantMap arguments);
    static QCoro::Task<> showDeviceAddedPopup(QObject* view);
};
