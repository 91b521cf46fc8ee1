/*
 * Holds the chosen ending of web payments and turns it into status replies. The choice lives in a
 * dynamic property of the backend object, written by the development route or a direct call and
 * read back by whoever needs it. The status reply itself depends only on its two arguments.
 */
#include "routes_payment.h"

#include <QtCore/QVariant>

#include "dev_backend.h"

namespace devbackend {

namespace {
const char* const kOutcomeProperty = "vovePaymentOutcome";
}

void setPaymentOutcome(DevBackend& backend, PaymentOutcome outcome) {
    backend.setProperty(kOutcomeProperty, int(outcome));
}

PaymentOutcome paymentOutcome(const DevBackend& backend) {
    const QVariant value = backend.property(kOutcomeProperty);
    // A property that was never set gives an invalid QVariant, so payments end as paid until a
    // choice is made.
    return value.isValid() ? PaymentOutcome(value.toInt()) : PaymentOutcome::paid;
}

std::optional<PaymentOutcome> paymentOutcomeFromName(const QString& name) {
    if (name == u"paid") return PaymentOutcome::paid;
    if (name == u"canceled") return PaymentOutcome::canceled;
    if (name == u"never") return PaymentOutcome::never;
    return std::nullopt;
}

QJsonObject paymentStatusJson(PaymentOutcome outcome, int check) {
    QString status = QStringLiteral("pending");
    // Check 0 leaves "pending" for each outcome; at check 1 canceled gives "canceled", while never
    // matches neither line.
    if (check > 0 && outcome == PaymentOutcome::paid) status = QStringLiteral("paid");
    if (check > 0 && outcome == PaymentOutcome::canceled) status = QStringLiteral("canceled");
    return {{QStringLiteral("status"), status}};
}

void addPaymentRoutes(DevBackend& backend) {
    DevBackend* target = &backend;
    backend.addRoute(
        QStringLiteral("POST"), QStringLiteral("/dev/payment-outcome"),
        [target](const Request& request) {
            // A missing or non-text outcome reads as an empty string, gets the 400 and leaves the
            // earlier choice in place.
            const std::optional<PaymentOutcome> outcome = paymentOutcomeFromName(
                request.jsonBody().value(QStringLiteral("outcome")).toString());
            if (!outcome)
                return Reply::json(
                    QJsonObject{{QStringLiteral("detail"),
                                 QStringLiteral("outcome is paid, canceled or never")}},
                    400);
            setPaymentOutcome(*target, *outcome);
            return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
        });
}

}  // namespace devbackend
