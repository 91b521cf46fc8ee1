/*
 * Shared base for tests that need a subscription. A Record describes one in times relative to the
 * server clock, recordJson turns it into the backend's JSON, and the fixture serves it by user id.
 * The fixture also wires the real API classes and repositories to the local backend and runs them
 * on virtual time.
 */
#pragma once

#include <QSignalSpy>

#include "pump_until.h"
#include "repository_fixture.h"
#include "data/datasource/local/prefs/popup_storage.h"
#include "data/datasource/remote/auth_api.h"
#include "data/datasource/remote/payment_api.h"
#include "data/datasource/remote/subaccount_api.h"
#include "data/repositories/auth_repository.h"
#include "data/repositories/payment_repository.h"
#include "data/repositories/popup_repository.h"
#include "data/repositories/subaccount_repository.h"
#include "data/repositories/subscription_repository.h"
#include "manual_clock.h"

namespace subtest {

inline const QString kDevice = QStringLiteral("a1b2c3d4e5f6_sig9");
// Equal to the part of kDevice before the underscore; the two have to be changed together.
inline const QString kDeviceHash = QStringLiteral("a1b2c3d4e5f6");
inline const QString kAccount = QStringLiteral("acct-7");
constexpr qint64 kDay = 86400;
// A fixed server clock: 2026-03-10 12:00 UTC.
constexpr qint64 kServerNow = 1773144000;

// The defaults describe an active paid plan, so a test names only the fields that matter to it.
struct Record {
    QString status = QStringLiteral("active");
    // Added to serverTime for the expiry: the default gives 1773144000 + 864000 = 1774008000. A
    // negative value puts the expiry in the past.
    qint64 expiresIn = 10 * kDay;  // from the server time
    // When empty, the JSON has no "plan" key at all.
    std::optional<QString> plan = QStringLiteral("premium30days");
    qint64 period = 30;
    std::optional<qint64> rollAgo;  // the last prize draw, seconds before the server time
    bool rollAvailable = true;
    qint64 serverTime = kServerNow;
};

inline QJsonObject recordJson(const Record& r, qint64 id = 42) {
    QJsonObject json{{"id", id},
                     {"email", "owner@example.com"},
                     {"status", r.status},
                     {"exp_date", r.serverTime + r.expiresIn},
                     {"server_time", r.serverTime},
                     {"verified", true},
                     {"recurring", true},
                     {"accepted_tos", false},
                     {"applied_promocode", false},
                     {"discounted_price_available", true}};
    if (r.plan) {
        QJsonObject plan = repotest::planJson(*r.plan);
        // Replaces any period that planJson has set, so Record decides it.
        plan.insert("period", r.period);
        json.insert("plan", plan);
    }
    QJsonObject quests{
        {"roll_available", r.rollAvailable}, {"feedback_available", true}, {"roll_days", 3}};
    // Without a draw the key is left out, not sent as zero. A rollAgo of one day gives 1773144000
    // - 86400 = 1773057600.
    if (r.rollAgo) quests.insert("roll_time", r.serverTime - *r.rollAgo);
    // The object is stored by value, so it has to be complete before this insert; the same goes
    // for the plan above.
    json.insert("quests", quests);
    return json;
}

// The local backend answering the account paths of one device, the repositories the holders use,
// and virtual time.
class SubscriptionFixture : public repotest::RepositoryFixture {
protected:
    SubscriptionFixture() {
        testsupport::awaitTask(deviceInfoService.init());
        setDeviceId(kDevice);
        serveSubscriptions();
        // Gives the device a default subscription, so a test that never calls serve() still gets
        // an answer.
        subscriptions.insert(kDevice, recordJson({}));
    }

    // Calling it again for the same user replaces the record, which lets a test change the
    // subscription between two loads. Without a user it applies to the device itself, not to an
    // account.
    void serve(const Record& r, const QString& user = kDevice) {
        subscriptions.insert(user, recordJson(r));
    }

    // Members are built in the order they are declared and destroyed in reverse. The clock comes
    // first so that it outlives the services below, and each API has to stand above the repository
    // that takes it.
    ScopedManualClock clock;
    SimpleDeviceDetailsHolder holder;
    DeviceInfoService deviceInfoService{logger, holder,
                                        std::make_unique<repotest::FakeDetailsReader>()};
    AuthApi authApi{client, dio};
    SubaccountApi subaccountApi{client, dio};
    PaymentApi paymentApi{logger, client, dio};
    AuthRepository auth{logger, authApi, deviceInfo, deviceInfoService};
    SubaccountRepository subaccounts{logger, subaccountApi, deviceInfoService, deviceInfo};
    PaymentRepository payments{paymentApi, deviceInfo};
    SubscriptionRepository subscriptionRepository{logger, subscriptionApi, deviceInfo,
                                                  subscriptionDb, subscriptionStorage};
    PopupStorage popupStorage;
    PopupRepository popups{popupStorage};
};

}  // namespace subtest
