#pragma once

#include <qcoro/qcorotask.h>
#include <qcoro/qcoroqmltask.h>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "data/repositories/payment_repository.h"

// Work behind buttons of the common popups that goes beyond one holder call.
class CommonPopupActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CommonPopupActions(QObject* parent = nullptr) : QObject(parent) {}

    // "google" or "PaymentService.google" (any provider name); none for anything else.
    static std::optional<PaymentService> paymentServiceFrom(const QString& text);

    // The payment popup's "Retry", after the popup has closed. A store payment goes back to the
    // choice of payment method: there is no store on the desktop, so retrying it would only fail
    // again and bring this popup back. Any other provider asks for a new payment link.
    static QCoro::Task<> retryPayment(QString paymentMethod);
    Q_INVOKABLE QCoro::QmlTask startRetryPayment(const QString& paymentMethod);

    // The system's settings page for the app's permissions; resolves to whether one opened.
    Q_INVOKABLE QCoro::QmlTask startOpenAppSettings();
};
