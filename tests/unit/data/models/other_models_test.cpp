/*
 * Checks how the smaller data models read JSON, fill in defaults, write themselves back, print,
 * copy and compare. A typical test takes an object from samples, changes or removes a key, passes
 * it to fromJson() and compares fields or exact text; variations of one rule sit in local Case
 * tables. Notifications differ because their fromJson() is a coroutine that fetches a picture:
 * loaderAnswering() supplies a fake download and read() waits for the result. The last test hands
 * models to a QJSEngine and reads them through script, as QML would.
 */
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <QDateTime>
#include <QJSEngine>
#include <QSet>
#include <QTimer>

#include "await_task.h"
#include "core/utils/errors.h"
#include "data/models/app_values.h"
#include "data/models/captcha_data_model.h"
#include "data/models/chat_models.h"
#include "data/models/dns_models.h"
#include "data/models/exception_models.h"
#include "data/models/faq_model.h"
#include "data/models/notification_model.h"
#include "data/models/quests_models.h"
#include "data/models/subscription_info_model.h"
#include "data/models/traffic_info_model.h"
#include "data/models/update_app_info.h"
#include "model_samples.h"

namespace {

// ---- split-tunnel rules ----

TEST(ExceptionModelsTest, ApplicationAndDomainRules) {
    // The icon is held as decoded bytes, so getting the same Base64 text back from toJson() proves
    // both directions of the conversion.
    const AppExceptionModel app = AppExceptionModel::fromJson(samples::appException());
    EXPECT_EQ(app.outbound, ExceptionOutboundType::proxy);
    EXPECT_EQ(app.toJson().value("icon").toString(), QStringLiteral("UE5HIQ=="));
    EXPECT_EQ(app.toJson().value("outbound").toString(), QStringLiteral("proxy"));
    // copyWith() replaces the outbound alone; the icon bytes and identifier must come through
    // unchanged.
    const AppExceptionModel direct = app.copyWith(ExceptionOutboundType::direct);
    EXPECT_EQ(direct.outbound, ExceptionOutboundType::direct);
    EXPECT_EQ(direct.iconBytes, app.iconBytes);
    EXPECT_EQ(direct.appIdentifier, app.appIdentifier);
    EXPECT_EQ(app.toString(),
              QStringLiteral("AppExceptionModel(name: Browser, app_identifier: browser.exe)"));
    EXPECT_EQ(AppExceptionModel::fallbackIconAsset(true), QStringLiteral("assets/icons/image.svg"));
    EXPECT_EQ(AppExceptionModel::fallbackIconAsset(false),
              QStringLiteral("assets/icons/image_dark.svg"));

    // Only domain is given: a missing id reads as 0 and a missing outbound as direct, not proxy.
    const DomainExceptionModel bare = DomainExceptionModel::fromJson({{"domain", "example.org"}});
    EXPECT_EQ(bare.id, 0);
    EXPECT_EQ(bare.outbound, ExceptionOutboundType::direct);
    // For a domain rule copyWith() takes the new id, unlike the application rule above, where it
    // takes the outbound.
    const DomainExceptionModel stored = bare.copyWith(77);
    EXPECT_EQ(stored.id, 77);
    EXPECT_EQ(stored.name, bare.name);
    EXPECT_EQ(stored.toString(), QStringLiteral("DomainExceptionModel(id: 77, name: example.org)"));

    // A joined rule list keeps the kind of each rule.
    const QList<ExceptionModel> rules{
        stored, ServiceExceptionModel{1, "svc", ExceptionOutboundType::proxy}, app};
    // ExceptionModel is a std::variant, so each element remembers which model it holds, and
    // exceptionName() and exceptionOutbound() read the shared fields without the caller naming the
    // type.
    EXPECT_TRUE(std::holds_alternative<DomainExceptionModel>(rules[0]));
    EXPECT_EQ(exceptionName(rules[1]), QStringLiteral("svc"));
    EXPECT_EQ(exceptionOutbound(rules[2]), ExceptionOutboundType::proxy);
}

// ---- DNS ----

DnsInfoModel dnsOf(const char* title, const char* type, QStringList servers) {
    // Sets neither id nor description, so the models built here also cover the case where those
    // keys are missing.
    return DnsInfoModel::fromJson(
        {{"title", title}, {"type", type}, {"server_list", QJsonArray::fromStringList(servers)}});
}

// Equality rests on the type and the ordered server list; id, title and description stay out of
// it. qHash() must ignore the same fields, or equal entries could land in different buckets of a
// QSet and both be kept.
TEST(DnsModelsTest, EqualityAndHashAgree) {
    const DnsInfoModel a = dnsOf("A", "popular", {"1.1.1.1", "1.0.0.1"});
    struct Case {
        DnsInfoModel other;
        bool equal;
    };
    DnsInfoModel withId = a;
    withId.id = 3;
    withId.description = QStringLiteral("other");
    const Case cases[] = {
        {dnsOf("B", "popular", {"1.1.1.1", "1.0.0.1"}), true},  // titles are not compared
        {withId, true},
        {dnsOf("A", "popular", {"1.0.0.1", "1.1.1.1"}), false},  // order counts
        {dnsOf("A", "custom", {"1.1.1.1", "1.0.0.1"}), false},
        {dnsOf("A", "popular", {"1.1.1.1"}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a == c.other, c.equal) << c.other.toString().toStdString();
        // Hashes are compared for equal pairs only, because unequal values are allowed to collide.
        if (c.equal) {
            EXPECT_EQ(qHash(a), qHash(c.other));
        }
    }
    // Three entries that differ in title, id or description collapse into one, which shows
    // operator== and qHash() working together in a real container.
    EXPECT_EQ((QSet<DnsInfoModel>{a, withId, cases[0].other}).size(), 1);
}

TEST(DnsModelsTest, StoredTextAndTextForms) {
    const DnsInfoModel dns = DnsInfoModel::fromJson(samples::dns());
    EXPECT_EQ(dns.type, DnsServerType::popular);
    // The key order is part of the expectation: title, description, type, server_list. QJsonObject
    // keeps its keys sorted, so text produced through QJsonDocument would start with description
    // and fail here.
    EXPECT_EQ(
        dns.toJsonString(),
        QStringLiteral(
            R"({"title":"Cloud","description":"Fast","type":"popular","server_list":["1.1.1.1","1.0.0.1"]})"));
    // Covers two details of the stored text: quotes inside a title are escaped, and a missing
    // description is written as null instead of being dropped.
    const DnsInfoModel plain = dnsOf("Own \"quoted\"", "custom", {"9.9.9.9"});
    EXPECT_EQ(
        plain.toJsonString(),
        QStringLiteral(
            R"({"title":"Own \"quoted\"","description":null,"type":"custom","server_list":["9.9.9.9"]})"));
    EXPECT_EQ(dns.toString(), QStringLiteral("DnsInfoModel(id: null, title: Cloud, description: "
                                             "Fast, serverList: [1.1.1.1, 1.0.0.1])"));

    // Numbers in the server list become text (8 gives "8", 1.5 gives "1.5") and are not skipped,
    // and an unknown type falls back to base without throwing.
    const DnsInfoModel numbers = DnsInfoModel::fromJson(
        {{"title", "n"}, {"type", "weird"}, {"server_list", QJsonArray{8, 1.5, "x"}}});
    EXPECT_EQ(numbers.serverList, (QStringList{"8", "1.5", "x"}));
    EXPECT_EQ(numbers.type, DnsServerType::base);

    const DefaultDnsModel defaults = DefaultDnsModel::fromJson(samples::defaultDns());
    // The printed name is DnsCategoriesModel although the class is DefaultDnsModel; the comparison
    // is exact, so renaming either one needs care.
    EXPECT_EQ(defaults.toString(),
              QStringLiteral(
                  "DnsCategoriesModel(base: [8.8.8.8], adFree: [94.140.14.14, 94.140.15.15])"));
}

// ---- notifications ----

struct LoaderLog {
    // Addresses the fake loader was asked for, in call order. Its size is the number of downloads
    // attempted.
    QStringList urls;
};

// A loader that really suspends (as a download does) before answering.
NotificationModel::ImageLoader loaderAnswering(LoaderLog& log, QByteArray bytes,
                                               bool throws = false) {
    // The log is captured by reference and must outlive the coroutine, which holds in these tests
    // because read() returns only after the task has finished. The url is a by-value parameter, so
    // it is copied into the coroutine frame and survives the suspension.
    return [&log, bytes, throws](QString url) -> QCoro::Task<QByteArray> {
        log.urls << url;
        QTimer timer;
        timer.setSingleShot(true);
        // Even a zero timeout fires only from the event loop, so the coroutine really leaves and
        // comes back. Code that relied on the loader finishing within the call would be caught.
        timer.start(0);
        co_await timer;
        // Thrown after the suspension, so the error reaches the caller through the awaited task
        // and not from the call that created it.
        if (throws) throw std::runtime_error("network down");
        co_return bytes;
    };
}

// Turns a TypeError into an empty optional, so a test can tell a rejected object from an accepted
// one. Any other exception passes through, which means a loader failure has to be handled inside
// fromJson() for its test to pass. Both parameters are taken by value so that they live in this
// coroutine's frame until the inner task is done.
QCoro::Task<std::optional<NotificationModel>> readOrNone(QJsonObject json,
                                                         NotificationModel::ImageLoader loader) {
    try {
        NotificationModel model = co_await NotificationModel::fromJson(json, loader);
        co_return model;
    } catch (const TypeError&) {
        co_return std::nullopt;
    }
}

// Lets ordinary, non-coroutine tests use the asynchronous fromJson(): it waits for the task and
// returns its value, or an empty optional when a key was rejected.
std::optional<NotificationModel> read(const QJsonObject& json,
                                      NotificationModel::ImageLoader loader) {
    return testsupport::awaitTask(readOrNone(json, std::move(loader)));
}

// The picture is optional: an empty answer or a failing loader still yields a model, just without
// image bytes. The loader must run once for a non-empty address and not at all for an empty or
// null one, which is what the loads column counts.
TEST(NotificationModelTest, PictureComesFromTheLoader) {
    struct Case {
        const char* what;
        QJsonValue imageUrl;
        QByteArray answer;
        bool throws;
        int loads;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"address", "https://cdn.example/n.png", "PNG", false, 1, QByteArray("PNG")},
        {"nothing to be had", "https://cdn.example/n.png", "", false, 1, std::nullopt},
        {"loader fails", "https://cdn.example/n.png", "PNG", true, 1, std::nullopt},
        {"empty text", "", "PNG", false, 0, std::nullopt},
        {"null", QJsonValue::Null, "PNG", false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log for each case keeps the counts separate; a shared one would carry earlier
        // downloads over.
        LoaderLog log;
        QJsonObject json = samples::notification();
        json.insert(QStringLiteral("image_url"), c.imageUrl);
        const auto model = read(json, loaderAnswering(log, c.answer, c.throws));
        // ASSERT, not EXPECT, because the lines below dereference the optional.
        ASSERT_TRUE(model.has_value());
        EXPECT_EQ(log.urls.size(), c.loads);
        EXPECT_EQ(model->imageBytes, c.expected);
    }

    // A reply with a bad required key fails before anything is fetched.
    LoaderLog log;
    // With created removed, fromJson() is expected to throw TypeError, which read() reports as
    // nullopt. The empty log shows that validation came before the download.
    QJsonObject bad = samples::notification();
    bad.remove(QStringLiteral("created"));
    EXPECT_EQ(read(bad, loaderAnswering(log, "PNG")), std::nullopt);
    EXPECT_TRUE(log.urls.isEmpty());
}

TEST(NotificationModelTest, TimesAreWholeSecondsOrNone) {
    // Built in the machine's own time zone, so the expected value for text without a zone follows
    // wherever the tests run. A fixed number would pass in one zone only.
    const QDateTime localNoon(QDate(2024, 5, 1), QTime(12, 0));
    struct Case {
        std::optional<QString> text;
        std::optional<qint64> seconds;
    };
    // The first three texts name the same instant: 03:00 at +03:00 is 00:00 UTC, or 1714521600.
    // Empty, unparsable and absent text all give no value, never 0, which would be a valid time in
    // 1970.
    const Case cases[] = {
        {QStringLiteral("2024-05-01T00:00:00Z"), 1714521600},
        {QStringLiteral("2024-05-01T00:00:00.999Z"), 1714521600},  // the fraction is dropped
        {QStringLiteral("2024-05-01T03:00:00+03:00"), 1714521600},
        {QStringLiteral("2024-05-01T12:00:00"), localNoon.toSecsSinceEpoch()},  // local time
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("tomorrow"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotificationModel::parseTimeSeconds(c.text), c.seconds)
            << c.text.value_or("<none>").toStdString();

    LoaderLog log;
    const auto model = read(samples::notification(), loaderAnswering(log, "PNG"));
    ASSERT_TRUE(model.has_value());
    // Despite the Ms in their names, these two fields hold whole seconds. The sample's 2024-05-01
    // and 2024-06-01 are 31 days apart: 1714521600 + 31 * 86400 = 1717200000.
    EXPECT_EQ(model->startTimeMs, 1714521600);
    EXPECT_EQ(model->endTimeMs, 1717200000);
}

TEST(NotificationModelTest, TextsStoredFormAndEquality) {
    LoaderLog log;
    QJsonObject json = samples::notification();
    // The two removed keys have different defaults, checked below: the button text becomes an
    // empty string, while the address is stored as null.
    json.remove(QStringLiteral("button_text_en"));
    json.remove(QStringLiteral("button_url"));
    const NotificationModel n = *read(json, loaderAnswering(log, "PNG"));
    EXPECT_EQ(n.getMessage(QStringLiteral("ru")), QStringLiteral("Привет"));
    EXPECT_EQ(n.getMessage(QStringLiteral("en")), QStringLiteral("Hello"));
    // A language other than ru or en gives an empty string; there is no fallback to one of the two
    // known texts.
    EXPECT_EQ(n.getMessage(QStringLiteral("de")), QString());
    EXPECT_EQ(n.getButtonText(QStringLiteral("ru")), QStringLiteral("Открыть"));
    EXPECT_EQ(n.getButtonText(QStringLiteral("en")), QString());  // default ""
    EXPECT_EQ(n.getButtonText(QStringLiteral("fr")), QString());

    const QJsonObject stored = n.toJson();
    // The downloaded bytes themselves are stored, as Base64: "PNG" becomes "UE5H". The stored form
    // is thus not the backend's form, and start_time is absent under its original key.
    EXPECT_EQ(stored.value("image_bytes").toString(), QStringLiteral("UE5H"));
    EXPECT_TRUE(stored.value("button_url").isNull());
    EXPECT_FALSE(stored.contains("start_time"));
    // Counting the keys makes the test fail when one is added or dropped, even if no other check
    // mentions it.
    EXPECT_EQ(stored.size(), 11);

    EXPECT_EQ(
        n.toString(),
        QStringLiteral("NotificationsModel(id: 5, message: Привет, type: referral, isRead: true, "
                       "startTimeMs: 1714521600, endTimeMs: 1717200000, isClickMandatory: true)"));

    // Button text and isClickMandatory take no part in equality or the hash, whereas the picture
    // and the read flag do, so marking a notification as read makes it a different value.
    NotificationModel sameButOtherButton = n;
    sameButOtherButton.buttonTextRu = QStringLiteral("x");
    sameButOtherButton.isClickMandatory = false;
    EXPECT_EQ(sameButOtherButton, n);
    EXPECT_EQ(qHash(sameButOtherButton), qHash(n));
    NotificationModel otherPicture = n;
    otherPicture.imageBytes = QByteArray("GIF");
    EXPECT_NE(otherPicture, n);
    // This local variable hides the helper read() for the rest of the scope, so no further model
    // can be loaded by that name below it.
    NotificationModel read = n;
    read.isRead = false;
    EXPECT_NE(read, n);
}

// ---- quests ----

TEST(QuestsModelsTest, InfoDefaultsStoredTextAndCopy) {
    // An empty object is valid input and gives the same value as a default-constructed model. Its
    // roll time is absent, yet the stored text writes 0, so a save and reload changes "no time"
    // into 0.
    const QuestsInfoModel empty = QuestsInfoModel::fromJson({});
    EXPECT_EQ(empty, QuestsInfoModel{});
    EXPECT_EQ(empty.rollTime, std::nullopt);
    EXPECT_EQ(
        empty.toJsonString(),
        QStringLiteral(
            R"({"roll_time":0,"roll_available":false,"feedback_available":false,)"
            R"("share_available":false,"likes_available":false,"google_maps_available":false,)"
            R"("yandex_maps_available":false,"tg_subscribe_available":false,"roll_days":0})"));
    // Without a roll time the stored form comes back with 0.
    EXPECT_EQ(
        QuestsInfoModel::fromJson(QJsonDocument::fromJson(empty.toJsonString().toUtf8()).object())
            .rollTime,
        0);

    const QuestsInfoModel full = QuestsInfoModel::fromJson(samples::questsInfo());
    // This form leaves the keys unquoted, so it is for reading by people and cannot be parsed
    // back, unlike toJsonString().
    EXPECT_EQ(
        full.toString(),
        QStringLiteral("{roll_time:1700000000,roll_available:true,feedback_available:true,"
                       "share_available:true,likes_available:true,google_maps_available:true,"
                       "yandex_maps_available:true,tg_subscribe_available:true,roll_days:4}"));

    // A field named in the argument counts as given even when its value is false or 0; fields left
    // out keep the old value. Testing with false and 0 catches a copyWith() that treats them as
    // "not set".
    const QuestsInfoModel changed = full.copyWith({.isLikeAvailable = false, .rollSeriesDays = 0});
    EXPECT_FALSE(changed.isLikeAvailable);
    EXPECT_EQ(changed.rollSeriesDays, 0);
    EXPECT_TRUE(changed.isShareAvailable);
    EXPECT_EQ(changed.rollTime, full.rollTime);
}

// The description is split at its first run of spaces: the first word is the type and all the rest
// is the value, so "Продление 7 дней" gives "Продление" and "7 дней". Outer spaces are dropped,
// and a single word leaves the value empty.
TEST(QuestsModelsTest, DescriptionSplit) {
    struct Case {
        const char* description;
        const char* type;
        const char* value;
    };
    const Case cases[] = {
        {"Скидка 10%", "Скидка", "10%"},
        {"  Скидка   10%  ", "Скидка", "10%"},
        {"Продление 7 дней", "Продление", "7 дней"},
        {"Ничего", "Ничего", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        QJsonObject json = samples::questsItem();
        json.insert(QStringLiteral("description_ru"), c.description);
        const QuestsItemModel item = QuestsItemModel::fromJson(json);
        EXPECT_EQ(item.getLocalizedType(QStringLiteral("ru")), QString::fromUtf8(c.type))
            << c.description;
        EXPECT_EQ(item.getLocalizedValue(QStringLiteral("ru")), QString::fromUtf8(c.value))
            << c.description;
    }
    const QuestsItemModel item = QuestsItemModel::fromJson(samples::questsItem());
    EXPECT_EQ(item.getLocalizedValue(QStringLiteral("en")), QStringLiteral("10%"));
    // An unsupported language gives an empty string here too.
    EXPECT_EQ(item.getLocalizedType(QStringLiteral("de")), QString());
}

TEST(QuestsModelsTest, ItemPicturesEqualityAndPrize) {
    // The unknown type jackpot gets the same pair of pictures as nothing, so a new kind from the
    // backend still has something to draw.
    const std::tuple<const char*, const char*, const char*> pictures[] = {
        {"discount", "assets/images/svg/gift_first.svg", "assets/images/svg/gift_first_shadow.svg"},
        {"extension", "assets/images/svg/gift_second.svg",
         "assets/images/svg/gift_second_shadow.svg"},
        {"nothing", "assets/images/svg/boom.svg", "assets/images/svg/boom_shadow.svg"},
        {"jackpot", "assets/images/svg/boom.svg", "assets/images/svg/boom_shadow.svg"},
    };
    for (const auto& [type, picture, shadow] : pictures) {
        QJsonObject json = samples::questsItem();
        json.insert(QStringLiteral("quest_type"), type);
        const QuestsItemModel item = QuestsItemModel::fromJson(json);
        EXPECT_EQ(item.picture(), QString::fromUtf8(picture)) << type;
        EXPECT_EQ(item.shadowPicture(), QString::fromUtf8(shadow)) << type;
    }

    const QuestsItemModel item = QuestsItemModel::fromJson(samples::questsItem());
    QuestsItemModel sameCallback = item;
    // Changing only the type leaves the item equal with the same hash, although picture() depends
    // on the type. Replacing an item in code that first compares for equality would miss such a
    // change.
    sameCallback.type = QuestsItemType::nothing;
    EXPECT_EQ(sameCallback, item);
    EXPECT_EQ(qHash(sameCallback), qHash(item));

    const QuestsPrizeModel prize = QuestsPrizeModel::fromJson(samples::questsPrize());
    EXPECT_EQ(prize.status, QuestsPrizeStatusType::success);
    EXPECT_EQ(
        prize.toString(),
        QStringLiteral("QuestsPrizeModel(status: QuestsPrizeStatusType.success, prize: "
                       "QuestItemModel(type: QuestsItemType.discount, callback: discount10))"));
}

// ---- captcha ----

TEST(CaptchaDataModelTest, ImagesDefaultsAndEquality) {
    // The two images arrive in different forms, a data URL for the background and bare Base64 for
    // the piece, and both must end up as plain decoded bytes.
    const CaptchaDataModel captcha = CaptchaDataModel::fromJson(samples::captcha());
    EXPECT_EQ(captcha.backgroundImage, QByteArray("ABC"));  // part after the data URL's comma
    EXPECT_EQ(captcha.pieceImage, QByteArray("xyz"));
    EXPECT_EQ(captcha.yPosition, 12.0);
    // The position is a floating-point value and prints with its decimal, so 12 appears as 12.0.
    EXPECT_EQ(captcha.toString(), QStringLiteral("CaptchaDataModel: id: c-1, yPosition: 12.0"));

    QJsonObject json = samples::captcha();
    // Missing geometry reads as 0.0 and is not rejected. The result still equals the full captcha,
    // since position and sizes are not compared.
    for (const char* key : {"piece_y", "width", "piece_size"}) json.remove(key);
    const CaptchaDataModel bare = CaptchaDataModel::fromJson(json);
    EXPECT_EQ(bare.yPosition, 0.0);
    EXPECT_EQ(bare.pieceSize, 0.0);
    EXPECT_EQ(bare, captcha);  // same id
    EXPECT_EQ(qHash(bare), qHash(captcha));
}

// ---- support chat ----

TEST(ChatModelsTest, MessageCleaningAndActions) {
    // Everything from this marker on is cut from the displayed text, along with the blank line
    // before it.
    const QString tail = QStringLiteral("\n\n-----SERVICE INFO-----\nversion: 1.0\nos: windows\n");
    struct Case {
        QString content;
        QString text;
        QList<ChatAction> actions;
    };
    // Covers two independent results from one content string. The text is trimmed, loses the
    // service block and has a backslash standing alone on a line replaced by an empty line. Words
    // that begin with two underscores produce actions in order of appearance; an unrecognised one
    // still adds ChatAction::none, while a single underscore adds nothing.
    const Case cases[] = {
        {QStringLiteral("  Hello  "), QStringLiteral("Hello"), {}},
        {QStringLiteral("Hello") + tail, QStringLiteral("Hello"), {}},
        {QStringLiteral("line 1\n\\\nline 2"), QStringLiteral("line 1\n\nline 2"), {}},
        {QStringLiteral("a \\ b\n\\x"), QStringLiteral("a \\ b\n\\x"), {}},  // not alone on a line
        {QStringLiteral("Please __отправьте_логи and __проверка_конфига"),
         QStringLiteral("Please __отправьте_логи and __проверка_конфига"),
         {ChatAction::sendLogs, ChatAction::checkConfig}},
        {QStringLiteral("__hello\u00a0лог"),
         QStringLiteral("__hello\u00a0лог"),
         {ChatAction::none}},
        {QStringLiteral("one_underscore _лог"), QStringLiteral("one_underscore _лог"), {}},
        {QStringLiteral("Send") + tail + QStringLiteral("__логи"),
         QStringLiteral("Send"),
         {ChatAction::sendLogs}},  // actions come from the raw content
        {QString(), QString(), {}},
    };
    for (const Case& c : cases) {
        QJsonObject json = samples::chatMessage();
        json.insert(QStringLiteral("content"), c.content);
        const ChatMessageModel message = ChatMessageModel::fromJson(json);
        EXPECT_EQ(message.text, c.text) << c.content.toStdString();
        EXPECT_EQ(message.actions, c.actions) << c.content.toStdString();
    }
    // A missing content key gives no text at all, whereas the empty string in the table above
    // gives an empty text. The two must stay distinct.
    QJsonObject withoutContent = samples::chatMessage();
    withoutContent.remove(QStringLiteral("content"));
    const ChatMessageModel empty = ChatMessageModel::fromJson(withoutContent);
    EXPECT_EQ(empty.text, std::nullopt);
    EXPECT_TRUE(empty.actions.isEmpty());
}

TEST(ChatModelsTest, MessageMembers) {
    const ChatMessageModel message = ChatMessageModel::fromJson(samples::chatMessage());
    EXPECT_FALSE(message.isUserMessage);  // message_type 1: the operator
    EXPECT_EQ(message.timeMs, 1700000000000LL);
    EXPECT_EQ(message.name, QStringLiteral("Anna"));
    ASSERT_TRUE(message.attachment.has_value());
    // The file name is the last path segment of the attachment's address.
    EXPECT_EQ(message.attachment->fileName, QStringLiteral("report.txt"));
    EXPECT_EQ(message.attachment->dataUrl,
              QStringLiteral("https://chat.example/files/a/report.txt"));
    EXPECT_FALSE(message.sendFailed);
    EXPECT_TRUE(message.copyWith(true).sendFailed);
    EXPECT_EQ(
        message.toString(),
        QStringLiteral("ChatMessageModel: text: Hi, timeMs: 1700000000000, haveAttachment: true, "
                       "isUserMessage: false"));

    struct Case {
        QJsonValue messageType;
        bool isUser;
    };
    // Only the number 0 marks a user message. 0.0 is the same JSON number, but the string "0" is
    // not converted, and null counts as not from the user.
    for (const Case& c : {Case{0, true}, Case{0.0, true}, Case{1, false}, Case{"0", false},
                          Case{QJsonValue::Null, false}}) {
        QJsonObject json = samples::chatMessage();
        json.insert(QStringLiteral("message_type"), c.messageType);
        EXPECT_EQ(ChatMessageModel::fromJson(json).isUserMessage, c.isUser);
    }

    // An empty attachments array and a sender without a name both read as absent values, and
    // created_at 1 becomes 1000 ms.
    QJsonObject bare{{"created_at", 1}, {"attachments", QJsonArray{}}, {"sender", QJsonObject{}}};
    const ChatMessageModel plain = ChatMessageModel::fromJson(bare);
    EXPECT_EQ(plain.attachment, std::nullopt);
    EXPECT_EQ(plain.name, std::nullopt);
    EXPECT_EQ(plain.toString(),
              QStringLiteral("ChatMessageModel: text: null, timeMs: 1000, haveAttachment: false, "
                             "isUserMessage: false"));
}

TEST(ChatModelsTest, ConversationAndInbox) {
    QJsonObject json{{"id", 123},
                     {"messages", QJsonArray{samples::chatMessage(), samples::chatMessage()}}};
    // The id is kept as text whatever its JSON type, so 123 becomes "123". A missing id becomes
    // the literal text "null", not an empty string, so an emptiness check would not detect it.
    const ChatResponseModel conversation = ChatResponseModel::fromJson(json);
    EXPECT_EQ(conversation.id, QStringLiteral("123"));
    EXPECT_EQ(conversation.messages.size(), 2);
    EXPECT_EQ(ChatResponseModel::fromJson({{"id", "abc"}}).messages.size(), 0);
    EXPECT_EQ(ChatResponseModel::fromJson({}).id, QStringLiteral("null"));

    const ChatInboxParams inbox = ChatInboxParams::fromJson(samples::inboxParams());
    EXPECT_EQ(inbox.toString(), QStringLiteral("{chat_id: c1, contact_id: k2, socket_id: s3}"));
}

// ---- small values ----

TEST(SmallModelsTest, TextFormsAndCopies) {
    EXPECT_EQ(FAQModel::fromJson(samples::faq()).toString(),
              QStringLiteral("FaqModel(question: Why?, answer: Because.)"));
    EXPECT_EQ(UpdateAppInfo::fromJson(samples::updateInfo()).toString(),
              QStringLiteral(
                  "UpdateAppInfo(latestVersion: 1.17.0, link: https://example.org/setup.exe)"));
    // mac is accepted as a number or as text and is held as text either way.
    EXPECT_EQ(DeviceModel::fromJson(samples::device()).mac, QStringLiteral("12345"));
    EXPECT_EQ(DeviceModel::fromJson({{"device_name", "x"}, {"mac", "aa:bb"}}).mac,
              QStringLiteral("aa:bb"));

    const StoryModel story{.id = "1", .picture = "p", .viewed = false};
    // Called without arguments, copyWith() marks the story as viewed; the original is const and
    // stays unviewed.
    const StoryModel viewed = story.copyWith();
    EXPECT_TRUE(viewed.viewed);
    EXPECT_EQ(viewed.picture, story.picture);

    ServerMapModel map;
    EXPECT_TRUE(map.isEmpty());
    // Special servers alone are enough to make the map non-empty, even with nothing else filled
    // in.
    map.specialServers << ServerModel{.name = "Whitelist"};
    EXPECT_FALSE(map.isEmpty());
}

// What the views read: the gadgets' properties as QML's engine sees them.
TEST(ModelsForViewsTest, GadgetPropertiesReadFromScript) {
    QJSEngine engine;
    QJsonObject serverJson = samples::server();
    // With the name Whitelist 1 the getters are expected to give the copter icon, isWhiteList true
    // and the English name Switzerland, although name_translations in the same object says
    // Germany.
    serverJson.insert(QStringLiteral("name"), QStringLiteral("Whitelist 1"));
    engine.globalObject().setProperty(QStringLiteral("server"),
                                      engine.toScriptValue(ServerModel::fromJson(serverJson)));
    engine.globalObject().setProperty(
        QStringLiteral("info"),
        engine.toScriptValue(SubscriptionInfoModel::fromJson(samples::subscription())));
    engine.globalObject().setProperty(
        QStringLiteral("traffic"),
        engine.toScriptValue(TrafficInfoModel::fromJson(samples::traffic(0, 0))));
    // Results are compared as text, so booleans appear as "true". A script error also comes back
    // as text, and so fails the comparison with its message shown.
    const auto eval = [&](const char* code) {
        return engine.evaluate(QString::fromUtf8(code)).toString();
    };
    EXPECT_EQ(eval("server.iconAsset"), QStringLiteral("assets/images/svg/copter.svg"));
    EXPECT_EQ(eval("server.isWhiteList"), QStringLiteral("true"));
    // The enum reaches script as its number, not its name, so the expectation is built from the
    // enumerator and survives reordering.
    EXPECT_EQ(eval("server.type"), QString::number(static_cast<int>(PlanCallbackType::premium)));
    EXPECT_EQ(eval("server.getLocalizedName('en')"), QStringLiteral("Switzerland"));
    EXPECT_EQ(eval("info.plan.isPopular"), QStringLiteral("true"));
    EXPECT_EQ(eval("info.plan.name.ru"), QStringLiteral("Премиум"));
    // The server list behaves like a script array, with a length the views can read.
    EXPECT_EQ(eval("info.servers.length"), QStringLiteral("1"));
    EXPECT_EQ(eval("info.quests.isRollAvailable"), QStringLiteral("true"));
    // The strict comparison matters: a property that does not exist would be undefined and give
    // "false". The absent reset time has to arrive as a real null.
    EXPECT_EQ(eval("traffic.resetTime === null"), QStringLiteral("true"));
}

}  // namespace
