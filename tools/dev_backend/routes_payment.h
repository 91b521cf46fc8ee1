#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <optional>

namespace devbackend {

class DevBackend;

// How the web payments created from now on end. Each is pending at its first status check; a
// paid one is paid from the second check on, a canceled one canceled, and a never-ending one
// stays pending.
enum class PaymentOutcome { paid, canceled, never };

void setPaymentOutcome(DevBackend& backend, PaymentOutcome outcome);
PaymentOutcome paymentOutcome(const DevBackend& backend);
std::optional<PaymentOutcome> paymentOutcomeFromName(const QString& name);

// The reply of GET /payment/status/<id> for a payment ending as `outcome`, at its `check`-th
// status request (0 for the first).
QJsonObject paymentStatusJson(PaymentOutcome outcome, int check);

// POST /dev/payment-outcome {"outcome": "paid" | "canceled" | "never"}: the same choice for
// runs that use the backend as a process.
void addPaymentRoutes(DevBackend& backend);

}  // namespace devbackend
