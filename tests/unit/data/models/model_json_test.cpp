// The strict reading rule, checked on every model read from JSON: a required key that is missing,
// null or of another type fails with a TypeError; optional keys accept missing and null but not
// another type; whole-number keys take 5.0 and refuse 5.5. Then the stored forms read back.
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <functional>

#include "await_task.h"
#include "core/utils/errors.h"
#include "data/models/app_values.h"
#include "data/models/captcha_data_model.h"
#include "data/models/chat_models.h"
#include "data/models/config_model.h"
#include "data/models/dns_models.h"
#include "data/models/exception_models.h"
#include "data/models/faq_model.h"
#include "data/models/notification_model.h"
#include "data/models/quests_models.h"
#include "data/models/server_model.h"
#include "data/models/subscription_info_model.h"
#include "data/models/subscription_plan_model.h"
#include "data/models/traffic_info_model.h"
#include "data/models/update_app_info.h"
#include "data/models/whitelist_package_model.h"
#include "model_samples.h"

namespace {

// Drives the asynchronous reading to its end; a failure comes back as its text ("" when none).
QCoro::Task<QString> readNotification(QJsonObject json) {
    NotificationModel::ImageLoader loader = [](QString) -> QCoro::Task<QByteArray> {
        co_return QByteArray("img");
    };
    try {
        // The coroutine takes json by value, so its frame owns the object for as long as the
        // reading is suspended.
        co_await NotificationModel::fromJson(json, loader);
    } catch (const TypeError& e) {
        // An empty text means success to the caller, so this depends on every TypeError carrying a
        // message. Other exceptions pass through to whoever awaits the task.
        co_return e.message();
    }
    co_return QString();
}

// One model with a valid sample and the keys to spoil in it. The sample must hold every key named
// in required and optional, as the tests assert; wholeNumbers repeats those of them that refuse a
// fraction.
struct ModelCase {
    const char* model;
    QJsonObject valid;
    std::function<void(const QJsonObject&)> read;  // throws what fromJson throws
    QStringList required;
    QStringList optional;
    QStringList wholeNumbers;  // keys of whole numbers (required or optional)
};

template <typename T>
std::function<void(const QJsonObject&)> reader() {
    // The model itself is thrown away, because the table only asks whether reading throws. This
    // also lets models of different types share one function type.
    return [](const QJsonObject& json) { (void)T::fromJson(json); };
}

QStringList keys(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << QString::fromUtf8(name);
    return list;
}

// The table that drives the four rule tests below; a model or key is covered by them only when it
// is listed here. It is built anew on each call, so no test can change another's samples.
std::vector<ModelCase> modelCases() {
    // Two rows need care. For SubscriptionInfoModel, server_time is required only because the
    // sample has no last_update, which could replace it. For SubscriptionPlanModel, weekly_price
    // is optional but not a whole number, unlike the yearly and monthly prices.
    return {
        {"ServerModel", samples::server(), reader<ServerModel>(),
         keys({"name", "location", "ip", "distance", "icon"}),
         keys({"name_translations", "server_type", "speed", "is_available"}),
         keys({"distance", "speed"})},
        {"SubscriptionInfoModel", samples::subscription(), reader<SubscriptionInfoModel>(),
         keys({"id", "status", "exp_date", "server_time", "applied_promocode"}),
         keys({"email", "plan", "verified", "referer", "recurring", "accepted_tos", "servers",
               "discounted_price_available", "quests"}),
         keys({"id", "exp_date", "server_time"})},
        {"SubscriptionPlanModel", samples::plan(), reader<SubscriptionPlanModel>(),
         keys({"name", "callback", "period", "price"}),
         keys({"id", "supported_devices", "discounted_price", "discount_amount", "best_choice",
               "yearly_price", "monthly_price", "weekly_price"}),
         keys({"id", "period", "supported_devices", "price", "discounted_price", "discount_amount",
               "yearly_price", "monthly_price"})},
        {"WhitelistPackageModel", samples::whitelistPackage(), reader<WhitelistPackageModel>(),
         keys({"id", "name", "callback", "traffic_gb", "traffic_bytes", "price"}),
         keys({"best_choice", "discount_amount"}),
         keys({"id", "traffic_gb", "traffic_bytes", "price", "discount_amount"})},
        {"TrafficInfoModel", samples::trafficWithReset(), reader<TrafficInfoModel>(),
         keys({"traffic_limit", "used_traffic", "data_strategy"}), keys({"reset_time"}),
         keys({"traffic_limit", "used_traffic", "reset_time"})},
        {"AppExceptionModel",
         samples::appException(),
         reader<AppExceptionModel>(),
         keys({"name", "app_identifier", "icon"}),
         keys({"outbound"}),
         {}},
        {"DomainExceptionModel", samples::domainException(), reader<DomainExceptionModel>(),
         keys({"domain"}), keys({"id", "outbound"}), keys({"id"})},
        {"DnsInfoModel",
         samples::dns(),
         reader<DnsInfoModel>(),
         keys({"title", "type", "server_list"}),
         keys({"description"}),
         {}},
        {"DefaultDnsModel",
         samples::defaultDns(),
         reader<DefaultDnsModel>(),
         keys({"default", "ad_free"}),
         {},
         {}},
        {"ConfigModel",
         samples::config(),
         reader<ConfigModel>(),
         keys({"test_name", "lb_location", "protocol", "sni", "port"}),
         {},
         keys({"port"})},
        {"NotificationModel", samples::notification(),
         [](const QJsonObject& json) {
             // A notification is read asynchronously, so it is run to its end here and its failure
             // text is turned back into a TypeError. That way it fits the table's synchronous
             // reader and fails() can treat it like the other models.
             const QString failure = testsupport::awaitTask(readNotification(json));
             if (!failure.isEmpty()) throw TypeError(failure);
         },
         keys({"id", "message_ru", "message_en", "type", "created"}),
         keys({"image_url", "is_read", "start_time", "end_time", "is_click_mandatory",
               "button_text_ru", "button_text_en", "button_url"}),
         keys({"id"})},
        {"QuestsInfoModel",
         samples::questsInfo(),
         reader<QuestsInfoModel>(),
         {},
         keys({"roll_time", "roll_available", "feedback_available", "share_available",
               "likes_available", "google_maps_available", "yandex_maps_available",
               "tg_subscribe_available", "roll_days"}),
         keys({"roll_time", "roll_days"})},
        {"QuestsItemModel",
         samples::questsItem(),
         reader<QuestsItemModel>(),
         keys({"callback", "description_ru", "description_en"}),
         keys({"quest_type"}),
         {}},
        {"QuestsPrizeModel",
         samples::questsPrize(),
         reader<QuestsPrizeModel>(),
         keys({"prize"}),
         keys({"status"}),
         {}},
        {"CaptchaDataModel", samples::captcha(), reader<CaptchaDataModel>(),
         keys({"captcha_id", "background", "piece"}), keys({"piece_y", "width", "piece_size"}),
         keys({"piece_y", "width", "piece_size"})},
        {"ChatInboxParams",
         samples::inboxParams(),
         reader<ChatInboxParams>(),
         keys({"chat_id", "contact_id", "socket_id"}),
         {},
         {}},
        {"ChatMessageModel", samples::chatMessage(), reader<ChatMessageModel>(),
         keys({"created_at"}), keys({"content", "sender", "attachments"}), keys({"created_at"})},
        {"FAQModel", samples::faq(), reader<FAQModel>(), keys({"question", "answer"}), {}, {}},
        {"UpdateAppInfo",
         samples::updateInfo(),
         reader<UpdateAppInfo>(),
         keys({"latest_version", "link", "comment"}),
         {},
         {}},
        {"DeviceModel", samples::device(), reader<DeviceModel>(), keys({"device_name"}), {}, {}},
    };
}

// A value of another JSON type than the valid one.
QJsonValue mistyped(const QJsonValue& valid) {
    // A text becomes the number 5 and anything else becomes the text "x", so the JSON type differs
    // whatever the valid value was: a boolean, an array or an object turns into a text too.
    return valid.isString() ? QJsonValue(5) : QJsonValue(QStringLiteral("x"));
}

// Works on its own copy, so the sample passed in stays intact for the next key. insert() replaces
// the value when the key is already there.
QJsonObject with(QJsonObject json, const QString& key, const QJsonValue& value) {
    json.insert(key, value);
    return json;
}

QJsonObject without(QJsonObject json, const QString& key) {
    // Removing an absent key does nothing, and the result would equal the valid sample. The key
    // tests therefore assert that the key exists before they spoil it.
    json.remove(key);
    return json;
}

// Only a TypeError counts as a refusal. Any other exception leaves this function and fails the
// running test, so a crash of another kind cannot pass for strictness.
bool fails(const ModelCase& c, const QJsonObject& json) {
    try {
        c.read(json);
        return false;
    } catch (const TypeError&) {
        return true;
    }
}

TEST(ModelJsonTest, ValidObjectsRead) {
    // The baseline for the tests below: if a sample were refused as it stands, each "must fail"
    // check on it would pass without proving anything.
    for (const ModelCase& c : modelCases()) EXPECT_FALSE(fails(c, c.valid)) << c.model;
}

// Takes each required key through three spoiled copies of the sample. For ServerModel.icon these
// are an object without the key, one where it is null, and one where it is 5; each has one fault
// only, so the refusal must come from that key.
TEST(ModelJsonTest, RequiredKeyMissingNullOrMistypedFails) {
    for (const ModelCase& c : modelCases()) {
        for (const QString& key : c.required) {
            SCOPED_TRACE(std::string(c.model) + "." + key.toStdString());
            // Fatal on purpose, since the checks below say nothing about a key the sample does not
            // hold.
            ASSERT_TRUE(c.valid.contains(key)) << "sample lacks the key";
            EXPECT_TRUE(fails(c, without(c.valid, key))) << "missing";
            // Null is stored as a real value, so this differs from the missing key above. An
            // Undefined value would not do, because insert() removes the key for it.
            EXPECT_TRUE(fails(c, with(c.valid, key, QJsonValue::Null))) << "null";
            EXPECT_TRUE(fails(c, with(c.valid, key, mistyped(c.valid.value(key))))) << "mistyped";
        }
    }
}

TEST(ModelJsonTest, OptionalKeyMayBeMissingOrNullButNotMistyped) {
    for (const ModelCase& c : modelCases()) {
        for (const QString& key : c.optional) {
            SCOPED_TRACE(std::string(c.model) + "." + key.toStdString());
            ASSERT_TRUE(c.valid.contains(key)) << "sample lacks the key";
            EXPECT_FALSE(fails(c, without(c.valid, key))) << "missing";
            EXPECT_FALSE(fails(c, with(c.valid, key, QJsonValue::Null))) << "null";
            EXPECT_TRUE(fails(c, with(c.valid, key, mistyped(c.valid.value(key))))) << "mistyped";
        }
    }
}

// JSON has a single number type, so a whole number may arrive written as 5.0. The rule looks at
// the value: 5.0 has no fraction and is read, while 5.5 must be refused and not cut down to 5.
TEST(ModelJsonTest, WholeNumberKeysTakeWholeRealsAndRefuseFractions) {
    for (const ModelCase& c : modelCases()) {
        for (const QString& key : c.wholeNumbers) {
            SCOPED_TRACE(std::string(c.model) + "." + key.toStdString());
            // The sample's own value is replaced, so every key listed must accept 5 as a value,
            // whatever it measures.
            EXPECT_FALSE(fails(c, with(c.valid, key, 5.0)));
            EXPECT_TRUE(fails(c, with(c.valid, key, 5.5)));
        }
    }
}

TEST(ModelJsonTest, TypeErrorNamesModelAndKey) {
    try {
        (void)ServerModel::fromJson(without(samples::server(), QStringLiteral("icon")));
        // Reached only when fromJson returned normally; without it a reader that stopped throwing
        // would let the test pass.
        FAIL() << "no error";
    } catch (const TypeError& e) {
        // The message has the form model, dot, key, then what was expected and what was found. A
        // missing key is reported as "missing", so it can be told from a null.
        EXPECT_EQ(e.message(), QStringLiteral("ServerModel.icon: expected a text, got missing"));
    }
}

TEST(ModelJsonTest, SpecialCasesOfTheRule) {
    // Each row spoils or varies one sample by hand, for rules that the key lists of modelCases()
    // cannot express: keys that replace each other, faults inside nested lists, text that must
    // decode, and places where reading is lenient.
    struct Case {
        const char* what;
        std::function<void()> read;
        bool shouldFail;
    };
    // A fault inside a nested list fails the whole outer object: one server without its icon makes
    // the subscription unreadable, and so does a text among the servers or the chat messages. Icon
    // and captcha texts must also decode as Base64, so the right JSON type alone is not enough.
    // The rows marked false are the lenient ones: DNS addresses given as numbers, an attachment
    // without its data_url and a device without its mac all read.
    const Case cases[] = {
        // One of the two clock keys is enough; neither fails.
        {"subscription with last_update only",
         [] {
             (void)SubscriptionInfoModel::fromJson(
                 with(without(samples::subscription(), "server_time"), "last_update", 1600000000));
         },
         false},
        {"subscription without either clock key",
         [] {
             (void)SubscriptionInfoModel::fromJson(without(samples::subscription(), "server_time"));
         },
         true},
        {"subscription with a server that lacks its icon",
         [] {
             (void)SubscriptionInfoModel::fromJson(
                 with(samples::subscription(), "servers",
                      QJsonArray{without(samples::server(), "icon")}));
         },
         true},
        {"subscription whose server list holds a text",
         [] {
             (void)SubscriptionInfoModel::fromJson(
                 with(samples::subscription(), "servers", QJsonArray{"x"}));
         },
         true},
        {"app icon that is not Base64",
         [] {
             (void)AppExceptionModel::fromJson(
                 with(samples::appException(), "icon", "not base64!"));
         },
         true},
        {"captcha piece that is not Base64",
         [] { (void)CaptchaDataModel::fromJson(with(samples::captcha(), "piece", "data:x,@@@")); },
         true},
        {"plan name holding a number",
         [] {
             (void)SubscriptionPlanModel::fromJson(
                 with(samples::plan(), "name", QJsonObject{{"en", 5}}));
         },
         true},
        {"dns addresses given as numbers",
         [] {
             (void)DnsInfoModel::fromJson(with(samples::dns(), "server_list", QJsonArray{1, 2}));
         },
         false},
        {"chat conversation with a message that is a text",
         [] {
             (void)ChatResponseModel::fromJson({{"id", 1}, {"messages", QJsonArray{"x"}}});
         },
         true},
        {"chat attachment without data_url",
         [] {
             (void)ChatMessageModel::fromJson(
                 with(samples::chatMessage(), "attachments", QJsonArray{QJsonObject{}}));
         },
         false},
        {"device whose mac is missing",
         [] { (void)DeviceModel::fromJson(without(samples::device(), "mac")); }, false},
        {"prize that is not an object",
         [] { (void)QuestsPrizeModel::fromJson(with(samples::questsPrize(), "prize", "x")); },
         true},
    };
    for (const Case& c : cases) {
        // Reset for each row, so a refusal in one cannot count for the next. As in fails(), other
        // exceptions are not caught and end the test.
        bool failed = false;
        try {
            c.read();
        } catch (const TypeError&) {
            failed = true;
        }
        // The same comparison serves both directions, so a rule that became too strict is reported
        // as well as one that became too lax. The loop carries on after a mismatch and the row's
        // description names it.
        EXPECT_EQ(failed, c.shouldFail) << c.what;
    }
}

// Stored forms: writing and reading back keeps the value and writes the same form again.
TEST(ModelJsonTest, StoredFormsReadBack) {
    // Servers are compared through what they write, both the JSON and the text form: reading the
    // written form and writing it again must change nothing.
    const ServerModel server = ServerModel::fromJson(samples::server());
    const ServerModel serverBack = ServerModel::fromJson(server.toJson());
    EXPECT_EQ(serverBack.toJson(), server.toJson());
    EXPECT_EQ(serverBack.toString(), server.toString());

    const SubscriptionPlanModel plan = SubscriptionPlanModel::fromJson(samples::plan());
    // Here the models themselves are compared, so a member that toJson() dropped would show up as
    // a difference if equality looks at it.
    EXPECT_EQ(SubscriptionPlanModel::fromJson(plan.toJson()), plan);

    const AppExceptionModel app = AppExceptionModel::fromJson(samples::appException());
    // The sample's icon is Base64 text and the model keeps the decoded bytes. Checking them first
    // shows that the round trip below starts from real content and not from an empty icon.
    EXPECT_EQ(app.iconBytes, QByteArray("PNG!"));
    EXPECT_EQ(AppExceptionModel::fromJson(app.toJson()), app);

    const ConfigModel config = ConfigModel::fromJson(samples::config());
    // Stricter than a round trip: the written object must equal the sample itself, with the same
    // key names and value types and no key added or lost.
    EXPECT_EQ(config.toJson(), samples::config());

    const ChatInboxParams inbox = ChatInboxParams::fromJson(samples::inboxParams());
    EXPECT_EQ(inbox.toJson(), samples::inboxParams());

    DnsInfoModel dns = DnsInfoModel::fromJson(samples::dns());
    dns.id = 9;  // a row id is not part of the stored text
    // The DNS model is stored as text, so the way back goes through UTF-8 and the JSON parser, as
    // a reader of the stored text would have to do.
    const DnsInfoModel dnsBack =
        DnsInfoModel::fromJson(QJsonDocument::fromJson(dns.toJsonString().toUtf8()).object());
    EXPECT_EQ(dnsBack.toJsonString(), dns.toJsonString());
    // The id 9 set above must not survive: it is absent after reading back, which shows that the
    // text does not carry it.
    EXPECT_EQ(dnsBack.id, std::nullopt);

    const QuestsInfoModel quests = QuestsInfoModel::fromJson(samples::questsInfo());
    EXPECT_EQ(
        QuestsInfoModel::fromJson(QJsonDocument::fromJson(quests.toJsonString().toUtf8()).object()),
        quests);
}

}  // namespace
