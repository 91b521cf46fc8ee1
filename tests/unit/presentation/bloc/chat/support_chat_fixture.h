#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "chat_fixture.h"
#include "core/utils/services/logger_service.h"
#include "data/datasource/local/prefs/chat_storage.h"
#include "data/datasource/local/prefs/device_info_storage.h"
#include "data/datasource/local/sqlite/database_app.h"
#include "data/datasource/local/sqlite/subscription_info_database.h"
#include "data/repositories/chat_repository.h"
#include "in_memory_secure_store.h"
#include "temp_app_dir.h"

// Readable failure messages for the texts compared here.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace holdertest {

using devbackend::Reply;
using testsupport::awaitTask;

inline const QString kMessagesPath = QStringLiteral(
    "/chat/public/api/v1/inboxes/{inbox}/contacts/{contact}/conversations/{conversation}/"
    "messages");

// The local backend with its chat service and the app's development settings pointed at it,
// a ChatRepository on top (diagnostics written into a temporary executable folder), for the
// holders that talk to support.
class SupportChatFixture : public chattest::ChatRepositoryFixture {
protected:
    SupportChatFixture() : ChatRepositoryFixture(QStringLiteral("devhash0123_keyedhash4567")) {}

    // The development settings, with the chat service of this backend.
    void beforeRepository() override {
        QJsonObject settings =
            QJsonDocument::fromJson(ApiConstant::compiledSettingsText()).object();
        settings["CHAT_LINK"] = chatLink();
        ApiConstant::resetForTesting();
        ApiConstant::initSecretsFromText(QJsonDocument(settings).toJson(QJsonDocument::Compact));
        ApiConstant::setBaseApiUrl(backend.baseUrl());
    }

    // The messages of this user's conversation as the service keeps them (none before one
    // exists).
    QJsonArray serverMessages() {
        const auto params =
            awaitTask(chatStorage.getInboxParams(ApiConstant::chatwootBaseInboxId()));
        return params ? chat->messages(params->chatId.toLongLong()) : QJsonArray{};
    }
    qint64 conversationId() {
        const auto params =
            awaitTask(chatStorage.getInboxParams(ApiConstant::chatwootBaseInboxId()));
        return params ? params->chatId.toLongLong() : 0;
    }
    // The contents the user sent, without their service-information tails.
    QStringList sentTexts() {
        QStringList texts;
        for (const QJsonValue& message : serverMessages()) {
            if (message["message_type"].toInt() != 0) continue;
            const QString content = message["content"].toString();
            texts << content.section(ChatRepository::kServiceInfoMarker, 0, 0);
        }
        return texts;
    }
    int postedMessages(const QString& inboxId = {}) const {
        int count = 0;
        for (const auto& request : backend.requests())
            if (request.method == u"POST" && request.path.endsWith(u"/messages") &&
                (inboxId.isEmpty() || request.path.contains("/inboxes/" + inboxId + "/")))
                ++count;
        return count;
    }

    QString writeFile(const QString& name, qint64 size) {
        const QString path = files.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return path;
    }
};

}  // namespace holdertest
