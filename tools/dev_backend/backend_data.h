#pragma once

#include <optional>

// What the backend's route files share: the fixed data, the state of one backend, reply helpers
// and one function per backend area that adds its routes.

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <functional>
#include <memory>

#include "dev_backend.h"
#include "routes_payment.h"

namespace devbackend::routes {

struct ServerInfo {
    QString name;
    QString nameRu;
    QString location;
    QString type;  // plan kind that unlocks it
    QString ip;
    int distance;
    int speed;
    QString flag;
};

struct TestVariant {
    QString testName;
    QString lbLocation;
    QString protocol;
    QString sni;
    int port;
};

// ---------- mutable state of one backend ----------

struct DomainRule {
    qint64 id;
    QString domain;
    QString outbound;
};

struct Payment {
    QString userId;
    QString callback;
    int statusChecks = 0;
    PaymentOutcome outcome = PaymentOutcome::paid;
};

struct Device {
    QString name;
    QString mac;
};

struct State {
    int nextCaptcha = 1;
    QHash<QString, int> captchaAttempts;  // id -> failed attempts
    QSet<QString> solvedCaptchas;
    QSet<QString> acceptedTos;  // user ids
    bool recurring = true;
    QHash<QString, Device> pendingSignIns;  // e-mail -> the device that asked for a code
    QSet<QString> referralUsers;            // device keys that applied a referral number
    QList<Device> devices{
        {QStringLiteral("Office laptop"), QStringLiteral("8c1f0a5e2b7d4c9a1e6f3b2d5a7c9e10_4b2a")},
        {QStringLiteral("Home PC"), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e_77c1")},
    };
    QHash<QString, QList<DomainRule>> rules;  // user id -> rules
    qint64 nextRuleId = 100;
    QHash<QString, QSet<qint64>> readNotifications;  // user id -> ids
    QHash<QString, QSet<QString>> claimedQuests;     // user id -> codes
    int rolls = 0;
    QHash<QString, qint64> rollTimes;  // user id -> seconds of the last draw
    QHash<QString, Payment> payments;
    int nextPayment = 1;
    // The plan the latest paid web payment bought: the account's plan from then on.
    QString boughtPlan;
    const DevBackend* backend = nullptr;  // where the outcome of new payments is chosen

    QList<DomainRule>& rulesOf(const QString& userId) {
        auto it = rules.find(userId);
        if (it == rules.end()) {
            it = rules.insert(userId,
                              {
                                  {1, QStringLiteral("bank.example.ru"), QStringLiteral("direct")},
                                  {2, QStringLiteral("gosuslugi.ru"), QStringLiteral("direct")},
                                  {3, QStringLiteral("youtube.com"), QStringLiteral("proxy")},
                              });
        }
        return *it;
    }
};

// ---------- fixed data and reply helpers ----------

const QList<ServerInfo>& servers();
const ServerInfo* serverAt(const QString& location);
const QList<TestVariant>& testVariants();
QJsonObject names(const QString& en, const QString& ru);
QJsonArray plans();
QJsonObject errorReply(const QString& en, const QString& ru);
Reply detailReply(int status, const QString& en, const QString& ru);
Reply okReply();
QString originOf(const Request& request);
qint64 nowSeconds();
QString isoLocal(qint64 secondsFromNow);
bool isAccount(const QString& userId);
// The account lists a device under the part of its id before "_" (the device hash), which is
// what a signed-in device looks for in the list.
QString deviceKey(const QString& deviceId);
bool isMember(const State& state, const QString& deviceId);
Reply deviceLimitReply();
// A device that signs in joins the account; a new one beyond the limit is refused.
std::optional<Reply> joinAccount(State& state, const QString& deviceId, const QString& name);
// A picture from a function giving each pixel's 0xRRGGBB, as a "data:image/png;base64," URL.
QString pngDataUrl(int width, int height, const std::function<quint32(int x, int y)>& rgb);

// Adds a route to `backend` from literal method and pattern.
inline auto routeAdder(DevBackend& backend) {
    return [&backend](const char* method, const char* pattern, RouteHandler handler) {
        backend.addRoute(QString::fromLatin1(method), QString::fromUtf8(pattern),
                         std::move(handler));
    };
}

// ---------- the areas (one file each) ----------

// Captcha, e-mail and Google sign-in (with stand-ins for Google's token endpoint and Firebase),
// the account's devices.
void addAuthRoutes(DevBackend& backend, const std::shared_ptr<State>& state);
// Subscription, traffic, terms, promo and referral codes, notifications, quests, FAQ.
void addSubscriptionRoutes(DevBackend& backend, const std::shared_ptr<State>& state);
// Plans, white-list packets, payment links and their status, recurring payments.
void addPaymentRoutes(DevBackend& backend, const std::shared_ptr<State>& state);
// Tunnel configurations, connectivity-check variants, the caller's IP, DNS lists, domain rules,
// website mirrors.
void addServerRoutes(DevBackend& backend, const std::shared_ptr<State>& state);
// Log uploads, update info, the installer and speed-test downloads.
void addFileRoutes(DevBackend& backend);

}  // namespace devbackend::routes
