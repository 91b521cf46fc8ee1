#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <algorithm>
#include <cstdlib>

#include "backend_data.h"
#include "backend_routes.h"

namespace devbackend::routes {

namespace {

constexpr int kCaptchaWidth = 320;
constexpr int kCaptchaHeight = 160;
constexpr int kPieceSize = 50;
// The piece covers rows 62 to 111 (62 + 50 - 1), inside the picture's 160 rows; a new size or
// position has to keep it there.
constexpr int kPieceY = 62;

// A gradient with a checkerboard of 20-pixel squares in blue. Inside the picture red stays in
// 40..159, green in 90..189 and blue is 160 or 190, so no channel spills into its neighbour when
// they are packed. At (30, 70): red 40 + 11 = 51, green 90 + 43 = 133, and squares 1 + 3 = 4 are
// even, so blue is 160.
quint32 backgroundPixel(int x, int y) {
    const int r = 40 + x * 120 / kCaptchaWidth;
    const int g = 90 + y * 100 / kCaptchaHeight;
    const int b = 160 + ((x / 20 + y / 20) % 2) * 30;
    return quint32(r << 16 | g << 8 | b);
}

QJsonObject captchaJson(const QString& id) {
    // Drawn on the first call and kept, since only the id differs between captchas. The hole is in
    // the same place for every id, so /captcha/verify needs no position stored per captcha.
    static const QString background = pngDataUrl(kCaptchaWidth, kCaptchaHeight, [](int x, int y) {
        const bool hole = x >= fake::kCaptchaX && x < fake::kCaptchaX + kPieceSize &&
                          y >= kPieceY && y < kPieceY + kPieceSize;
        return hole ? 0x303030u : backgroundPixel(x, y);
    });
    static const QString piece = pngDataUrl(kPieceSize, kPieceSize, [](int x, int y) {
        // Shifted by the hole's corner, so the piece shows exactly the pixels that the hole hides.
        return backgroundPixel(fake::kCaptchaX + x, kPieceY + y);
    });
    return {{QStringLiteral("captcha_id"), id},       {QStringLiteral("background"), background},
            {QStringLiteral("piece"), piece},         {QStringLiteral("piece_y"), kPieceY},
            {QStringLiteral("width"), kCaptchaWidth}, {QStringLiteral("piece_size"), kPieceSize}};
}

}  // namespace

// Handlers that need the state copy the shared_ptr, which keeps it alive after this function
// returns.
void addAuthRoutes(DevBackend& backend, const std::shared_ptr<State>& state) {
    const auto route = routeAdder(backend);

    route("POST", "/captcha/generate", [state](const Request&) {
        const QString id = QStringLiteral("cap_%1").arg(state->nextCaptcha++);
        state->captchaAttempts.insert(id, 0);
        return Reply::json(captchaJson(id));
    });

    route("POST", "/captcha/verify", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        const QString id = body.value(u"captcha_id").toString();
        const QJsonValue x = body.value(u"x_position");
        const auto invalid = [] {
            return detailReply(
                400,
                QStringLiteral("Invalid captcha ID, max attempts exceeded, or incorrect position"),
                QStringLiteral("Неверная капча, превышено число попыток или неверная позиция"));
        };
        // contains() has to come before the operator[] below, which would add an unknown id with
        // zero failures and so make it valid for the next try. A position that is not a JSON
        // number is refused without costing an attempt.
        if (!state->captchaAttempts.contains(id) || !x.isDouble()) return invalid();
        int& attempts = state->captchaAttempts[id];
        // Up to 6 pixels to either side are accepted. After three misses the count is 3, and from
        // then on even the right position is refused. toInt() gives 0 for a number with a
        // fraction, so the position is expected whole.
        if (attempts >= 3 || std::abs(x.toInt() - fake::kCaptchaX) > 6) {
            ++attempts;
            return invalid();
        }
        state->solvedCaptchas.insert(id);
        return okReply();
    });

    route("POST", "/auth", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        const QString email = body.value(u"email").toString();
        const QJsonValue captcha = body.value(u"captcha_id");
        if (!email.contains(u'@'))
            return detailReply(422, QStringLiteral("Invalid email"),
                               QStringLiteral("Неверный e-mail"));
        // Checked only when the field is a string; a request without captcha_id goes straight on.
        if (captcha.isString() && !state->solvedCaptchas.contains(captcha.toString()))
            return detailReply(400, QStringLiteral("Captcha is not solved"),
                               QStringLiteral("Капча не пройдена"));
        // An address containing "limit" gets this refusal however many devices are listed, so a
        // client can be shown the answer on demand.
        if (email.contains(QStringLiteral("limit"))) return deviceLimitReply();
        // Keyed by the e-mail exactly as sent. Asking again from another device replaces the
        // entry, so the later device is the one that joins.
        state->pendingSignIns.insert(
            email, {body.value(u"device_name").toString(), body.value(u"device_id").toString()});
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("code_sent")}});
    });

    route("POST", "/auth/verify", [state](const Request& r) {
        const QJsonValue token = r.jsonBody().value(u"token");
        // The code must be a JSON number: a string of the same digits is refused, and the cast
        // drops any fraction before the comparison.
        if (!token.isDouble() || qint64(token.toDouble()) != fake::kEmailCode.toLongLong())
            return detailReply(400, QStringLiteral("Invalid token"),
                               QStringLiteral("Неверный код"));
        // An e-mail without an entry yields a Device with empty fields; joinAccount() adds nothing
        // for an empty id, and the account id is still returned.
        const Device asking = state->pendingSignIns.value(r.jsonBody().value(u"email").toString());
        if (const std::optional<Reply> refused = joinAccount(*state, asking.mac, asking.name))
            return *refused;
        return Reply::json(QJsonObject{{QStringLiteral("account_id"), fake::kAccountId}});
    });

    route("POST", "/auth/google", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        if (body.value(u"id_token").toString() != fake::kGoogleIdToken)
            return detailReply(401, QStringLiteral("Invalid Google token"),
                               QStringLiteral("Неверный токен Google"));
        // A value here is the refusal to send; an empty optional means go on, whether or not a
        // device was added.
        if (const std::optional<Reply> refused = joinAccount(
                *state, body.value(u"device_id").toString(), body.value(u"device_name").toString()))
            return *refused;
        return Reply::json(QJsonObject{{QStringLiteral("account_id"), fake::kAccountId}});
    });

    // Stand-in for Google's OAuth 2.0 token endpoint (authorization-code grant, form body).
    route("POST", "/oauth2/token", [](const Request& r) {
        const QUrlQuery form(QString::fromUtf8(r.body));
        const QString code = form.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        // Any non-empty code will do unless it starts with "invalid", which lets a client bring on
        // the error; client_id and redirect_uri need only be present.
        const bool valid =
            form.queryItemValue(QStringLiteral("grant_type")) == u"authorization_code" &&
            !code.isEmpty() && !code.startsWith(QStringLiteral("invalid")) &&
            !form.queryItemValue(QStringLiteral("client_id")).isEmpty() &&
            !form.queryItemValue(QStringLiteral("redirect_uri")).isEmpty();
        if (!valid)
            return Reply::json(
                QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")},
                            {QStringLiteral("error_description"), QStringLiteral("Bad Request")}},
                400);
        return Reply::json(QJsonObject{
            {QStringLiteral("access_token"), QStringLiteral("ya29.fake-access-token")},
            {QStringLiteral("expires_in"), 3599},
            {QStringLiteral("scope"),
             QStringLiteral("openid https://www.googleapis.com/auth/userinfo.email")},
            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
            {QStringLiteral("id_token"), fake::kGoogleIdToken},
        });
    });

    // Stand-in for Firebase Authentication's sign-in with a Google credential.
    route("POST", "/v1/accounts:signInWithIdp", [](const Request& r) {
        // postBody is a form-encoded string inside the JSON body, hence the second parse. The key
        // comes from the URL's query instead.
        const QUrlQuery postBody(r.jsonBody().value(u"postBody").toString());
        const bool valid =
            !r.query.queryItemValue(QStringLiteral("key")).isEmpty() &&
            postBody.queryItemValue(QStringLiteral("id_token")) == fake::kGoogleIdToken;
        if (!valid)
            return Reply::json(QJsonObject{{QStringLiteral("error"),
                                            QJsonObject{{QStringLiteral("code"), 400},
                                                        {QStringLiteral("message"),
                                                         QStringLiteral("INVALID_IDP_RESPONSE")}}}},
                               400);
        // expiresIn is a string here while the token endpoint's expires_in is a number, as with
        // the real services.
        return Reply::json(QJsonObject{
            {QStringLiteral("kind"), QStringLiteral("identitytoolkit#VerifyAssertionResponse")},
            {QStringLiteral("federatedId"),
             QStringLiteral("https://accounts.google.com/109876543210987654321")},
            {QStringLiteral("providerId"), QStringLiteral("google.com")},
            {QStringLiteral("localId"), QStringLiteral("fbUid7Qm2x9Lw4Zp")},
            {QStringLiteral("email"), fake::kAccountEmail},
            {QStringLiteral("emailVerified"), true},
            {QStringLiteral("idToken"), QStringLiteral("fake-firebase-id-token")},
            {QStringLiteral("refreshToken"), QStringLiteral("fake-firebase-refresh-token")},
            {QStringLiteral("expiresIn"), QStringLiteral("3600")},
        });
    });

    route("GET", "/subaccount/{account}", [state](const Request& r) {
        if (!isAccount(r.params.value(QStringLiteral("account"))))
            return detailReply(404, QStringLiteral("Account not found"),
                               QStringLiteral("Аккаунт не найден"));
        QJsonArray list;
        for (const Device& device : state->devices)
            list.append(QJsonObject{{QStringLiteral("device_name"), device.name},
                                    {QStringLiteral("mac"), device.mac}});
        return Reply::json(list);
    });

    route("GET", "/parent-info/{user}", [state](const Request& r) {
        // Takes a full device id or its key alone; a stranger gets an explicit null, not an error.
        const bool member = isMember(*state, r.params.value(QStringLiteral("user")));
        return Reply::json(QJsonObject{
            {QStringLiteral("parent_mac"), member ? QJsonValue(fake::kAccountId) : QJsonValue()}});
    });

    route("POST", "/subaccount/add", [state](const Request& r) {
        const QJsonObject body = r.jsonBody();
        const QString device = body.value(u"sub_account").toString();
        if (!isAccount(body.value(u"parent").toString()) || device.isEmpty())
            return detailReply(400, QStringLiteral("Invalid device"),
                               QStringLiteral("Неверное устройство"));
        // A device already listed may be added again on a full account, because its old entry is
        // removed below and the count stays the same.
        if (!isMember(*state, device) && state->devices.size() >= fake::kDeviceLimit)
            return deviceLimitReply();
        // Removing before appending keeps one entry per key; adding a known device therefore
        // renames it and moves it to the end.
        state->devices.removeIf(
            [&](const Device& d) { return deviceKey(d.mac) == deviceKey(device); });
        state->devices.append({body.value(u"device_name").toString(), deviceKey(device)});
        return okReply();
    });

    route("DELETE", "/subaccount/{mac}", [state](const Request& r) {
        const QString mac = r.params.value(QStringLiteral("mac"));
        const auto same = [&](const Device& d) { return deviceKey(d.mac) == deviceKey(mac); };
        // The number of removed entries doubles as the lookup: 0 means no device had this key.
        if (state->devices.removeIf(same) == 0)
            return detailReply(404, QStringLiteral("Device not found"),
                               QStringLiteral("Устройство не найдено"));
        return okReply();
    });
}

}  // namespace devbackend::routes
