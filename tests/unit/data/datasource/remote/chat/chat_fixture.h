#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QTest>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "await_task.h"
#include "backend_ground.h"
#include "chat_routes.h"
#include "core/config/http/http_client.h"
#include "core/utils/constant/api_const.h"
#include "core/utils/interceptor/logging_interceptor.h"
#include "core/utils/logger/app_logger.h"
#include "core/utils/services/dio_service.h"
#include "core/utils/services/logger_service.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/repositories/chat_repository.h"
#include "in_memory_secure_store.h"
#include "data/datasource/local/prefs/preference_store.h"
#include "data/datasource/remote/chat/chat_api.h"
#include "dev_backend.h"
#include "in_memory_preference_store.h"
#include "log_lines.h"
#include "task_outcome.h"
#include "seam_guard.h"

namespace chattest {

inline const QString kBaseInbox = QStringLiteral("inbox-base-0001");
inline const QString kSubscribersInbox = QStringLiteral("inbox-subs-0002");

// Build-time settings with the chat service at `chatLink`.
inline void useChatLink(const QString& chatLink) {
    ApiConstant::resetForTesting();
    ApiConstant::initSecretsFromText(
        QJsonDocument(QJsonObject{
                          {"CHAT_LINK", chatLink},
                          {"CHATWOOT_BASE_INBOX_ID", kBaseInbox},
                          {"CHATWOOT_SUBSCRIBED_USERS_INBOX_ID", kSubscribersInbox},
                      })
            .toJson(QJsonDocument::Compact));
}

using testsupport::pumpUntil;

// A task started now and left running; its outcome once it is done.
template <typename T>
using Running = testsupport::Outcome<T>;

template <typename T>
std::shared_ptr<Running<T>> start(QCoro::Task<T> task) {
    return testsupport::startTask(std::move(task));
}

// Lets queued work and the traffic on loopback finish.
inline void settle() {
    testsupport::runUntilIdle();
}

// The backend ground with its chat service, the shared client (logging its traffic like the
// app's) and a ChatApi on it.
class ChatFixture : public ::testing::Test, protected testsupport::BackendGround {
protected:
    void SetUp() override {
        ASSERT_TRUE(listening);
        chat = devbackend::chatService(backend);
        ASSERT_NE(chat, nullptr);
        chat->setPingInterval(0);
        useChatLink(chatLink());
        client.addInterceptor(std::make_unique<LoggingInterceptor>(logger));
        api = std::make_unique<ChatApi>(client, logger, dio);
    }

    void TearDown() override {
        if (api) testsupport::awaitTask(api->dispose());
        api.reset();
        settle();
    }

    QString chatLink() const { return backend.baseUrl() + QStringLiteral("/chat"); }

    QStringList lines(const QString& kind) const { return testsupport::logMessages(logger, kind); }
    QString wholeLog() const {
        QString text;
        for (const LogEntry& entry : logger.history())
            text += entry.message + QLatin1Char('\n') + entry.stackTrace + QLatin1Char('\n');
        return text;
    }

    devbackend::ChatService* chat = nullptr;
    HttpClient client{HttpClient::sharedOptions()};
    DioService dio{logger, DioService::languageFromPreferences(prefs)};
    std::unique_ptr<ChatApi> api;

protected:
    // Last, so it ends first.
};

// A ChatRepository on the chat client of ChatFixture: this device (`deviceId`) with its chat
// storage, subscription table and diagnostics in the ground's folder. A subclass may adjust the
// settings in beforeRepository(), before the repository exists.
class ChatRepositoryFixture : public ChatFixture {
protected:
    explicit ChatRepositoryFixture(QString deviceId) : m_deviceId(std::move(deviceId)) {}

    void SetUp() override {
        ChatFixture::SetUp();
        beforeRepository();
        prefs.setString(DeviceInfoStorage::kDeviceId, m_deviceId);
        DatabaseApp::initialize();
        testsupport::awaitTask(database.createSubscriptionInfoTable());
        repository = std::make_unique<ChatRepository>(logger, *api, chatStorage, deviceInfo,
                                                      database, diagnostics);
    }
    void TearDown() override {
        repository.reset();
        ChatFixture::TearDown();
        DatabaseApp::closeAll();
    }
    virtual void beforeRepository() {}

    QTemporaryDir files;
    InMemorySecureStore secure;
    ChatStorage chatStorage{&secure};
    DeviceInfoStorage deviceInfo{logger};
    SubscriptionInfoDatabase database{logger, appDir.file("app_database.db")};
    Logger diagnostics{logger,
                       Logger::Sources{
                           .userId = [this] { return deviceInfo.getUserId(); },
                           .appVersion = []() -> QCoro::Task<QString> { co_return "1.16.3"; },
                       }};
    std::unique_ptr<ChatRepository> repository;

private:
    QString m_deviceId;
};

}  // namespace chattest
