/*
 * Gives repository tests a local backend, JSON builders for its replies, and real API clients and
 * storages wired to it. The backend, logger, preference store and temporary directory come from
 * the BackendGround base, which is built before the members here and so can be used in their
 * initializers. The constructor then creates the tables, so a test body starts with a usable
 * database. A test fills `subscriptions`, calls serveSubscriptions() and sets the identity through
 * setDeviceId() and signIn() before it exercises a repository.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

#include "await_task.h"
#include "core/utils/sub_list.h"
#include "backend_ground.h"
#include "backend_routes.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/device_info_service.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/icon_loader_service.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/prefs/selected_server_storage.h"
#include "data/datasource/local/prefs/speedtest_storage.h"
#include "data/datasource/local/prefs/subscription_storage.h"
#include "data/datasource/local/sqlite/servers_config_database.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/datasource/local/sqlite/subscription_servers_database.h"
#include "data/datasource/remote/server_api.h"
#include "data/datasource/remote/subscription_api.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "log_lines.h"
#include "temp_app_dir.h"
#include "seam_guard.h"

namespace repotest {

using devbackend::Reply;
using devbackend::Request;

// `name` serves for both translations, and `location` also forms the icon's file name. The server
// counts as unavailable unless the caller says otherwise.
inline QJsonObject serverJson(const QString& name, const std::optional<QString>& type,
                              const QString& location, bool backendSaysAvailable = false) {
    QJsonObject server{
        {"name", name},
        {"name_translations", QJsonObject{{"en", name}, {"ru", name}}},
        {"location", location},
        {"ip", "10.0.0.1"},
        {"distance", 100},
        {"speed", 5},
        {"icon", "https://cdn.example/flags/" + location + ".svg"},
        {"is_available", backendSaysAvailable},
    };
    // Without a type the key is absent, not null, which lets a test cover a reply that lacks the
    // field.
    if (type) server.insert("server_type", *type);
    return server;
}

// `callback` doubles as the plan's name in both languages, so a test can recognise the plan by
// either field.
inline QJsonObject planJson(const QString& callback) {
    return QJsonObject{{"id", 3},
                       {"name", QJsonObject{{"en", callback}, {"ru", callback}}},
                       {"callback", callback},
                       {"period", 30},
                       {"price", 500}};
}

inline QJsonObject subscriptionJson(qint64 id, const std::optional<QString>& planCallback,
                                    const QJsonArray& servers = {}) {
    // The email follows from the id: id 7 gives a user part of "user7". "exp_date" lies
    // 100,000,000 after "server_time", so by the reply's own clock the subscription has not yet
    // expired.
    QJsonObject json{{"id", id},
                     {"email", "user" + QString::number(id) + "@example.com"},
                     {"status", "active"},
                     {"exp_date", 1900000000},
                     {"server_time", 1800000000},
                     {"applied_promocode", false},
                     {"servers", servers}};
    // With nullopt the reply has no "plan" key at all.
    if (planCallback) json.insert("plan", planJson(*planCallback));
    return json;
}

// Keeps the order and any duplicates, so a test can compare a whole server list, sorting included,
// with a plain list of names.
inline QStringList names(const SubList<ServerModel>& servers) {
    QStringList list;
    for (const ServerModel& server : servers) list << server.name;
    return list;
}

// A device whose identity the backend's device-service tests know.
class FakeDetailsReader : public DeviceDetailsReader {
public:
    QCoro::Task<QVariantMap> deviceDetails() override {
        co_return QVariantMap{{QStringLiteral("id"), QStringLiteral("machine-0001")},
                              {QStringLiteral("name"), QStringLiteral("TEST PC")}};
    }
};

// The backend ground with the tables created, and the clients and storages the repositories
// are built from.
class RepositoryFixture : public ::testing::Test, protected testsupport::BackendGround {
protected:
    RepositoryFixture() {
        // The backend's own data answers every path a test does not set itself.
        EXPECT_TRUE(listening);
        // The three databases open the same file, and each creates its own table in it. Each task
        // is awaited before the next starts.
        testsupport::awaitTask(subscriptionDb.createSubscriptionInfoTable());
        testsupport::awaitTask(serversDb.createServersTable());
        testsupport::awaitTask(configDb.createServerConfigTable());
    }

    // Writes the stored value directly, bypassing DeviceInfoStorage, so the identity can be set
    // without running that class's own logic.
    void setDeviceId(const QString& id) { prefs.values.insert(DeviceInfoStorage::kDeviceId, id); }
    void signIn(const QString& accountId) {
        prefs.values.insert(DeviceInfoStorage::kAccountId, accountId);
    }
    // Removes the key instead of storing an empty id, so a read finds no account at all.
    void signOut() { prefs.values.remove(DeviceInfoStorage::kAccountId); }

    // Answers GET /subscription/<user id> from `subscriptions` (404 for an unknown user).
    void serveSubscriptions() {
        // The map is read when a request arrives, not when the route is added, so a test may
        // change `subscriptions` afterwards and the next request sees it.
        backend.addRoute("GET", "/subscription/{id}", [this](const Request& request) {
            const QString id = request.params.value("id");
            // Checked first because value() on an unknown id would give an empty object, which
            // would go out as a successful reply.
            if (!subscriptions.contains(id))
                return Reply::json(QJsonObject{{"detail", "Not Found"}}, 404);
            return Reply::json(subscriptions.value(id));
        });
    }

    // The qualified name is needed: inside the class, a bare logged() would find this member and
    // not the two-argument helper.
    bool logged(const QString& part) const { return testsupport::logged(logger, part); }
    QStringList logLines() const {
        QStringList lines;
        // The kind is put in front, as in "error: text", so a test can check severity and message
        // together.
        for (const LogEntry& entry : logger.history()) lines << entry.kind + ": " + entry.message;
        return lines;
    }

    QString dbPath() const { return appDir.file(DatabaseApp::kFileName); }

    QHash<QString, QJsonObject> subscriptions;

    // Members are built in the order they are declared, so `client` and `dio` have to stay above
    // the two APIs that are constructed from them.
    HttpClient client;
    // The language is fixed to "en", so requests do not depend on the machine's locale.
    DioService dio{logger, [] { return QStringLiteral("en"); }};
    ServerApi serverApi{client, dio};
    SubscriptionApi subscriptionApi{client, dio};

    DeviceInfoStorage deviceInfo{logger};
    SelectedServerStorage selectedServerStorage{logger};
    SpeedtestStorage speedtestStorage;
    SubscriptionStorage subscriptionStorage;

    SubscriptionInfoDatabase subscriptionDb{logger, dbPath()};
    SubscriptionServersDatabase serversDb{logger, dbPath()};
    ServersConfigDatabase configDb{logger, dbPath()};

protected:
    // Last, so it ends first.
};

}  // namespace repotest
