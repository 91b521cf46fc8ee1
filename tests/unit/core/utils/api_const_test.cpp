#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "core/utils/constant/api_const.h"
#include "core/utils/errors.h"

namespace {

class ApiConstantTest : public ::testing::Test {
protected:
    void SetUp() override { ApiConstant::resetForTesting(); }
    void TearDown() override { ApiConstant::resetForTesting(); }
};

TEST_F(ApiConstantTest, CompiledDevelopmentSettingsHaveEveryMemberInItsForm) {
    ApiConstant::initSecretsFromText(ApiConstant::compiledSettingsText());
    const QJsonObject settings = ApiConstant::secrets();
    EXPECT_EQ(settings.size(), 49);
    EXPECT_TRUE(settings.value("TELEGRAM_FEEDBACK_CHAT_ID").isDouble());
    EXPECT_EQ(settings.value("CHATWOOT_INBOX_ID"), settings.value("CHATWOOT_BASE_INBOX_ID"));

    struct Form {
        const char* key;
        const char* pattern;
    };
    const Form forms[] = {
        {"DOMAIN_GOOGLE_SHEET_ID", "^[A-Za-z0-9_-]{44}$"},
        {"GOOGLE_AUTH_ID_WEB", "^.{71}$"},
        {"GOOGLE_AUTH_WEB_SECRET", "^.{7}[A-Za-z0-9]{28}$"},
        {"KEY_SECRET_FOR_ID", "^[A-Za-z0-9]{32}$"},
        {"CHATWOOT_SUBSCRIBED_USERS_INBOX_ID", "^.{24}$"},
        {"CHATWOOT_QUEST_BLOG_LINK_INBOX_ID", "^.{24}$"},
        {"EMAIL", "^mailto:"},
        {"TELEGRAM_BOT_TOKEN", "^[0-9]{10}:.{35}$"},
        {"GLITCH_DSN_DESKTOP", "^https?://[0-9a-f]{32}@[^/]+/[0-9]+$"},
    };
    for (const Form& form : forms) {
        EXPECT_TRUE(
            QRegularExpression(form.pattern).match(settings.value(form.key).toString()).hasMatch())
            << form.key;
    }
    // Paths are appended to the domains and the web links directly.
    for (const char* key : {"API_MIRRORG_URL", "API_DEV_URL", "BASE_WEB_LINK", "CHAT_LINK"})
        EXPECT_FALSE(settings.value(key).toString().endsWith('/')) << key;
}

TEST_F(ApiConstantTest, ReadsFieldsAndDerivedLinks) {
    ApiConstant::initSecretsFromText(
        R"({"BASE_WEB_LINK":"https://web.example","API_MIRRORG_URL":"https://g.example",
        "CHATWOOT_INBOX_ID":"aaaa","CHATWOOT_BASE_INBOX_ID":"bbbb"})");
    EXPECT_EQ(ApiConstant::mirrorGDomain(), "https://g.example");
    EXPECT_EQ(ApiConstant::fullWebLink(), "https://web.example/start.html");
    EXPECT_EQ(ApiConstant::fullWebLinkWithPath(), "https://web.example/start.html?path=/");
    // Only the base inbox member is read.
    EXPECT_EQ(ApiConstant::chatwootBaseInboxId(), "bbbb");
    // The website address in use is the full web link until a mirror is set.
    EXPECT_EQ(ApiConstant::webUrl(), "https://web.example/start.html");
    ApiConstant::setWebUrl("https://mirror.example");
    EXPECT_EQ(ApiConstant::webUrl(), "https://mirror.example");
}

TEST_F(ApiConstantTest, AFieldKeepsItsFirstReadWhenTheSettingsAreReplaced) {
    ApiConstant::initSecretsFromText(R"({"API_DEV_URL":"https://first.example"})");
    EXPECT_EQ(ApiConstant::devDomain(), "https://first.example");
    ApiConstant::initSecretsFromText(R"({"API_DEV_URL":"https://second.example"})");
    EXPECT_EQ(ApiConstant::devDomain(), "https://first.example");
}

TEST_F(ApiConstantTest, MissingNullOrMistypedKeysFailTheirFirstRead) {
    const char* texts[] = {R"({})", R"({"API_DEV_URL":null})", R"({"API_DEV_URL":42})",
                           R"({"API_DEV_URL":["x"]})"};
    for (const char* text : texts) {
        ApiConstant::resetForTesting();
        ApiConstant::initSecretsFromText(text);
        EXPECT_THROW(ApiConstant::devDomain(), TypeError) << text;
    }
}

TEST_F(ApiConstantTest, SettingsThatAreNotAJsonObjectFailToParse) {
    EXPECT_THROW(ApiConstant::initSecretsFromText("{not json"), AppException);
    EXPECT_THROW(ApiConstant::initSecretsFromText("[1,2]"), TypeError);
    EXPECT_THROW(ApiConstant::secrets(), AppException);
}

TEST_F(ApiConstantTest, BaseApiUrlHasNoValueUntilADomainIsChosen) {
    EXPECT_FALSE(ApiConstant::hasBaseApiUrl());
    EXPECT_THROW(ApiConstant::baseApiUrl(), AppException);
    ApiConstant::setBaseApiUrl("https://api.example");
    EXPECT_EQ(ApiConstant::baseApiUrl(), "https://api.example");
}

}  // namespace
