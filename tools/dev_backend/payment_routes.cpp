/*
 * Plays the payment side of the backend: price lists, payment creation, status polling, a fake
 * payment page and the recurring-subscription switch. Both ways of creating a payment end in
 * paymentLink(), which stores it in the shared State and returns its page link and id. The client
 * then polls the status route, while the page's button can turn the stored outcome into paid. A
 * plan counts as bought when a status check reports it paid, so pressing the button is not enough
 * without a later poll.
 */
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "backend_data.h"
#include "backend_routes.h"

namespace devbackend::routes {

namespace {

// The "wl-" prefix of the callback is what the status route uses to tell packets from plans. The
// size is widened to qint64 before multiplying, since 10 GB is 10737418240 bytes and overflows an
// int. Without a discount the key is still present, with a JSON null.
QJsonObject packet(int id, int gb, int price, bool best, std::optional<int> discount) {
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"),
         names(QStringLiteral("%1 GB").arg(gb), QStringLiteral("%1 ГБ").arg(gb))},
        {QStringLiteral("callback"), QStringLiteral("wl-%1gb").arg(gb)},
        {QStringLiteral("traffic_gb"), gb},
        {QStringLiteral("traffic_bytes"), qint64(gb) * 1024 * 1024 * 1024},
        {QStringLiteral("price"), price},
        {QStringLiteral("best_choice"), best},
        {QStringLiteral("discount_amount"), discount ? QJsonValue(*discount) : QJsonValue()},
    };
}

QJsonArray packets() {
    return {packet(11, 10, 149, false, std::nullopt), packet(12, 50, 499, true, 20),
            packet(13, 100, 899, false, 10)};
}

// Looks in one list only, chosen by the flag, so a packet callback such as "wl-50gb" is never
// checked against the plans when a packet is bought.
bool isKnownCallback(const QString& callback, bool isWhitelist) {
    const QJsonArray list = isWhitelist ? packets() : plans();
    for (const QJsonValue& item : list)
        if (item.toObject().value(u"callback").toString() == callback) return true;
    return false;
}

QJsonObject paymentLink(State& state, const Request& request, const QString& userId,
                        const QString& callback) {
    // The counter is padded with zeros to six digits: 7 gives "pay_000007". Larger numbers simply
    // get longer.
    const QString id = QStringLiteral("pay_%1").arg(state.nextPayment++, 6, 10, QLatin1Char('0'));
    // The outcome is decided now, so changing the backend's setting later does not alter this
    // payment.
    state.payments.insert(id, {userId, callback, 0, paymentOutcome(*state.backend)});
    return {{QStringLiteral("url"), originOf(request) + QStringLiteral("/pay/") + id},
            {QStringLiteral("payment_id"), id}};
}

}  // namespace

// The handlers outlive this call, so those that need the state hold it by shared_ptr and all work
// on the same object.
void addPaymentRoutes(DevBackend& backend, const std::shared_ptr<State>& state) {
    const auto route = routeAdder(backend);

    route("POST", "/payment/renew_recurring_subscription", [state](const Request& r) {
        if (!r.jsonBody().value(u"mac").isString())
            return detailReply(400, QStringLiteral("mac is required"), QStringLiteral("Нужен mac"));
        // One flag serves the whole backend; the mac has to be a string but is not matched to an
        // account.
        state->recurring = true;
        return okReply();
    });

    route("GET", "/payment/plans", [](const Request&) { return Reply::json(plans()); });

    route("GET", "/payment/whitelist-packets",
          [](const Request&) { return Reply::json(packets()); });

    // Builds a handler for either kind of purchase. The flag selects both the body key, "packet"
    // or "plan", and the list to check, so the two cannot get out of step.
    const auto createPayment = [state](bool isWhitelist) {
        return [state, isWhitelist](const Request& r) {
            static const QStringList providers{
                QStringLiteral("cryptomus"), QStringLiteral("stripe"), QStringLiteral("freekassa")};
            if (!providers.contains(r.params.value(QStringLiteral("provider"))))
                return detailReply(404, QStringLiteral("Unknown payment provider"),
                                   QStringLiteral("Неизвестный способ оплаты"));
            const QJsonObject body = r.jsonBody();
            const QString callback = body.value(isWhitelist ? u"packet" : u"plan").toString();
            // A body that is not a JSON object reads as empty and so ends in this same 400. The
            // mac then serves as the payment's user id.
            if (!body.value(u"mac").isString() || !isKnownCallback(callback, isWhitelist))
                return detailReply(400, QStringLiteral("Unknown plan"),
                                   QStringLiteral("Неизвестный тариф"));
            return Reply::json(paymentLink(*state, r, body.value(u"mac").toString(), callback));
        };
    };

    route("POST", "/payment/{provider}/create", createPayment(false));

    // This path has one segment more than the plan route above, and a placeholder matches a single
    // segment, so neither pattern catches the other's requests.
    route("POST", "/payment/whitelist-packets/{provider}/create", createPayment(true));

    // The same purchase with everything in the path: no provider is checked, and the user segment
    // is taken as it comes.
    const auto cardPayment = [state](bool isWhitelist) {
        return [state, isWhitelist](const Request& r) {
            const QString callback = r.params.value(QStringLiteral("callback"));
            if (!isKnownCallback(callback, isWhitelist))
                return detailReply(400, QStringLiteral("Unknown plan"),
                                   QStringLiteral("Неизвестный тариф"));
            return Reply::json(
                paymentLink(*state, r, r.params.value(QStringLiteral("user")), callback));
        };
    };

    route("GET", "/payment/generate/{user}/{callback}", cardPayment(false));

    route("GET", "/payment/whitelist-packets/generate/{user}/{callback}", cardPayment(true));

    // A payment is pending at its first check and then ends as chosen when it was created.
    route("GET", "/payment/status/{id}", [state](const Request& r) {
        auto it = state->payments.find(r.params.value(QStringLiteral("id")));
        if (it == state->payments.end())
            return detailReply(404, QStringLiteral("Payment not found"),
                               QStringLiteral("Платёж не найден"));
        // The post-increment passes the number of earlier checks: 0 at the first poll, 1 at the
        // second.
        const QJsonObject status = paymentStatusJson(it->outcome, it->statusChecks++);
        // Packets add traffic and are not plans, so a paid "wl-50gb" leaves boughtPlan as it was.
        if (status.value(u"status").toString() == u"paid" && !it->callback.startsWith(u"wl-"))
            state->boughtPlan = it->callback;
        return Reply::json(status);
    });

    // The payment page: its "Pay" button marks the payment paid, as a provider's page would
    // once the money has gone through.
    route("GET", "/pay/{id}", [](const Request& r) {
        // The id is not looked up here, so an unknown one still gets a page; its button then
        // receives a 404 and sets the title to "Refused".
        const QByteArray id = r.params.value(QStringLiteral("id")).toHtmlEscaped().toUtf8();
        return Reply::text(
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Payment</title></head>"
            "<body><p>Fake payment page for " +
                id + "</p><button id=\"pay\" onclick=\"fetch('/pay/" + id +
                "/paid', {method: 'POST'}).then(r => { document.title = r.ok ? 'Paid' : "
                "'Refused'; })\">Pay</button></body></html>",
            200, "text/html; charset=utf-8");
    });

    route("POST", "/pay/{id}/paid", [state](const Request& r) {
        auto it = state->payments.find(r.params.value(QStringLiteral("id")));
        if (it == state->payments.end())
            return detailReply(404, QStringLiteral("Payment not found"),
                               QStringLiteral("Платёж не найден"));
        // Replaces the outcome chosen at creation but leaves the check count alone, so the status
        // route still decides when to report it.
        it->outcome = PaymentOutcome::paid;
        return okReply();
    });

    route("POST", "/payment/cancel_subscription", [state](const Request& r) {
        if (!r.jsonBody().value(u"mac").isString())
            return detailReply(400, QStringLiteral("mac is required"), QStringLiteral("Нужен mac"));
        state->recurring = false;
        return okReply();
    });
}

}  // namespace devbackend::routes
