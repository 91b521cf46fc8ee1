#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace devbackend {

class DevBackend;

// The product backend's REST paths with one consistent set of fake data: an account with its
// devices and subscription, plans and packets, servers with their sing-box configurations,
// notifications, quests, FAQ, DNS lists, domain rules, update info, test downloads, and stand-ins
// for Google's OAuth token endpoint and Firebase's sign-in. Safe to call more than once (the
// routes added last win).
void addBackendRoutes(DevBackend& backend);

// The fixed data, for tests that want to compare against it.
namespace fake {
inline const QString kAccountId = QStringLiteral("5f0c7e2a-91d4-4b7e-a3c8-2d6e1f4b9a10");
inline const QString kAccountEmail = QStringLiteral("demo@vovezaz.test");
inline const QString kEmailCode = QStringLiteral("123456");
inline const QString kGoogleAuthCode = QStringLiteral("fake-google-auth-code");
inline const QString kGoogleIdToken = QStringLiteral("fake-google-id-token");
inline const QString kPromoCode = QStringLiteral("WELCOME7");
inline const QString kUsedPromoCode = QStringLiteral("USED2024");
// A promo code that the backend knows but that grants no days.
inline const QString kNoDaysPromoCode = QStringLiteral("NODAYS0");
// A referral number this backend treats as already applied; any device applies at most one.
constexpr qint64 kUsedReferralId = 777;
// Devices an account may hold.
constexpr int kDeviceLimit = 5;
inline const QString kLatestVersion = QStringLiteral("1.17.0");
// The captcha piece fits at this x position (a tolerance of 6 either way).
constexpr int kCaptchaX = 182;
// Bytes of the update installer served under "/downloads/".
constexpr int kInstallerBytes = 256 * 1024;

// The sing-box configuration of one server location for a user, as "/credentials" answers it.
// `variant` may carry "lb_location", "protocol", "sni" and "port" of a test configuration.
QJsonObject singboxConfig(const QString& userId, const QString& location,
                          const QJsonObject& variant = {});
// The deterministic bytes of the speed-test file ("/files/speedtest.bin?size=N").
QByteArray speedtestBytes(qint64 size);
}  // namespace fake

}  // namespace devbackend
