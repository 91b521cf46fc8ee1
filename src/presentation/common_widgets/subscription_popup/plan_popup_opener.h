#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <QtQml/qqmlregistration.h>

// Opens the popups that are drawn around a plan (the offer of the best plan, the offer to
// restore the renewal, the ended subscription) only when that plan is there: it is loaded first
// when missing, and when it still is not, the user gets the error popup instead of an empty box.
// Right after a cancellation the restore offer is skipped for the confirmation, which needs no
// plan. Any other popup opens as it is.
//     PlanPopupOpener.startOpen(PopupNames.restoreSubscriptionPopup,
//                               { "isAfterUnsubscribe": false })
class PlanPopupOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Resolves to the popup's result once it has closed (null when nothing was opened).
    static QCoro::Task<QVariant> open(QString component, QVariantMap arguments);
    // Whether `component` has its plan now, without loading anything.
    static bool hasPlanFor(const QString& component);

    Q_INVOKABLE QCoro::QmlTask startOpen(QString component, QVariantMap arguments = QVariantMap());

private:
    static QCoro::Task<> loadPlanFor(QString component);
    static QCoro::Task<QVariant> openGuarded(QString component, QVariantMap arguments);
};
